#include "core/claude/privacy/SensitiveRedactor.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

#include "core/clipboard/SensitiveContentDetector.hpp"
#include "core/shared/VendorTokenPrefixes.hpp"
#include "core/text/CharacterProperties.hpp"
#include "core/text/Text.hpp"

namespace morvane::SensitiveRedactor {
namespace {

using namespace std::string_view_literals;

constexpr std::array credentialKeyWords{
    "SECRET"sv,     "TOKEN"sv, "PASSWORD"sv, "PASSWD"sv,  "APIKEY"sv, "API_KEY"sv, "KEY"sv,
    "CREDENTIAL"sv, "AUTH"sv,  "DSN"sv,      "PRIVATE"sv, "ACCESS"sv, "SESSION"sv,
};

constexpr std::array headerNames{"authorization:"sv, "proxy-authorization:"sv, "x-api-key:"sv};

// Besides whitespace, these end a word (and may stand before a NAME=value assignment).
constexpr std::string_view tokenDelimiters = "\"'`,;=:(){}[]<>|&";

// Taken off both ends of a word before it is judged.
constexpr std::string_view wordPunctuation = ".,:;";

// Access-token prefixes that only session text is searched for; every other prefix comes
// from the table the clipboard's sensitive-content detector uses.
constexpr std::array sessionOnlyPrefixes{
    "xoxs-"sv, // Slack session token
    "ya29."sv, // Google OAuth 2.0 access token
};

constexpr std::size_t minimumTokenLength = 16;

bool contains(std::string_view text, std::string_view part)
{
    return text.find(part) != std::string_view::npos;
}

// The character at `offset`; an ASCII byte followed by another ASCII byte (or the end) is
// a character by itself, which spares most text the Unicode lookups.
text::Character characterAt(std::string_view text, std::size_t offset)
{
    const auto byte = static_cast<unsigned char>(text[offset]);
    if (byte < 0x80 &&
        (offset + 1 == text.size() || static_cast<unsigned char>(text[offset + 1]) < 0x80)) {
        return {byte, 1};
    }
    return text::characterAt(text, offset);
}

bool isWhitespace(const text::Character &character)
{
    if (character.first < 0x80) {
        return character.first == ' ' || (character.first >= 0x09 && character.first <= 0x0D);
    }
    return text::isWhitespaceOrNewline(character.first);
}

// A character that is exactly one of the token delimiters (not one with marks on it).
bool isDelimiter(const text::Character &character)
{
    static constexpr auto table = [] {
        std::array<bool, 128> t{};
        for (const char c : tokenDelimiters) {
            t[static_cast<unsigned char>(c)] = true;
        }
        return t;
    }();
    return character.length == 1 && character.first < 0x80 && table[character.first];
}

bool isNameCharacter(const text::Character &character)
{
    return character.first == '_' || text::isLetter(character.first) ||
           text::isNumber(character.first);
}

bool endsWithIgnoringCase(std::string_view text, std::string_view lowerSuffix)
{
    if (text.size() < lowerSuffix.size()) {
        return false;
    }
    const auto tail = text.substr(text.size() - lowerSuffix.size());
    return std::equal(tail.begin(), tail.end(), lowerSuffix.begin(), [](char a, char b) {
        return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
    });
}

// Where the value of the line's first header begins (just after the colon of the header
// name that occurs first, compared without regard to case), or npos. Every name ends in a
// colon, so only the colons of the line are looked at. The earliest header decides, so a
// key in an "x-api-key:" header is not kept because an "Authorization:" header follows it.
std::size_t headerValueStart(std::string_view line)
{
    for (auto colon = line.find(':'); colon != std::string_view::npos;
         colon = line.find(':', colon + 1)) {
        const auto before = line.substr(0, colon + 1);
        if (std::any_of(headerNames.begin(), headerNames.end(), [&](std::string_view name) {
                return endsWithIgnoringCase(before, name);
            })) {
            return colon + 1;
        }
    }
    return std::string_view::npos;
}

bool startsWithVendorPrefix(std::string_view word)
{
    // Most words begin with no prefix's first letter; they are turned away at once.
    static const auto firstBytes = [] {
        std::array<bool, 256> table{};
        for (const auto prefix : VendorTokenPrefixes::all()) {
            table[static_cast<unsigned char>(prefix.front())] = true;
        }
        for (const auto prefix : sessionOnlyPrefixes) {
            table[static_cast<unsigned char>(prefix.front())] = true;
        }
        return table;
    }();
    if (word.empty() || !firstBytes[static_cast<unsigned char>(word.front())]) {
        return false;
    }
    return VendorTokenPrefixes::matchingPrefix(word).has_value() ||
           std::any_of(sessionOnlyPrefixes.begin(), sessionOnlyPrefixes.end(),
                       [&](std::string_view prefix) { return word.starts_with(prefix); });
}

// The word without the punctuation at its ends; a mark on a full stop makes it part of
// the word.
std::string_view trimmedPunctuation(std::string_view word)
{
    while (!word.empty() && wordPunctuation.find(word.back()) != std::string_view::npos) {
        word.remove_suffix(1);
    }
    while (!word.empty() && wordPunctuation.find(word.front()) != std::string_view::npos &&
           characterAt(word, 0).length == 1) {
        word.remove_prefix(1);
    }
    return word;
}

bool isCredentialName(std::string_view name)
{
    const auto upper = text::uppercased(name);
    return std::any_of(credentialKeyWords.begin(), credentialKeyWords.end(),
                       [&](std::string_view word) { return contains(upper, word); });
}

// Masks the user information of every URL whose authority holds a password.
std::string redactConnectionStrings(std::string_view line)
{
    if (!contains(line, "://")) {
        return std::string(line);
    }
    std::string out;
    out.reserve(line.size());
    std::size_t position = 0;
    while (true) {
        const auto scheme = line.find("://", position);
        if (scheme == std::string_view::npos) {
            out.append(line.substr(position));
            return out;
        }
        const std::size_t start = scheme + 3;
        out.append(line.substr(position, start - position));
        std::size_t end = start;
        while (end < line.size()) {
            const auto character = characterAt(line, end);
            if (isWhitespace(character) ||
                (character.length == 1 &&
                 (line[end] == '/' || line[end] == '"' || line[end] == '\''))) {
                break;
            }
            end += character.length;
        }
        const auto authority = line.substr(start, end - start);
        const auto at = authority.rfind('@');
        if (at != std::string_view::npos && contains(authority.substr(0, at), ":")) {
            out.append(mask);
            out.append(authority.substr(at));
        } else {
            out.append(authority);
        }
        position = end;
    }
}

// Masks every word that is a vendor token or a JSON Web Token.
std::string redactTokens(std::string_view line)
{
    std::string out;
    out.reserve(line.size());
    std::size_t wordStart = 0;
    const auto endWord = [&](std::size_t wordEnd) {
        const auto word = line.substr(wordStart, wordEnd - wordStart);
        if (!word.empty() && looksLikeSecret(word)) {
            out.append(mask);
        } else {
            out.append(word);
        }
    };
    std::size_t i = 0;
    while (i < line.size()) {
        const auto character = characterAt(line, i);
        if (isWhitespace(character) || isDelimiter(character)) {
            endWord(i);
            out.append(line.substr(i, character.length));
            wordStart = i + character.length;
        }
        i += character.length;
    }
    endWord(line.size());
    return out;
}

// The line with the value of its first credential assignment masked (and everything after
// it), or nothing when it has none. Every NAME=value on the line is examined: NAME is a
// run of letters, digits and "_" that begins the line or follows whitespace or a
// delimiter, with blanks allowed before the "=", and it names a credential when it holds
// one of the key words in any case. A command-line option counts as well: dashes at a
// boundary may lead the name (--password=…), and inside such a name a dash joins its
// words (--api-key=…). The text before the assignment still goes through the URL and
// token rules.
std::optional<std::string> redactingCredentialAssignment(std::string_view line)
{
    std::size_t nameStart = 0;
    std::size_t nameEnd = 0;
    bool haveName = false;     // a name, and nothing but blanks since it
    bool inName = false;       // the previous character was part of that name
    bool afterBoundary = true; // a name starting here would begin at a boundary
    bool option = false;       // the name began with dashes
    std::size_t i = 0;
    while (i < line.size()) {
        const auto character = characterAt(line, i);
        const std::size_t next = i + character.length;
        if (character.length == 1 && line[i] == '-' && (afterBoundary || (inName && option))) {
            if (inName) {
                nameEnd = next;
            } else {
                option = true;
                haveName = false;
            }
        } else if (isNameCharacter(character)) {
            if (!inName) {
                haveName = afterBoundary;
                nameStart = i;
            }
            inName = true;
            nameEnd = next;
            afterBoundary = false;
        } else if (character.length == 1 && line[i] == '=') {
            if (haveName && !text::trimmedBlanks(line.substr(next)).empty() &&
                isCredentialName(line.substr(nameStart, nameEnd - nameStart))) {
                std::string out = redactTokens(redactConnectionStrings(line.substr(0, next)));
                out.append(mask);
                return out;
            }
            haveName = inName = option = false;
            afterBoundary = true;
        } else {
            const bool blank = text::isBlank(character.first);
            if (!blank) {
                haveName = false;
            }
            inName = option = false;
            afterBoundary = isWhitespace(character) || isDelimiter(character);
        }
        i = next;
    }
    return std::nullopt;
}

struct Line {
    std::string_view text;
    std::string_view ending; // LF, CR LF, CR, or nothing for the last line
};

// Lines at LF, CR LF and CR; a final line ending gives a final empty line.
std::vector<Line> splitLines(std::string_view text)
{
    std::vector<Line> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n' && text[i] != '\r') {
            continue;
        }
        const std::size_t endingLength =
            text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1;
        lines.push_back({text.substr(start, i - start), text.substr(i, endingLength)});
        i += endingLength - 1;
        start = i + 1;
    }
    lines.push_back({text.substr(start), {}});
    return lines;
}

