/*
 * Decides writing direction by counting strong letters, either for one block or for a whole
 * document. Inline runs are first flattened into a string by appendDirectionText, which
 * BidiRules::strongBalance then counts. A single block is settled by the first part of it that may
 * vote, with direction and firstVotingBlock calling each other down through quotes and lists. The
 * document result instead adds up the letters of all its blocks, nested ones included, using the
 * text that appendBlockText gathers.
 */
#include "core/document/DocumentDirection.hpp"

#include "core/document/BidiRules.hpp"
#include "core/shared/Overloaded.hpp"
#include "core/text/Text.hpp"

namespace morvane::DocumentDirection {
namespace {

// Appends to the caller's buffer, so nested strong, emphasis and link runs land in it in reading
// order. For a link only its visible text is read, not its address.
void appendDirectionText(std::string &out, const std::vector<DocumentInline> &inlines)
{
    const auto isolated = [&](const std::string &text) {
        // Empty text adds no isolate pair. Otherwise foo becomes U+2066, foo, U+2069. The two
        // marks must stay paired: an unclosed isolate would run on over the prose that follows.
        if (!text.empty()) {
            out += "\u2066";
            out += text;
            out += "\u2069";
        }
    };
    for (const auto &inline_ : inlines) {
        std::visit(
            Overloaded{
                [&](const DocumentInline::Text &c) { out += c.text; },
                [&](const DocumentInline::Strong &c) { appendDirectionText(out, c.inlines); },
                [&](const DocumentInline::Emphasis &c) { appendDirectionText(out, c.inlines); },
                [&](const DocumentInline::Strikethrough &c) {
                    appendDirectionText(out, c.inlines);
                },
                [&](const DocumentInline::Code &c) { isolated(c.text); },
                [&](const DocumentInline::Link &c) { appendDirectionText(out, c.inlines); },
                [&](const DocumentInline::Identifier &c) { isolated(c.text); },
                [&](const DocumentInline::SoftBreak &) { out += ' '; },
                [&](const DocumentInline::LineBreak &) { out += '\n'; },
            },
            inline_.value);
    }
}

void appendBlockText(std::string &out, const DocumentBlock &block);

// The caller owns the first flag so that all items of one list share it: items "a" and "b" give "a
// b". The space goes in before the block's text is known, so a code block between them, which adds
// nothing, leaves two spaces; spaces are not strong letters, so the count is unaffected.
void appendJoined(std::string &out, const std::vector<DocumentBlock> &blocks, bool &first)
{
    for (const auto &block : blocks) {
        if (!first) {
            out += ' ';
        }
        first = false;
        appendBlockText(out, block);
    }
}

void appendBlockText(std::string &out, const DocumentBlock &block)
{
    std::visit(Overloaded{
                   [&](const DocumentBlock::Heading &c) { appendDirectionText(out, c.inlines); },
                   [&](const DocumentBlock::Paragraph &c) { appendDirectionText(out, c.inlines); },
                   [&](const DocumentCodeBlock &) {},
                   [&](const DocumentList &c) {
                       bool first = true;
                       for (const auto &item : c.items) {
                           appendJoined(out, item.blocks, first);
                       }
                   },
                   [&](const DocumentBlock::BlockQuote &c) {
                       bool first = true;
                       appendJoined(out, c.blocks, first);
                   },
                   [&](const DocumentTable &c) {
                       bool first = true;
                       const auto appendCell = [&](const DocumentTable::Cell &cell) {
                           if (!first) {
                               out += ' ';
                           }
                           first = false;
                           appendDirectionText(out, cell);
                       };
                       for (const auto &cell : c.header) {
                           appendCell(cell);
                       }
                       for (const auto &row : c.rows) {
                           for (const auto &cell : row) {
                               appendCell(cell);
                           }
                       }
                   },
                   [&](const DocumentBlock::ThematicBreak &) {},
               },
               block.value);
}

TextDirection inlinesDirection(const std::vector<DocumentInline> &inlines, TextDirection fallback)
{
    // Text with no strong letters outside isolates, such as a paragraph holding a single code
    // span, has no direction of its own and takes the fallback.
    return BidiRules::strongBalance(directionText(inlines)).direction().value_or(fallback);
}

// The first block that is neither code nor a rule decides for its container.
TextDirection firstVotingBlock(const std::vector<DocumentBlock> &blocks, TextDirection fallback)
{
    for (const auto &block : blocks) {
        if (block.as<DocumentCodeBlock>() == nullptr &&
            block.as<DocumentBlock::ThematicBreak>() == nullptr) {
            // Returns even if this block turns out undecided: a first paragraph of digits alone
            // gives the fallback, and the paragraphs after it are not asked.
            return direction(block, fallback);
        }
    }
    return fallback;
}

} // namespace

std::string directionText(const std::vector<DocumentInline> &inlines)
{
    std::string out;
    appendDirectionText(out, inlines);
    return out;
}

TextDirection direction(const DocumentBlock &block, TextDirection fallback)
{
    return std::visit(
        Overloaded{
            [&](const DocumentBlock::Heading &c) { return inlinesDirection(c.inlines, fallback); },
            [&](const DocumentBlock::Paragraph &c) {
                return inlinesDirection(c.inlines, fallback);
            },
            [&](const DocumentCodeBlock &) { return TextDirection::leftToRight; },
            [&](const DocumentList &c) {
                // Only the first item is asked. If it holds nothing but code, the result is the
                // fallback, whatever later items contain.
                return c.items.empty() ? fallback
                                       : firstVotingBlock(c.items.front().blocks, fallback);
            },
            [&](const DocumentBlock::BlockQuote &c) {
                return firstVotingBlock(c.blocks, fallback);
            },
            [&](const DocumentTable &c) {
                // Unlike a list or quote, a table goes on past undecided cells, header first and
                // then row by row, so a header of "1" and "2" leaves the choice to the rows.
                // Calling inlinesDirection here would hide an undecided cell behind the fallback.
                for (const auto &cell : c.header) {
                    if (const auto decided =
                            BidiRules::strongBalance(directionText(cell)).direction()) {
                        return *decided;
                    }
                }
                for (const auto &row : c.rows) {
                    for (const auto &cell : row) {
                        if (const auto decided =
                                BidiRules::strongBalance(directionText(cell)).direction()) {
                            return *decided;
                        }
                    }
                }
                return fallback;
            },
            [&](const DocumentBlock::ThematicBreak &) { return TextDirection::leftToRight; },
        },
        block.value);
}

TextDirection documentDirection(const ClaudeDocument &document)
{
    BidiRules::StrongBalance total;
    std::string text;
    for (const auto &block : document.blocks) {
        // The buffer is reused between blocks; without clearing it, earlier blocks would be
        // counted again.
        text.clear();
        appendBlockText(text, block);
        const auto balance = BidiRules::strongBalance(text);
        total.leftToRight += balance.leftToRight;
        total.rightToLeft += balance.rightToLeft;
    }
    // Blocks with 30 left and 0 right, then 5 left and 40 right, total 35 to 40 and give
    // right-to-left. A tie, or a document without letters, gives left-to-right.
    return total.rightToLeft > total.leftToRight ? TextDirection::rightToLeft
                                                 : TextDirection::leftToRight;
}

} // namespace morvane::DocumentDirection
