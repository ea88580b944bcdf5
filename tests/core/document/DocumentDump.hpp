/*
 * Each overload of dump handles one level of the tree and hands its children to the overload
 * below: document to block list, block list to block, block to inlines, and back to the block list
 * for quotes and list items. std::visit picks one lambda for the alternative a node holds, and the
 * pieces are joined as plain strings. Optional parts are printed only when set, so an expectation
 * shows whether a section, kind or info string was present. Nothing is kept between calls.
 */
#pragma once

// A compact one-line form of a document for test expectations and failure messages:
//   heading(1,fixed)["Fixed"] paragraph[strong["a"], " b"] list(ordered 7)[item["x"]]

#include <string>

#include "core/document/ClaudeDocument.hpp"
#include "core/shared/Overloaded.hpp"

namespace morvane::test {

// Line feeds, double quotes and backslashes are escaped, so the result stays on one line and a
// quote inside the text cannot pass for its end: a"b comes out as "a\"b". Other bytes go through
// unchanged, which leaves UTF-8 text readable.
inline std::string quoted(const std::string &text)
{
    std::string out = "\"";
    for (const char c : text) {
        if (c == '\n') {
            out += "\\n";
        } else if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

inline std::string identifierName(IdentifierKind kind)
{
    return std::string(rawValue(kind));
}

// Declared ahead of the single-node overloads because those recurse into lists of children;
// without these two lines the calls in the lambdas would not find them.
inline std::string dump(const std::vector<DocumentInline> &inlines);
inline std::string dump(const std::vector<DocumentBlock> &blocks);

inline std::string dump(const DocumentInline &inline_)
{
    return std::visit(
        Overloaded{
            [](const DocumentInline::Text &c) { return quoted(c.text); },
            [](const DocumentInline::Strong &c) { return "strong[" + dump(c.inlines) + "]"; },
            [](const DocumentInline::Emphasis &c) { return "em[" + dump(c.inlines) + "]"; },
            [](const DocumentInline::Strikethrough &c) {
                return "strike[" + dump(c.inlines) + "]";
            },
            [](const DocumentInline::Code &c) {
                // The parentheses around the conditional are needed, since + binds tighter than ?:
                // and would otherwise take c.kind as its operand.
                return "code" + (c.kind ? "(" + identifierName(*c.kind) + ")" : std::string()) +
                       quoted(c.text);
            },
            [](const DocumentInline::Link &c) {
                return "link(" + c.destination + ")[" + dump(c.inlines) + "]";
            },
            [](const DocumentInline::Identifier &c) {
                return "id(" + identifierName(c.kind) + ")" + quoted(c.text);
            },
            [](const DocumentInline::SoftBreak &) { return std::string("soft"); },
            [](const DocumentInline::LineBreak &) { return std::string("br"); },
        },
        inline_.value);
}

inline std::string dump(const std::vector<DocumentInline> &inlines)
{
    std::string out;
    for (const auto &inline_ : inlines) {
        // A dumped inline is never empty, as even empty text gives a pair of quotes, so an empty
        // out means that this is the first one.
        out += (out.empty() ? "" : ", ") + dump(inline_);
    }
    return out;
}

inline std::string section(const std::optional<SectionKind> &kind)
{
    return kind ? std::string(rawValue(*kind)) : std::string();
}

inline std::string dump(const DocumentBlock &block)
{
    return std::visit(
        Overloaded{
            [](const DocumentBlock::Heading &c) {
                // The level is printed in every case and the section only after a comma:
                // heading(1) or heading(1,fixed).
                return "heading(" + std::to_string(c.level) +
                       (c.section ? "," + section(c.section) : "") + ")[" + dump(c.inlines) + "]";
            },
            [](const DocumentBlock::Paragraph &c) {
                return "paragraph" + (c.section ? "(" + section(c.section) + ")" : std::string()) +
                       "[" + dump(c.inlines) + "]";
            },
            [](const DocumentCodeBlock &c) {
                return "code" + (c.declaredInfo ? "(" + *c.declaredInfo + ")" : std::string()) +
                       quoted(c.code);
            },
            [](const DocumentList &c) {
                // The start number appears for ordered lists only; bullet lists that differ just
                // in start dump alike.
                std::string out = c.isOrdered ? "list(ordered " + std::to_string(c.start) + ")["
                                              : std::string("list[");
                for (std::size_t i = 0; i < c.items.size(); ++i) {
                    const auto &item = c.items[i];
                    out += i > 0 ? ", " : "";
                    out += "item";
                    // Three states: unset prints nothing, true prints (x) and false prints ( ).
                    // The outer test asks for presence, the inner one reads the value.
                    if (item.checked) {
                        out += *item.checked ? "(x)" : "( )";
                    }
                    out += "[" + dump(item.blocks) + "]";
                }
                return out + "]";
            },
            [](const DocumentBlock::BlockQuote &c) { return "quote[" + dump(c.blocks) + "]"; },
            [](const DocumentTable &c) {
                std::string out = "table(";
                for (std::size_t i = 0; i < c.alignments.size(); ++i) {
                    out += (i > 0 ? "," : "") + std::string(rawValue(c.alignments[i]));
                }
                out += ")[";
                const auto row = [](const DocumentTable::Row &cells) {
                    std::string r;
                    // The separator goes by index, not by whether r is empty, because an empty
                    // cell dumps to nothing. An empty cell before "x" must still give its bar.
                    for (std::size_t i = 0; i < cells.size(); ++i) {
                        r += (i > 0 ? " | " : "") + dump(cells[i]);
                    }
                    return r;
                };
                out += row(c.header);
                for (const auto &r : c.rows) {
                    out += " / " + row(r);
                }
                return out + "]";
            },
            [](const DocumentBlock::ThematicBreak &) { return std::string("rule"); },
        },
        block.value);
}

inline std::string dump(const std::vector<DocumentBlock> &blocks)
{
    std::string out;
    for (const auto &block : blocks) {
        out += (out.empty() ? "" : " ") + dump(block);
    }
    return out;
}

inline std::string dump(const ClaudeDocument &document)
{
    return dump(document.blocks);
}

} // namespace morvane::test
