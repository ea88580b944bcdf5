#include "core/document/PlainTextRenderer.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>

#include "core/shared/Overloaded.hpp"
#include "core/text/Text.hpp"

namespace morvane::PlainTextRenderer {
namespace {

// The lines of a block being written, as ranges of one buffer: a line costs no allocation
// of its own, and the buffer is reused from block to block.
class Lines {
public:
    std::size_t size() const { return m_spans.size(); }
    std::string_view operator[](std::size_t i) const
    {
        return {m_text.data() + m_spans[i].start, m_spans[i].size};
    }
    bool isEmpty(std::size_t i) const { return m_spans[i].size == 0; }

    void addEmpty() { m_spans.push_back({m_text.size(), 0}); }
    // A line of the text after the indentation of `level`.
    void add(int level, std::string_view text)
    {
        const std::size_t start = begin(level);
        m_text.append(text);
        end(start);
    }
    // Starts a line with the indentation of `level`; `end` closes it.
    std::size_t begin(int level)
    {
        const std::size_t start = m_text.size();
        m_text.append(static_cast<std::size_t>(std::max(level, 0)) * 2, ' ');
        return start;
    }
    void end(std::size_t start) { m_spans.push_back({start, m_text.size() - start}); }
    std::string &text() { return m_text; }

    void popBack() { m_spans.pop_back(); }
    void erase(std::size_t first, std::size_t last)
    {
        m_spans.erase(m_spans.begin() + static_cast<std::ptrdiff_t>(first),
                      m_spans.begin() + static_cast<std::ptrdiff_t>(last));
    }
    // Line `i` becomes the indentation of `level`, then `marker`, then its text trimmed of
    // blanks.
    void mark(std::size_t i, int level, std::string_view marker)
    {
        const std::string_view line = (*this)[i];
        const std::string_view kept = text::trimmedBlanks(line);
        const std::size_t offset = m_spans[i].start + static_cast<std::size_t>(kept.data() - line.data());
        const std::size_t length = kept.size();
        const std::size_t start = begin(level);
        m_text.append(marker);
        m_text.append(m_text, offset, length);
        m_spans[i] = {start, m_text.size() - start};
    }
    void clear()
    {
        m_text.clear();
        m_spans.clear();
    }

private:
    struct Span {
        std::size_t start;
        std::size_t size;
    };
    std::string m_text;
    std::vector<Span> m_spans;
};

// What a block is written with: its lines and a buffer for the text of an inline list.
struct Writer {
    Lines lines;
    std::string inlineBuffer;
};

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

// Calls `visit` with each line of the text, split at line feeds only.
template <typename Visit> void forEachLine(std::string_view text, Visit visit)
{
    std::size_t start = 0;
    while (true) {
        const auto newline = text.find('\n', start);
        if (newline == std::string_view::npos) {
            visit(text.substr(start));
            return;
        }
        visit(text.substr(start, newline - start));
        start = newline + 1;
    }
}

// Lines of an inline list's text, trimmed of blanks; a blank line becomes an empty line.
// Never breaks a line at a width.
void wrap(const std::vector<DocumentInline> &inlines, int level, Writer &out)
{
    out.inlineBuffer.clear();
    appendInlineText(out.inlineBuffer, inlines);
    forEachLine(out.inlineBuffer, [&](std::string_view piece) {
        const auto trimmed = text::trimmedBlanks(piece);
        if (trimmed.empty()) {
            out.lines.addEmpty();
        } else {
            out.lines.add(level, trimmed);
        }
    });
}

// A list item's marker, written into `buffer`.
std::string_view marker(const DocumentList &list, const DocumentListItem &item,
                        std::size_t position, std::array<char, 32> &buffer)
{
    if (item.checked) {
        return *item.checked ? "[x] " : "[ ] ";
    }
    if (!list.isOrdered) {
        return "\u2022 ";
    }
    const long long number = static_cast<long long>(list.start) + static_cast<long long>(position);
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size() - 2, number);
    char *end = result.ptr;
    *end++ = '.';
    *end++ = ' ';
    return {buffer.data(), static_cast<std::size_t>(end - buffer.data())};
}

void appendBlock(const DocumentBlock &block, int level, Writer &out);

void appendList(const DocumentList &list, int level, Writer &out)
{
    Lines &lines = out.lines;
    std::array<char, 32> buffer{};
    for (std::size_t p = 0; p < list.items.size(); ++p) {
        const auto &item = list.items[p];
        const std::size_t start = lines.size();
        for (const auto &block : item.blocks) {
            appendBlock(block, level + 1, out);
        }
        // Only inner empty lines of an item stay.
        while (lines.size() > start && lines.isEmpty(lines.size() - 1)) {
            lines.popBack();
        }
        std::size_t first = start;
        while (first < lines.size() && lines.isEmpty(first)) {
            ++first;
        }
        lines.erase(start, first);
        const std::string_view itemMarker = marker(list, item, p, buffer);
        if (lines.size() > start) {
            lines.mark(start, level, itemMarker);
        } else {
            lines.add(level, itemMarker);
        }
    }
    lines.addEmpty();
}

// The cells' text is written once into the writer's buffer, one range per cell, and copied
// from there into the padded lines.
void appendTable(const DocumentTable &table, int level, Writer &writer)
{
    struct Cell {
        std::size_t start;
        std::size_t size;
        std::size_t length; // in characters
    };
    std::string &cellText = writer.inlineBuffer;
    cellText.clear();
    std::vector<Cell> cells;
    std::vector<std::size_t> rowEnds;
    rowEnds.reserve(table.rows.size() + 1);
    std::vector<std::size_t> widths;
    const auto addRow = [&](const DocumentTable::Row &row) {
        for (std::size_t c = 0; c < row.size(); ++c) {
            const std::size_t start = cellText.size();
            appendInlineText(cellText, row[c]);
            const std::string_view text(cellText.data() + start, cellText.size() - start);
            cells.push_back({start, text.size(), text::graphemeCount(text)});
            if (widths.size() <= c) {
                widths.resize(c + 1, 0);
            }
            widths[c] = std::max(widths[c], cells.back().length);
        }
        rowEnds.push_back(cells.size());
    };
    addRow(table.header);
    for (const auto &row : table.rows) {
        addRow(row);
    }
    const std::size_t columns = widths.size();
    if (columns == 0) {
        return;
    }
    Lines &out = writer.lines;
    std::string &text = out.text();
    std::size_t first = 0;
    for (const std::size_t rowEnd : rowEnds) {
        const std::size_t start = out.begin(level);
        for (std::size_t c = 0; c < columns; ++c) {
            if (c > 0) {
                text += "  ";
            }
            const Cell *cell = first + c < rowEnd ? &cells[first + c] : nullptr;
            if (cell != nullptr) {
                text.append(cellText, cell->start, cell->size);
            }
            if (c + 1 < columns) {
                text.append(widths[c] - (cell != nullptr ? cell->length : 0), ' ');
            }
        }
        const std::string_view line(text.data() + start, text.size() - start);
        text.resize(start + withoutTrailingWhitespace(line).size());
        out.end(start);
        first = rowEnd;
    }
}

void appendBlock(const DocumentBlock &block, int level, Writer &out)
{
    std::visit(Overloaded{
                   [&](const DocumentBlock::Heading &c) {
                       out.lines.addEmpty();
                       wrap(c.inlines, level, out);
                       out.lines.addEmpty();
                   },
                   [&](const DocumentBlock::Paragraph &c) {
                       wrap(c.inlines, level, out);
                       out.lines.addEmpty();
                   },
                   [&](const DocumentCodeBlock &c) {
                       forEachLine(c.code, [&](std::string_view piece) { out.lines.add(level, piece); });
                       out.lines.addEmpty();
                   },
                   [&](const DocumentList &c) { appendList(c, level, out); },
                   [&](const DocumentBlock::BlockQuote &c) {
                       for (const auto &child : c.blocks) {
                           appendBlock(child, level + 1, out);
                       }
                   },
                   [&](const DocumentTable &c) {
                       appendTable(c, level, out);
                       out.lines.addEmpty();
                   },
                   [&](const DocumentBlock::ThematicBreak &) { out.lines.addEmpty(); },
               },
               block.value);
}

// The document's text, line by line, under the collapsing rule: no empty line first, none
// after another and none last. An empty line is held back until a line with text follows.
class Collapsed {
public:
    explicit Collapsed(std::string &out) : m_out(out) {}

