/*
 * Derives a short title and a preview snippet from a piece of text. The title comes from up to 20
 * meaningful lines, tried against sources in a fixed order, where the first hit wins: link,
 * heading, file name or diff path, identifier, JSON shape, first sentence. A source that finds
 * nothing returns an empty optional, and control falls to the next one. Except for link titles and
 * the word for empty text, each result passes through the same length limit. Lines and tokens are
 * views into the caller's text, which must outlive them; no state is kept between calls.
 */
#include "core/parsing/TitleGenerator.hpp"

#include <algorithm>
#include <optional>
#include <set>
#include <vector>

#include "core/codable/Codable.hpp"
#include "core/parsing/ContentClassifier.hpp"
#include "core/parsing/DeveloperIdentifier.hpp"
#include "core/parsing/UrlReference.hpp"
#include "core/text/CharacterProperties.hpp"
#include "core/text/Text.hpp"

namespace morvane::TitleGenerator {
namespace {

using Lines = std::vector<std::string_view>;

// This caps the lines collected for a title; the three smaller line limits below apply within that
// list, so they count meaningful lines, not raw ones.
constexpr std::size_t headingLineLimit = 20;
constexpr std::size_t fileNameLineLimit = 3;
constexpr std::size_t diffLineLimit = 10;
constexpr std::size_t identifierLineLimit = 2;
constexpr std::size_t identifierLineLength = 60;
constexpr std::size_t titleLength = 72;
// A cut at a word boundary must leave at least this many graphemes; otherwise the word is split
// instead.
constexpr std::size_t minimumWordCut = 25;
constexpr std::size_t previewLength = 140;
// Twice the title length, so that a long sentence normally still exceeds the title limit and gets
// its ellipsis from clamp.
constexpr std::size_t sentenceLength = 144;
constexpr std::size_t shortOpening = 23;
constexpr std::size_t jsonKeyCount = 4;

// Any mix of these four characters counts, so "-=-" is a rule too. An empty line would also pass,
// which is why the caller tests for that separately.
bool isRuleLine(std::string_view line)
{
    return line.find_first_not_of("-=*_") == std::string_view::npos;
}

// The first `limit` meaningful lines, trimmed of blanks: not empty, not a rule or an
// underline, not a fence. Later lines are never looked at, so long texts cost little.
Lines meaningfulLines(std::string_view text, std::size_t limit)
{
    Lines lines;
    std::size_t start = 0;
    // A start equal to the size is allowed: after a final newline it yields one empty piece, which
    // is skipped, and the loop then ends.
    while (lines.size() < limit && start <= text.size()) {
        const auto newline = text.find('\n', start);
        const auto end = newline == std::string_view::npos ? text.size() : newline;
        const auto line = text::trimmedBlanks(text.substr(start, end - start));
        // Only the fence line itself is dropped; the code between two fences still counts as
        // meaningful.
        if (!line.empty() && !isRuleLine(line) && !line.starts_with("```") &&
            !line.starts_with("~~~")) {
            lines.push_back(line);
        }
        if (newline == std::string_view::npos) {
            break;
        }
        start = newline + 1;
    }
    return lines;
}

// The edge characters are all ASCII, so they can be stripped byte by byte without splitting a
// UTF-8 character.
bool isTokenEdge(char c)
{
    return std::string_view("`*_(),.:;\"'").find(c) != std::string_view::npos;
}

// The line's pieces between whitespace runs, without wrapping punctuation and markers.
Lines tokens(std::string_view line)
{
    // Punctuation goes from the ends only: "(`src/main.cpp`)," gives src/main.cpp, with the inner
    // slash and dot kept. A piece made only of edge characters vanishes.
    Lines pieces;
    std::size_t pos = 0;
    while (pos < line.size()) {
        const std::size_t start = pos;
        while (pos < line.size()) {
            const auto scalar = text::decodeScalar(line, pos);
            if (text::isWhitespaceOrNewline(scalar.scalar)) {
                break;
            }
            pos += scalar.length;
        }
        auto piece = line.substr(start, pos - start);
        while (!piece.empty() && isTokenEdge(piece.front())) {
            piece.remove_prefix(1);
        }
        while (!piece.empty() && isTokenEdge(piece.back())) {
            piece.remove_suffix(1);
        }
        if (!piece.empty()) {
            pieces.push_back(piece);
        }
        while (pos < line.size()) {
            const auto scalar = text::decodeScalar(line, pos);
            if (!text::isWhitespaceOrNewline(scalar.scalar)) {
                break;
            }
            pos += scalar.length;
        }
    }
    return pieces;
}

// Every whitespace run as one space; leading and trailing runs go.
std::string collapsedWhitespace(std::string_view text, bool keepEnds)
{
    std::string out;
    out.reserve(text.size());
    bool inRun = false;
    for (std::size_t i = 0; i < text.size();) {
        const auto scalar = text::decodeScalar(text, i);
        if (text::isWhitespaceOrNewline(scalar.scalar)) {
            inRun = true;
        } else {
            // A run is written only when the next visible character arrives, so a trailing run is
            // not written here. For "  a  b " the result is "a b", or " a b " when keepEnds is
            // set, which turns the end runs into one space each.
            if (inRun && (keepEnds || !out.empty())) {
                out.push_back(' ');
            }
            inRun = false;
            out.append(text.substr(i, scalar.length));
        }
        i += scalar.length;
    }
    if (inRun && keepEnds) {
        out.push_back(' ');
    }
    return out;
}

// Limits a title to 72 graphemes, plus an ellipsis when something was cut. Whitespace is collapsed
// first, so that padding does not use up the room.
std::string clamp(std::string_view text)
{
    const auto collapsed = collapsedWhitespace(text, false);
    if (!text::hasMoreGraphemesThan(collapsed, titleLength)) {
        return collapsed;
    }
    auto cut = text::graphemePrefix(collapsed, titleLength);
    const auto space = cut.rfind(' ');
    // With the last space after 68 graphemes the cut falls there; with the last space after 10,
    // before one very long word, the cut stays at 72 and splits that word, since 10 would leave
    // too little.
    if (space != std::string_view::npos &&
        text::hasMoreGraphemesThan(cut.substr(0, space), minimumWordCut - 1)) {
        cut = cut.substr(0, space);
    }
    std::string out(cut);
    out.append("\u2026");
    return out;
}

std::string urlTitle(const UrlReference &url)
{
    // A link without a host (mailto:, file:) has nothing shorter to show than itself.
    if (!url.host) {
        return url.text;
    }
    std::string_view host = *url.host;
    if (host.starts_with("www.")) {
        host.remove_prefix(4);
    }
    std::string title(host);
    if (url.path.empty() || url.path == "/") {
        return title;
    }
    const std::string_view path = url.path;
    const auto end = path.find_last_not_of('/');
    // A path made only of slashes has no component to show.
    if (end == std::string_view::npos) {
        return title;
    }
    // Trailing slashes are skipped: for "/docs/guide/", end is 10 and start is 5, so the five
    // bytes from 6 on give "guide".
    const auto start = path.rfind('/', end);
    const auto last = path.substr(start == std::string_view::npos ? 0 : start + 1,
                                  end - (start == std::string_view::npos ? 0 : start + 1) + 1);
    title.push_back('/');
    title.append(last);
    return title;
}

// Takes the last component of the first path-like token that has a file extension. Tokens without
// one are passed over and the search goes on.
std::optional<std::string_view> fileName(const Lines &lines)
{
    const auto examined = std::min(lines.size(), fileNameLineLimit);
    for (std::size_t i = 0; i < examined; ++i) {
        for (const auto token : tokens(lines[i])) {
            if (!DeveloperIdentifier::isFilePath(token)) {
                continue;
            }
            // For "src/main.cpp", end is 11 and the slash is at 3, so the name starts at 4.
            const auto end = token.find_last_not_of('/');
            if (end == std::string_view::npos) {
                continue;
            }
            const auto slash = token.rfind('/', end);
            const auto begin = slash == std::string_view::npos ? 0 : slash + 1;
            const auto name = token.substr(begin, end - begin + 1);
            if (DeveloperIdentifier::fileExtension(name)) {
                return name;
            }
        }
    }
    return std::nullopt;
}

// Returns the path from whichever marker line comes first. In Git output the "diff --git" header
// precedes "+++ b/", so the latter serves diffs that lack the header.
std::optional<std::string> diffPath(const Lines &lines)
{
    const auto examined = std::min(lines.size(), diffLineLimit);
    for (std::size_t i = 0; i < examined; ++i) {
        const auto line = lines[i];
        if (line.starts_with("+++ b/")) {
            return std::string(line.substr(6));
        }
        if (line.starts_with("diff --git ")) {
            // The prefix itself holds a space, so the backward search cannot fail. In "diff --git
            // a/x.c b/x.c", start is 16 and end is 21, which leaves "b/x.c" and then "x.c".
            const auto end = line.find_last_not_of(' ');
            const auto start = line.rfind(' ', end);
            const auto last = line.substr(start + 1, end - start);
            // Drop the "b/" of the header's second path.
            return std::string(last.substr(text::graphemePrefix(last, 2).size()));
        }
    }
    return std::nullopt;
}

// Returns the first branch name, commit hash or file path whole, unlike fileName, which keeps only
// the last component.
std::optional<std::string_view> prominentIdentifier(const Lines &lines)
{
    const auto examined = std::min(lines.size(), identifierLineLimit);
    for (std::size_t i = 0; i < examined; ++i) {
        // A line over 60 graphemes is passed over but still uses up one of the two examined lines.
        if (text::hasMoreGraphemesThan(lines[i], identifierLineLength)) {
            continue;
        }
        for (const auto token : tokens(lines[i])) {
            if (DeveloperIdentifier::isGitBranch(token) ||
                DeveloperIdentifier::isCommitHash(token) ||
                DeveloperIdentifier::isFilePath(token)) {
                return token;
            }
        }
    }
    return std::nullopt;
}

// Reads only the top level of a JSON document: the keys of an object, or the number of
// elements of an array, without building the document.
class TopLevelShape : public nlohmann::json_sax<Json> {
public:
    bool isObject = false;
    bool isArray = false;
    // The set sorts the keys and drops duplicates, so the label does not depend on their order in
    // the document.
    std::set<std::string> keys;
    std::size_t elements = 0;

