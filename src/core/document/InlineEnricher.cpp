#include "core/document/InlineEnricher.hpp"

#include <optional>
#include <string>

#include "core/parsing/DeveloperIdentifier.hpp"
#include "core/shared/Overloaded.hpp"
#include "core/text/CharacterProperties.hpp"
#include "core/text/Text.hpp"

namespace morvane::InlineEnricher {
namespace {

// Punctuation that may stand before an identifier in prose: brackets, straight and curly
// opening quotes and the opening guillemet.
bool isLeadingTrim(char32_t c)
{
    switch (c) {
    case '(':
    case '[':
    case '{':
    case '"':
    case '\'':
    case 0x201C:
    case 0x2018:
    case 0x00AB:
        return true;
    default:
        return false;
    }
}

// Punctuation that may follow one: sentence marks, closing brackets and quotes.
bool isTrailingTrim(char32_t c)
{
    switch (c) {
    case '.':
    case ',':
    case ';':
    case ':':
    case '!':
    case '?':
    case ')':
    case ']':
    case '}':
    case '"':
    case '\'':
    case 0x201D:
    case 0x2019:
    case 0x00BB:
        return true;
    default:
        return false;
    }
}

struct Peeled {
    std::string_view prefix;
    std::string_view core;
    std::string_view suffix;
};

std::size_t previousScalarStart(std::string_view text, std::size_t end)
{
    std::size_t start = end - 1;
    while (start > 0 && end - start < 4 &&
           (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) {
        --start;
    }
    return text::decodeScalar(text, start).length == end - start ? start : end - 1;
}

// Splits the punctuation around a token off both ends, whole characters only: a quote
// carrying a combining mark is not punctuation. None when nothing is left between.
std::optional<Peeled> peel(std::string_view token)
{
    std::size_t start = 0;
    while (start < token.size()) {
        const auto scalar = text::decodeScalar(token, start);
        if (!isLeadingTrim(scalar.scalar) ||
            text::characterAt(token, start).length != scalar.length) {
            break;
        }
        start += scalar.length;
    }
    std::size_t end = token.size();
    while (end > start) {
        const std::size_t previous = previousScalarStart(token, end);
        // Walking back, a scalar that extends a character is never punctuation, so the
        // walk stops at the first character that carries one.
        if (!isTrailingTrim(text::decodeScalar(token, previous).scalar)) {
            break;
        }
        end = previous;
    }
    if (start >= end) {
        return std::nullopt;
    }
    return Peeled{token.substr(0, start), token.substr(start, end - start), token.substr(end)};
}

// Whether a whitespace character starts at `offset`, and its length. A space separator
// forms one character with the marks that follow it, so they stay whitespace rather than
// starting the next token; tabs and line breaks never carry marks.
bool isWhitespaceAt(std::string_view text, std::size_t offset, std::size_t &length)
{
    const auto byte = static_cast<unsigned char>(text[offset]);
    char32_t scalar = byte;
    length = 1;
    if (byte >= 0x80) {
        const auto decoded = text::decodeScalar(text, offset);
        scalar = decoded.scalar;
        length = decoded.length;
    }
    if (!text::isWhitespaceOrNewline(scalar)) {
        return false;
    }
    const bool isSpaceSeparator =
        scalar == ' ' || (scalar >= 0x80 && scalar != 0x85 && scalar != 0x2028 && scalar != 0x2029);
    while (isSpaceSeparator && offset + length < text.size() &&
           static_cast<unsigned char>(text[offset + length]) >= 0x80) {
        const auto next = text::decodeScalar(text, offset + length);
        if (!text::extendsCharacter(next.scalar)) {
            break;
        }
        length += next.length;
    }
    return true;
}

// Text runs cut around the file paths, branches and commit hashes among the whitespace-
// separated tokens; everything else stays text exactly as it was. The text between two
// identifiers is always one stretch of the input, so it is kept as a range until cut.
// `owned`, when given, holds the same text and is moved out whole when nothing is cut.
void splitTokens(std::string_view text, std::vector<DocumentInline> &out,
                 std::string *owned = nullptr)
{
    std::size_t pending = 0;
    const auto emitTextUpTo = [&](std::size_t end) {
        if (end > pending) {
            out.push_back(DocumentInline::text(std::string(text.substr(pending, end - pending))));
        }
    };
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t length = 0;
        if (isWhitespaceAt(text, i, length)) {
            i += length;
            continue;
        }
        std::size_t end = i + length;
        while (end < text.size() && !isWhitespaceAt(text, end, length)) {
            end += length;
        }
        const std::string_view token = text.substr(i, end - i);
        const std::size_t tokenStart = i;
        i = end;
        const auto peeled = peel(token);
        const auto kind = peeled ? DeveloperIdentifier::kind(peeled->core) : std::nullopt;
        if (!kind || !DeveloperIdentifier::isBareTokenKind(*kind)) {
            continue;
        }
        const std::size_t coreStart = tokenStart + peeled->prefix.size();
        emitTextUpTo(coreStart);
        out.push_back(DocumentInline::identifier(*kind, std::string(peeled->core)));
        pending = coreStart + peeled->core.size();
    }
    if (pending == 0 && owned != nullptr && !text.empty()) {
        out.push_back(DocumentInline::text(std::move(*owned)));
        return;
    }
    emitTextUpTo(text.size());
}

void appendSplitRuns(std::string_view text, std::vector<DocumentInline> &out,
                     std::string *owned = nullptr)
{
    if (text.empty()) {
        return;
    }
    const auto summary = DeveloperIdentifier::testSummaryRange(text);
    if (!summary) {
        splitTokens(text, out, owned);
        return;
    }
    // The summary runs to the last counting pair, so the rest holds no other summary.
    splitTokens(text.substr(0, summary->begin), out);
    out.push_back(DocumentInline::identifier(IdentifierKind::testResult, summary->summary.text));
    splitTokens(text.substr(summary->end), out);
}

void appendEnriched(DocumentInline &&inline_, std::vector<DocumentInline> &out)
{
    // Returns false for a run that is kept as it is (after its children are enriched).
    const bool replaced =
        std::visit(Overloaded{
                       [&](DocumentInline::Text &c) {
                           appendSplitRuns(c.text, out, &c.text);
                           return true;
                       },
                       [&](DocumentInline::Strong &c) {
                           c.inlines = enrich(std::move(c.inlines));
                           return false;
                       },
                       [&](DocumentInline::Emphasis &c) {
                           c.inlines = enrich(std::move(c.inlines));
                           return false;
                       },
                       [&](DocumentInline::Strikethrough &c) {
                           c.inlines = enrich(std::move(c.inlines));
                           return false;
                       },
                       [&](DocumentInline::Code &c) {
                           c.kind = DeveloperIdentifier::kind(c.text);
                           return false;
                       },
                       // Nothing inside a link is marked: its text is already a target.
                       [&](auto &) { return false; },
                   },
                   inline_.value);
    if (!replaced) {
        out.push_back(std::move(inline_));
    }
}

} // namespace

std::vector<DocumentInline> enrich(std::vector<DocumentInline> inlines)
{
    std::vector<DocumentInline> out;
    out.reserve(inlines.size());
    for (auto &inline_ : inlines) {
        appendEnriched(std::move(inline_), out);
    }
    return out;
}

std::vector<DocumentInline> split(std::string_view text)
{
    std::vector<DocumentInline> out;
    appendSplitRuns(text, out);
    return out;
}

void appendSplit(std::string_view text, std::vector<DocumentInline> &out)
{
    appendSplitRuns(text, out);
}

} // namespace morvane::InlineEnricher