    // Returns whether the line was kept.
    bool keep(std::string_view line)
    {
        if (line.empty()) {
            if (m_lines == 0 || m_emptyHeld) {
                return false;
            }
            m_emptyHeld = true;
            ++m_lines;
            return true;
        }
        if (m_lines > 0) {
            m_out += '\n';
        }
        if (m_emptyHeld) {
            m_out += '\n';
            m_emptyHeld = false;
        }
        m_out += line;
        ++m_lines;
        return true;
    }
    // Lines kept so far, a held empty line included.
    std::size_t lines() const { return m_lines; }
    // Lines of the finished text: a held empty line is dropped.
    std::size_t finalLines() const { return m_emptyHeld ? m_lines - 1 : m_lines; }

private:
    std::string &m_out;
    std::size_t m_lines = 0;
    bool m_emptyHeld = false;
};

std::size_t inlinesLength(const std::vector<DocumentInline> &inlines)
{
    return ClaudeDocument::plainTextSize(inlines, ClaudeDocument::BareLink::address);
}

// About the length of the text the blocks are written as: their text, indentation and line
// feeds, table cells padded to twice their text.
std::size_t blocksLength(const std::vector<DocumentBlock> &blocks, std::size_t level)
{
    const std::size_t line = level * 2 + 1;
    std::size_t length = 0;
    for (const auto &block : blocks) {
        length += std::visit(
            Overloaded{
                [&](const DocumentBlock::Heading &c) { return inlinesLength(c.inlines) + line + 2; },
                [&](const DocumentBlock::Paragraph &c) { return inlinesLength(c.inlines) + line + 1; },
                [&](const DocumentCodeBlock &c) {
                    const auto lines = static_cast<std::size_t>(std::count(c.code.begin(), c.code.end(), '\n'));
                    return c.code.size() + (lines + 1) * line + 1;
                },
                [&](const DocumentList &c) {
                    std::size_t items = 1;
                    for (const auto &item : c.items) {
                        items += blocksLength(item.blocks, level + 1) + 8;
                    }
                    return items;
                },
                [&](const DocumentBlock::BlockQuote &c) { return blocksLength(c.blocks, level + 1); },
                [&](const DocumentTable &c) {
                    std::size_t cells = 1;
                    const auto addRow = [&](const DocumentTable::Row &row) {
                        cells += line;
                        for (const auto &cell : row) {
                            cells += inlinesLength(cell) * 2 + 2;
                        }
                    };
                    addRow(c.header);
                    for (const auto &row : c.rows) {
                        addRow(row);
                    }
                    return cells;
                },
                [&](const DocumentBlock::ThematicBreak &) { return std::size_t{1}; },
            },
            block.value);
    }
    return length;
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
    std::string out;
    // A long text is written into one buffer rather than copied into a larger one each time
    // it outgrows its own, fresh memory every time. What is reserved beyond the text is never
    // touched.
    out.reserve(blocksLength(document.blocks, 0));
    Collapsed collapsed(out);
    Writer writer;
    for (const auto &block : document.blocks) {
        writer.lines.clear();
        appendBlock(block, 0, writer);
        for (std::size_t i = 0; i < writer.lines.size(); ++i) {
            collapsed.keep(writer.lines[i]);
        }
    }
    return out;
}

SectionedText sectioned(const ClaudeDocument &document,
                        const std::vector<DocumentSection> &sections)
{
    SectionedText out;
    Collapsed collapsed(out.text);
    Writer writer;
    std::vector<std::size_t> startLines(document.blocks.size(), 0);
    // Per kept line, its characters and one for the line feed after it.
    std::vector<std::size_t> prefix{0};
    std::vector<bool> endsInCarriageReturn;
    for (std::size_t i = 0; i < document.blocks.size(); ++i) {
        writer.lines.clear();
        appendBlock(document.blocks[i], 0, writer);
        bool recorded = false;
        for (std::size_t l = 0; l < writer.lines.size(); ++l) {
            const std::string_view line = writer.lines[l];
            if (!recorded && !line.empty()) {
                startLines[i] = collapsed.lines();
                recorded = true;
            }
            if (collapsed.keep(line)) {
                prefix.push_back(prefix.back() + text::graphemeCount(line) + 1);
                endsInCarriageReturn.push_back(line.ends_with('\r'));
            }
        }
        if (!recorded) {
            startLines[i] = collapsed.lines();
        }
    }
    const std::size_t kept = collapsed.finalLines();
    prefix.resize(kept + 1);

    // Offsets count characters. A line feed is always a character of its own, except after
    // a carriage return, so the text's length follows from its lines' lengths.
    std::size_t joinedCarriageReturns = 0;
    for (std::size_t i = 0; i + 1 < kept; ++i) {
        if (endsInCarriageReturn[i]) {
            ++joinedCarriageReturns;
        }
    }
    const std::size_t textLength = kept == 0 ? 0 : prefix.back() - 1 - joinedCarriageReturns;
    out.offsets.reserve(sections.size());
    for (const auto &section : sections) {
        const std::size_t index = section.range.lowerBound;
        const std::size_t startLine =
            std::min(index < startLines.size() ? startLines[index] : 0, kept);
        out.offsets.push_back(std::min(prefix[startLine], textLength));
    }
    return out;
}

} // namespace morvane::PlainTextRenderer