    bool null() override { return value(); }
    bool boolean(bool) override { return value(); }
    bool number_integer(number_integer_t) override { return value(); }
    bool number_unsigned(number_unsigned_t) override { return value(); }
    bool number_float(number_float_t, const string_t &) override { return value(); }
    bool string(string_t &) override { return value(); }
    bool binary(binary_t &) override { return value(); }
    bool start_object(std::size_t) override { return open(true); }
    bool key(string_t &name) override
    {
        if (m_depth == 1 && isObject) {
            keys.insert(name);
        }
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(false); }
    bool end_array() override { return close(); }
    // Returning false makes sax_parse report failure instead of throwing, so malformed JSON just
    // falls through to the next title source.
    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &) override
    {
        return false;
    }

private:
    // The number of containers now open; 1 means directly inside the top-level object or array.
    std::size_t m_depth = 0;

    bool value()
    {
        if (m_depth == 0) {
            // Returning false from a handler stops the parse.
            return false; // a bare scalar at the top level
        }
        if (m_depth == 1 && isArray) {
            ++elements;
        }
        return true;
    }
    bool open(bool object)
    {
        if (m_depth == 0) {
            isObject = object;
            isArray = !object;
        } else {
            // A nested container is itself an element of its parent, and it must be counted before
            // the depth grows. [1, [2, 3], {}] therefore counts 3.
            value();
        }
        ++m_depth;
        return true;
    }
    bool close()
    {
        --m_depth;
        return true;
    }
};

// Parses the whole text, not just the collected lines, because a document cut short would fail to
// parse.
std::optional<std::string> jsonKeys(std::string_view text)
{
    TopLevelShape shape;
    if (!Json::sax_parse(text.begin(), text.end(), &shape) || (!shape.isObject && !shape.isArray)) {
        return std::nullopt;
    }
    if (shape.isArray) {
        const auto n = shape.elements;
        return "JSON array \u00B7 " + std::to_string(n) + " item" + (n == 1 ? "" : "s");
    }
    std::string label;
    std::size_t taken = 0;
    for (const auto &key : shape.keys) {
        // The test reads the count before raising it, so four keys are taken and the fifth ends
        // the loop. Keys e, b, a, d, c give "a, b, c, d".
        if (taken++ == jsonKeyCount) {
            break;
        }
        if (taken > 1) {
            label.append(", ");
        }
        label.append(key);
    }
    return label.empty() ? std::string("JSON object") : label;
}

bool endsSentence(std::string_view text, std::size_t offset)
{
    const char c = text[offset];
    // The length test rejects a mark that carries a combining character, which makes it part of a
    // longer grapheme.
    return (c == '.' || c == '!' || c == '?' || c == ':') &&
           text::characterAt(text, offset).length == 1;
}

// The list must not be empty, as the first line is read unchecked; title returns early in that
// case.
std::string firstSentence(const Lines &lines)
{
    const auto sentence = stripInlineMarkup(lines.front());
    const std::string_view whole = sentence;
    // The accumulator never grows past this prefix.
    const auto copied = text::graphemePrefix(whole, sentenceLength);
    for (std::size_t i = 0; i < copied.size(); ++i) {
        if (!endsSentence(copied, i)) {
            continue;
        }
        const auto accumulated = text::trimmedBlanks(copied.substr(0, i + 1));
        // A short opening is extended to the next sentence end: in "Done. All tests pass now." the
        // first stop gives 5 graphemes, which is too few, and the second gives 25, which exceeds
        // 23.
        if (text::hasMoreGraphemesThan(accumulated, shortOpening)) {
            return std::string(accumulated);
        }
    }
    const auto accumulated = text::trimmedBlanks(copied);
    return accumulated.empty() ? sentence : std::string(accumulated);
}

} // namespace