bool isPrivateKeyMarker(std::string_view line, std::string_view marker)
{
    return contains(line, marker) && contains(line, "PRIVATE KEY");
}

} // namespace

std::string redact(std::string_view text)
{
    if (text.empty()) {
        return {};
    }
    struct Output {
        std::string text;
        std::string_view ending;
    };
    std::vector<Output> output;
    bool inPrivateKey = false;
    for (const auto &line : splitLines(text)) {
        if (inPrivateKey) {
            if (isPrivateKeyMarker(line.text, "-----END")) {
                inPrivateKey = false;
            }
            continue;
        }
        if (isPrivateKeyMarker(line.text, "-----BEGIN")) {
            output.push_back({std::string(mask), line.ending});
            inPrivateKey = true;
            continue;
        }
        if (const auto end = headerValueStart(line.text); end != std::string_view::npos) {
            const auto rest = line.text.substr(end);
            if (!text::trimmedBlanks(rest).empty()) {
                // What comes before the header is judged like any other text: a password in
                // a URL, a token or an assignment there is not kept because a header follows.
                const auto head = line.text.substr(0, end);
                auto out = redactingCredentialAssignment(head);
                if (!out) {
                    out = redactTokens(redactConnectionStrings(head));
                    if (rest.front() == ' ') {
                        out->push_back(' ');
                    }
                    out->append(mask);
                }
                output.push_back({std::move(*out), line.ending});
                continue;
            }
        }
        if (auto assignment = redactingCredentialAssignment(line.text)) {
            output.push_back({std::move(*assignment), line.ending});
        } else {
            output.push_back({redactTokens(redactConnectionStrings(line.text)), line.ending});
        }
    }
    // Each line is followed by its own ending, except the last kept one: a text that ends
    // inside a key block ends with the mask.
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < output.size(); ++i) {
        result.append(output[i].text);
        if (i + 1 < output.size()) {
            result.append(output[i].ending);
        }
    }
    return result;
}

