#include "core/document/PlainTextRenderer.hpp"

#include <algorithm>
#include <string_view>

#include "core/shared/Overloaded.hpp"
#include "core/text/Text.hpp"

namespace morvane::PlainTextRenderer {
namespace {

using Lines = std::vector<std::string>;

std::string indentation(int level)
{
    return std::string(static_cast<std::size_t>(std::max(level, 0)) * 2, ' ');
}

void appendInlineText(std::string &out, const std::vector<DocumentInline> &inlines)
{
    for (const auto &inline_ : inlines) {
        std::visit(
            Overloaded{
                [&](const DocumentInline::Text &c) { out += c.text; },
                [&](const DocumentInline::Strong &c) { appendInlineText(out, c.inlines); },
                [&](const DocumentInline::Emphasis &c) { appendInlineText(out, c.inlines); },
                [&](const DocumentInline::Strikethrough &c) { appendInlineText(out, c.inlines); },
                [&](const DocumentInline::Code &c) { out += c.text; },
                [&](const DocumentInline::Link &c) {
                    const auto before = out.size();
                    appendInlineText(out, c.inlines);
                    if (out.size() == before) {
                        out += c.destination;
                    }
                },
                [&](const DocumentInline::Identifier &c) { out += c.text; },
                [&](const DocumentInline::SoftBreak &) { out += ' '; },
                [&](const DocumentInline::LineBreak &) { out += '\n'; },
            },
            inline_.value);
    }
}

std::string_view withoutTrailingWhitespace(std::string_view line)
{
    const std::string_view kept = text::trimmed(line);
    if (kept.empty()) {
        return line.substr(0, 0);
    }
    return line.substr(0, static_cast<std::size_t>(kept.data() + kept.size() - line.data()));
}

// Lines of the text, trimmed of blanks; a blank line becomes an empty line. Never breaks
// a line at a width.
void wrap(std::string_view text, int level, Lines &out)
{
    for (const auto piece : text::lines(text)) {
        const auto trimmed = text::trimmedBlanks(piece);
        if (trimmed.empty()) {
            out.emplace_back();
        } else {
            out.push_back(indentation(level) + std::string(trimmed));
        }
    }
}

std::string marker(const DocumentList &list, const DocumentListItem &item, std::size_t position)
{
    if (item.checked) {
        return *item.checked ? "[x] " : "[ ] ";
    }
    if (!list.isOrdered) {
        return "\u2022 ";
    }
    return std::to_string(static_cast<long long>(list.start) + static_cast<long long>(position)) +
           ". ";
}

void appendBlock(const DocumentBlock &block, int level, Lines &out);

void appendList(const DocumentList &list, int level, Lines &out)
{
    for (std::size_t p = 0; p < list.items.size(); ++p) {
        const auto &item = list.items[p];
        const std::string itemMarker = marker(list, item, p);
        const std::size_t start = out.size();
        for (const auto &block : item.blocks) {
            appendBlock(block, level + 1, out);
        }
        // Only inner empty lines of an item stay.
        while (out.size() > start && out.back().empty()) {
            out.pop_back();
        }
        std::size_t first = start;
        while (first < out.size() && out[first].empty()) {
            ++first;
        }
        out.erase(out.begin() + static_cast<std::ptrdiff_t>(start),
                  out.begin() + static_cast<std::ptrdiff_t>(first));
        if (out.size() > start) {
            out[start] =
                indentation(level) + itemMarker + std::string(text::trimmedBlanks(out[start]));
        } else {
            out.push_back(indentation(level) + itemMarker);
        }
    }
    out.emplace_back();
}

void appendTable(const DocumentTable &table, int level, Lines &out)
{
    std::vector<std::vector<std::string>> rows;
    rows.reserve(table.rows.size() + 1);
    const auto addRow = [&](const DocumentTable::Row &row) {
        std::vector<std::string> cells;
        cells.reserve(row.size());
        for (const auto &cell : row) {
            cells.push_back(inlineText(cell));
        }
        rows.push_back(std::move(cells));
    };
    addRow(table.header);
    for (const auto &row : table.rows) {
        addRow(row);
    }
    std::size_t columns = 0;
    for (const auto &row : rows) {
        columns = std::max(columns, row.size());
    }
    if (columns == 0) {
        return;
    }
    std::vector<std::vector<std::size_t>> lengths(rows.size());
    std::vector<std::size_t> widths(columns, 0);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (const auto &cell : rows[r]) {
            lengths[r].push_back(text::graphemeCount(cell));
        }
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            widths[c] = std::max(widths[c], lengths[r][c]);
        }
    }
    for (std::size_t r = 0; r < rows.size(); ++r) {
        std::string line = indentation(level);
        for (std::size_t c = 0; c < columns; ++c) {
            if (c > 0) {
                line += "  ";
            }
            if (c < rows[r].size()) {
                line += rows[r][c];
            }
            if (c + 1 < columns) {
                const std::size_t length = c < rows[r].size() ? lengths[r][c] : 0;
                line.append(widths[c] - length, ' ');
            }
        }
        line.resize(withoutTrailingWhitespace(line).size());
        out.push_back(std::move(line));
    }
}