std::string title(std::string_view text, ContentFormat format)
{
    const auto lines = meaningfulLines(text, headingLineLimit);
    if (lines.empty()) {
        return "Empty";
    }
    if (format == ContentFormat::url) {
        // If the line does not parse as a link, the general sources below still apply.
        if (const auto url = UrlReference::parse(lines.front())) {
            return urlTitle(*url);
        }
    }
    // Headings are tried for each format, so one found here wins over a file name, a diff path or
    // JSON keys.
    for (const auto line : lines) {
        if (!ContentClassifier::isATXHeading(line)) {
            continue;
        }
        const auto heading = text::trimmedBlanks(line.substr(line.find_first_not_of('#')));
        if (!heading.empty()) {
            return clamp(stripInlineMarkup(heading));
        }
    }
    if (format == ContentFormat::sourceCode) {
        if (const auto name = fileName(lines)) {
            return clamp(*name);
        }
    }
    if (format == ContentFormat::diff) {
        if (const auto path = diffPath(lines)) {
            return clamp(*path);
        }
    }
    if (const auto identifier = prominentIdentifier(lines)) {
        return clamp(*identifier);
    }
    if (format == ContentFormat::json) {
        if (const auto keys = jsonKeys(text)) {
            return clamp(*keys);
        }
    }
    return clamp(firstSentence(lines));
}

