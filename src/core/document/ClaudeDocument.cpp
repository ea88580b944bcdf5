/*
 * Answers questions about parts of the document tree: the bare text of inline runs, its size, a
 * code block's language word and whether a table header has content. Text and size come from two
 * separate recursive walks over the same variant, so a change to what one case writes must be made
 * in both.
 */
#include "core/document/ClaudeDocument.hpp"

#include "core/shared/Overloaded.hpp"
#include "core/text/Text.hpp"

namespace morvane {
namespace {

// The whole recursion appends to one string, so nested runs build none of their own. There is no
// catch-all lambda: a case added to DocumentInline::Value will not compile here until it is
// handled.
void appendPlainText(std::string &out, const std::vector<DocumentInline> &inlines)
{
    for (const auto &inline_ : inlines) {
        std::visit(
            Overloaded{
                [&](const DocumentInline::Text &c) { out += c.text; },
                [&](const DocumentInline::Strong &c) { appendPlainText(out, c.inlines); },
                [&](const DocumentInline::Emphasis &c) { appendPlainText(out, c.inlines); },
                [&](const DocumentInline::Strikethrough &c) { appendPlainText(out, c.inlines); },
                [&](const DocumentInline::Code &c) { out += c.text; },
                [&](const DocumentInline::Link &c) { appendPlainText(out, c.inlines); },
                [&](const DocumentInline::Identifier &c) { out += c.text; },
                [&](const DocumentInline::SoftBreak &) { out += ' '; },
                [&](const DocumentInline::LineBreak &) { out += '\n'; },
            },
            inline_.value);
    }
}

} // namespace

std::string ClaudeDocument::plainText(const std::vector<DocumentInline> &inlines)
{
    std::string out;
    appendPlainText(out, inlines);
    return out;
}

std::size_t ClaudeDocument::plainTextSize(const std::vector<DocumentInline> &inlines,
                                          BareLink bareLink)
{
    std::size_t size = 0;
    for (const auto &inline_ : inlines) {
        // std::visit needs one result type, hence std::size_t{1} in the last lambda. That lambda
        // takes both breaks, one byte each, and would also count a newly added case as 1 without
        // any compile error. Strong "ab", a soft break and text "c" give 2 + 1 + 1 = 4.
        size += std::visit(
            Overloaded{
                [](const DocumentInline::Text &c) { return c.text.size(); },
                [](const DocumentInline::Code &c) { return c.text.size(); },
                [](const DocumentInline::Identifier &c) { return c.text.size(); },
                [&](const DocumentInline::Link &c) {
                    // The setting is passed down, so it also governs links nested in other runs.
                    // With no inlines and a 12-byte destination, a link adds 12 under
                    // BareLink::address and otherwise 0.
                    return plainTextSize(c.inlines, bareLink) +
                           (c.inlines.empty() && bareLink == BareLink::address
                                ? c.destination.size()
                                : 0);
                },
                [&](const DocumentInline::Strong &c) { return plainTextSize(c.inlines, bareLink); },
                [&](const DocumentInline::Emphasis &c) {
                    return plainTextSize(c.inlines, bareLink);
                },
                [&](const DocumentInline::Strikethrough &c) {
                    return plainTextSize(c.inlines, bareLink);
                },
                [](const auto &) { return std::size_t{1}; },
            },
            inline_.value);
    }
    return size;
}

std::optional<std::string> DocumentCodeBlock::languageHint() const
{
    if (!declaredInfo) {
        return std::nullopt;
    }
    // Only U+0020 separates words here: a tab stays inside the first word.
    const std::string_view info = *declaredInfo;
    const auto start = info.find_first_not_of(' ');
    // An info string that is empty or only spaces has no word, so it gives the same answer as no
    // info string.
    if (start == std::string_view::npos) {
        return std::nullopt;
    }
    const auto end = info.find(' ', start);
    // For "  Rust ignore" start is 2 and end is 6, so four bytes are taken and the result is
    // "rust".
    return text::lowercased(info.substr(start, end == std::string_view::npos ? end : end - start));
}

bool DocumentTable::hasHeader() const
{
    // Stops at the first cell with content; a header with no cells gives false.
    for (const auto &cell : header) {
        if (!text::trimmedBlanks(ClaudeDocument::plainText(cell)).empty()) {
            return true;
        }
    }
    return false;
}

} // namespace morvane