ClaudeEvent redact(ClaudeEvent event)
{
    auto &payload = event.payload;
    if (payload.path && isEnvironmentFile(*payload.path)) {
        payload.label.clear();
        payload.command.reset();
        payload.errorMessage.reset();
        return event;
    }
    payload.label = redact(payload.label);
    if (payload.command) {
        payload.command = redact(*payload.command);
    }
    if (payload.errorMessage) {
        payload.errorMessage = redact(*payload.errorMessage);
    }
    return event;
}

bool isEnvironmentFile(std::string_view path)
{
    std::string_view name = path;
    std::size_t end = path.size();
    while (end > 0 && path[end - 1] == '/') {
        --end;
    }
    if (end > 0) {
        const auto slash = path.rfind('/', end - 1);
        name = path.substr(slash == std::string_view::npos ? 0 : slash + 1,
                           end - (slash == std::string_view::npos ? 0 : slash + 1));
    }
    return name == ".env" || name == ".envrc" || name.starts_with(".env.") ||
           name.ends_with(".env");
}

bool looksLikeSecret(std::string_view word)
{
    const auto trimmed = trimmedPunctuation(word);
    if (trimmed.empty()) {
        return false;
    }
    if (startsWithVendorPrefix(trimmed) &&
        text::hasMoreGraphemesThan(trimmed, minimumTokenLength - 1)) {
        return true;
    }
    return SensitiveContentDetector::isJSONWebToken(trimmed);
}

} // namespace morvane::SensitiveRedactor