// Prefers the second meaningful line, since the first often supplies the title, and falls back to
// the first when it is alone. The cut at 140 graphemes adds no ellipsis.
std::string preview(std::string_view text)
{
    const auto lines = meaningfulLines(text, 2);
    if (lines.empty()) {
        return {};
    }
    const auto line = lines.size() >= 2 ? lines[1] : lines[0];
    const auto collapsed = collapsedWhitespace(stripInlineMarkup(line), true);
    return std::string(text::graphemePrefix(collapsed, previewLength));
}

// Works in two stages: block markers are peeled off the front, then one walk removes emphasis
// marks and reduces links to their labels. "> ## **Fix** [docs](a.md)" gives "Fix docs".
std::string stripInlineMarkup(std::string_view input)
{
    auto text = input;
    while (!text.empty()) {
        const char c = text.front();
        if (c == '#' || c == '>') {
            // A dash or star counts as a bullet only before a space, so "--flag" keeps its dashes
            // and "**bold**" is left to the walk below.
            text.remove_prefix(1);
        } else if ((c == '-' || c == '*') && text.size() > 1 && text[1] == ' ') {
            text.remove_prefix(1);
        } else {
            break;
        }
        // With nothing but spaces left the search gives npos; the minimum turns that into removing
        // the rest.
        text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
    }

    std::string out;
    out.reserve(text.size());
    // The next "]" and ")" at or after a position; searches only move forward, so each
    // is remembered until passed and the walk stays linear.
    std::size_t nextClose = 0;
    std::size_t nextParen = 0;
    bool closeKnown = false;
    bool parenKnown = false;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '*' || c == '`' || c == '_' || c == '~') {
            ++i;
            continue;
        }
        if (c != '[') {
            // Copying single bytes keeps UTF-8 intact, because the characters treated specially
            // are all ASCII.
            out.push_back(c);
            ++i;
            continue;
        }
        // A result of npos is final: no later position can find a bracket either, so the search is
        // not repeated.
        if (!closeKnown || (nextClose != std::string_view::npos && nextClose <= i)) {
            nextClose = text.find(']', i + 1);
            closeKnown = true;
        }
        if (nextClose == std::string_view::npos) {
            // An opening bracket that is never closed stays as plain text.
            out.push_back('[');
            ++i;
            continue;
        }
        // The brackets go even when no link target follows, so "[a] b" becomes "a b".
        out.append(text.substr(i + 1, nextClose - i - 1));
        i = nextClose + 1;
        if (i < text.size() && text[i] == '(') {
            if (!parenKnown || (nextParen != std::string_view::npos && nextParen <= i)) {
                nextParen = text.find(')', i + 1);
                parenKnown = true;
            }
            // Without a closing parenthesis the position stays on the opening one, which the next
            // round copies as text: "[a](b" gives "a(b".
            if (nextParen != std::string_view::npos) {
                i = nextParen + 1;
            }
        }
    }
    return std::string(text::trimmedBlanks(out));
}

} // namespace morvane::TitleGenerator