void appendBlock(const DocumentBlock &block, int level, Lines &out)
{
    std::visit(Overloaded{
                   [&](const DocumentBlock::Heading &c) {
                       out.emplace_back();
                       wrap(inlineText(c.inlines), level, out);
                       out.emplace_back();
                   },
                   [&](const DocumentBlock::Paragraph &c) {
                       wrap(inlineText(c.inlines), level, out);
                       out.emplace_back();
                   },
                   [&](const DocumentCodeBlock &c) {
                       const std::string prefix = indentation(level);
                       for (const auto piece : text::lines(c.code)) {
                           out.push_back(prefix + std::string(piece));
                       }
                       out.emplace_back();
                   },
                   [&](const DocumentList &c) { appendList(c, level, out); },
                   [&](const DocumentBlock::BlockQuote &c) {
                       for (const auto &child : c.blocks) {
                           appendBlock(child, level + 1, out);
                       }
                   },
                   [&](const DocumentTable &c) {
                       appendTable(c, level, out);
                       out.emplace_back();
                   },
                   [&](const DocumentBlock::ThematicBreak &) { out.emplace_back(); },
               },
               block.value);
}

// Appends one line under the collapsing rule: no empty line first, none after another.
// Returns whether the line was kept.
bool keep(std::string line, Lines &kept)
{
    if (line.empty() && (kept.empty() || kept.back().empty())) {
        return false;
    }
    kept.push_back(std::move(line));
    return true;
}

std::string joined(Lines &kept)
{
    while (!kept.empty() && kept.back().empty()) {
        kept.pop_back();
    }
    std::size_t size = 0;
    for (const auto &line : kept) {
        size += line.size() + 1;
    }
    std::string out;
    out.reserve(size);
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (i > 0) {
            out += '\n';
        }
        out += kept[i];
    }
    return out;
}

} // namespace

std::string inlineText(const std::vector<DocumentInline> &inlines)
{
    std::string out;
    appendInlineText(out, inlines);
    return out;
}

std::string render(const ClaudeDocument &document)
{
    Lines lines;
    for (const auto &block : document.blocks) {
        appendBlock(block, 0, lines);
    }
    Lines kept;
    kept.reserve(lines.size());
    for (auto &line : lines) {
        keep(std::move(line), kept);
    }
    return joined(kept);
}

SectionedText sectioned(const ClaudeDocument &document,
                        const std::vector<DocumentSection> &sections)
{
    Lines kept;
    std::vector<std::size_t> startLines(document.blocks.size(), 0);
    Lines lines;
    for (std::size_t i = 0; i < document.blocks.size(); ++i) {
        lines.clear();
        appendBlock(document.blocks[i], 0, lines);
        bool recorded = false;
        for (auto &line : lines) {
            if (!recorded && !line.empty()) {
                startLines[i] = kept.size();
                recorded = true;
            }
            keep(std::move(line), kept);
        }
        if (!recorded) {
            startLines[i] = kept.size();
        }
    }
    SectionedText out;
    out.text = joined(kept);

    // Offsets count characters. A line feed is always a character of its own, except after
    // a carriage return, so the text's length follows from its lines' lengths.
    std::vector<std::size_t> prefix{0};
    prefix.reserve(kept.size() + 1);
    std::size_t joinedCarriageReturns = 0;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        prefix.push_back(prefix.back() + text::graphemeCount(kept[i]) + 1);
        if (i + 1 < kept.size() && kept[i].ends_with('\r')) {
            ++joinedCarriageReturns;
        }
    }
    const std::size_t textLength = kept.empty() ? 0 : prefix.back() - 1 - joinedCarriageReturns;
    out.offsets.reserve(sections.size());
    for (const auto &section : sections) {
        const std::size_t index = section.range.lowerBound;
        const std::size_t startLine =
            std::min(index < startLines.size() ? startLines[index] : 0, kept.size());
        out.offsets.push_back(std::min(prefix[startLine], textLength));
    }
    return out;
}

} // namespace morvane::PlainTextRenderer
