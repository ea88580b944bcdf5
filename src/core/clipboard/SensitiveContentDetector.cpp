#include "core/clipboard/SensitiveContentDetector.hpp"

#include <algorithm>
#include <vector>

#include "core/search/ByteSearch.hpp"
#include "core/shared/VendorTokenPrefixes.hpp"
#include "core/text/CharacterProperties.hpp"
#include "core/text/Text.hpp"

namespace morvane::SensitiveContentDetector {
namespace {

// Tokens are cut and tested in batches of this many, so a secret deep inside a large log
// is found while the memory held stays bounded and the cost linear.
constexpr std::size_t tokenBatch = 4'000;
constexpr std::size_t minimumCardGroupDigits = 3;
constexpr std::size_t maximumCardGroupDigits = 6;
constexpr std::size_t minimumAccessTokenLength = 16;
constexpr std::size_t minimumPayloadLength = 8;
constexpr std::size_t shortestWebToken = 3 + 1 + minimumPayloadLength + 1 + 1;
constexpr std::size_t minimumCardDigits = 13;
constexpr std::size_t maximumCardDigits = 19;
constexpr std::size_t minimumCredentialValueLength = 6;

constexpr std::array<std::string_view, 10> credentialKeys{
    "password",     "passwd",        "secret",        "api_key",     "apikey",
    "access_token", "refresh_token", "client_secret", "private_key", "authorization"};

bool isTokenSeparator(char32_t c)
{
    return c == '"' || c == '\'' || c == ',' || text::isWhitespaceOrNewline(c);
}

// isTokenSeparator of every ASCII character, looked up instead of decoded: most of a
// large text is ASCII.
const std::array<bool, 128> asciiSeparators = [] {
    std::array<bool, 128> table{};
    for (char32_t c = 0; c < table.size(); ++c) {
        table[c] = isTokenSeparator(c);
    }
    return table;
}();

bool isTokenWrapper(char c)
{
    switch (c) {
    case '(':
    case ')':
    case '[':
    case ']':
    case '{':
    case '}':
    case ';':
    case ':':
        return true;
    default:
        return false;
    }
}

// The text cut at white space, quotation marks, apostrophes and commas, each piece
// without wrapping brackets and trailing punctuation: the next batch of at most 4,000
// pieces from `pos`, which moves past them, into `pieces` (emptied first). The pieces are
// views into `text`.
void tokens(std::string_view text, std::size_t &pos, std::vector<std::string_view> &pieces)
{
    pieces.clear();
    while (pos < text.size() && pieces.size() < tokenBatch) {
        const std::size_t start = pos;
        while (pos < text.size()) {
            if (const auto byte = static_cast<unsigned char>(text[pos]); byte < 0x80) {
                if (asciiSeparators[byte]) {
                    break;
                }
                ++pos;
                continue;
            }
            const auto scalar = text::decodeScalar(text, pos);
            if (isTokenSeparator(scalar.scalar)) {
                break;
            }
            pos += scalar.length;
        }
        auto piece = text.substr(start, pos - start);
        if (!piece.empty()) {
            while (!piece.empty() && isTokenWrapper(piece.front())) {
                piece.remove_prefix(1);
            }
            while (!piece.empty() && isTokenWrapper(piece.back())) {
                piece.remove_suffix(1);
            }
            pieces.push_back(piece); // may be empty now; it then matches nothing
        }
        if (pos < text.size()) {
            pos += text::decodeScalar(text, pos).length;
        }
    }
}

using CardDigits = std::array<std::int64_t, maximumCardDigits>;

bool isCardGroup(std::string_view token)
{
    // Most tokens are words: an ASCII first character other than a digit rules one out.
    if (!token.empty() && static_cast<unsigned char>(token.front()) < 0x80 &&
        (token.front() < '0' || token.front() > '9')) {
        return false;
    }
    std::size_t digits = 0;
    for (std::size_t i = 0; i < token.size();) {
        const auto scalar = text::decodeScalar(token, i);
        if (!text::isNumber(scalar.scalar)) {
            return false;
        }
        ++digits;
        i += scalar.length;
    }
    return digits >= minimumCardGroupDigits && digits <= maximumCardGroupDigits;
}

// A card number written as groups of digits with one space between them ("4111 1111 1111
// 1111"), starting at token `first`: the cut at white space splits it into groups that
// are each too short to be tested as a card.
bool isGroupedPaymentCardAt(const std::vector<std::string_view> &pieces, std::size_t first)
{
    if (!isCardGroup(pieces[first])) {
        return false;
    }
    const char *begin = pieces[first].data();
    for (std::size_t next = first + 1; next < pieces.size(); ++next) {
        const auto &previous = pieces[next - 1];
        const char *gap = previous.data() + previous.size();
        if (pieces[next].data() != gap + 1 || *gap != ' ' || !isCardGroup(pieces[next])) {
            return false;
        }
        const std::string_view run(
            begin, static_cast<std::size_t>(pieces[next].data() + pieces[next].size() - begin));
        if (isPaymentCard(run)) {
            return true;
        }
        if (text::scalarCount(run) > maximumCardDigits * 2) {
            return false;
        }
    }
    return false;
}

bool passesLuhn(const CardDigits &digits, std::size_t count)
{
    std::int64_t sum = 0;
    bool even = false;
    for (std::size_t i = count; i-- > 0;) {
        const auto value = digits[i];
        sum += even ? (value >= 5 ? value * 2 - 9 : value * 2) : value;
        even = !even;
    }
    return sum % 10 == 0;
}

bool isBase64URLPiece(std::string_view piece)
{
    if (piece.empty()) {
        return false;
    }
    for (std::size_t i = 0; i < piece.size();) {
        const auto character = text::characterAt(piece, i);
        const auto c = character.first;
        if (c != '-' && c != '_' && c != '=' && !text::isLetter(c) && !text::isNumber(c)) {
            return false;
        }
        i += character.length;
    }
    return true;
}

bool isAssignmentQuoteOrSpace(char c)
{
    return c == '"' || c == '\'' || c == ' ';
}

bool endsCredentialValue(char32_t c)
{
    return c == '"' || c == '\'' || c == ',' || text::isWhitespaceOrNewline(c);
}

// True when the value that starts at `start` is a real one: more than five characters,
// and not "null" or "undefined". Only a short window is read, so a text full of key
// words stays linear.
bool isCredentialValue(std::string_view text, std::size_t start)
{
    constexpr std::size_t window = 64;
    std::size_t end = start;
    while (end < text.size() && end - start < window) {
        const auto scalar = text::decodeScalar(text, end);
        if (endsCredentialValue(scalar.scalar)) {
            break;
        }
        end += scalar.length;
    }
    auto value = text.substr(start, end - start);
    if (end - start >= window && !text::hasMoreGraphemesThan(value, 5)) {
        // Marks so dense that 64 bytes hold few characters: read the whole value.
        while (end < text.size() && !endsCredentialValue(text::decodeScalar(text, end).scalar)) {
            end += text::decodeScalar(text, end).length;
        }
        value = text.substr(start, end - start);
    }
    return text::hasMoreGraphemesThan(value, minimumCredentialValueLength - 1) && value != "null" &&
           value != "undefined";
}

// True when one of the keys ends at `end` of the text, letters compared without case. The
// only scalars outside ASCII that lower-case to a key's letters are the Kelvin sign (to
// "k") and the capital I with dot above (to "i" and a combining dot, which no key can
// hold since none ends in "i"); the Kelvin sign is accepted for "k".
bool endsWithKeyIgnoringCase(std::string_view text, std::size_t end)
{
    constexpr std::string_view kelvinSign = "\xE2\x84\xAA";
    for (const auto key : credentialKeys) {
        std::size_t at = end;
        bool matched = true;
        for (std::size_t k = key.size(); k-- > 0;) {
            if (at > 0) {
                const auto byte = static_cast<unsigned char>(text[at - 1]);
                const auto wanted = static_cast<unsigned char>(key[k]);
                if (byte == wanted || (wanted >= 'a' && wanted <= 'z' && (byte | 0x20) == wanted)) {
                    --at;
                    continue;
                }
                if (key[k] == 'k' && at >= 3 && text.substr(at - 3, 3) == kelvinSign) {
                    at -= 3;
                    continue;
                }
            }
            matched = false;
            break;
        }
        if (matched) {
            return true;
        }
    }
    return false;
}

// Whether the text, lower-cased, may hold a key followed by quotation marks or spaces and
// "=" or ":": each such sign is looked at once, and lower-casing the whole text is left to
// the texts that pass. Those two signs and the marks and spaces between are ASCII, which
// lower-casing leaves as they are.
bool mayHoldCredentialAssignment(std::string_view text)
{
    std::size_t colon = text.find(':');
    std::size_t equals = text.find('=');
    while (colon != std::string_view::npos || equals != std::string_view::npos) {
        const std::size_t sign = std::min(colon, equals);
        std::size_t end = sign;
        while (end > 0 && isAssignmentQuoteOrSpace(text[end - 1])) {
            --end;
        }
        if (endsWithKeyIgnoringCase(text, end)) {
            return true;
        }
        if (sign == colon) {
            colon = text.find(':', sign + 1);
        } else {
            equals = text.find('=', sign + 1);
        }
    }
    return false;
}

std::optional<std::string_view> credentialAssignmentKey(std::string_view input)
{
    if (!mayHoldCredentialAssignment(input)) {
        return std::nullopt;
    }
    const auto lower = text::lowercased(input);
    const std::string_view text = lower;
    for (const auto key : credentialKeys) {
        for (auto found = search::findBytes(text, key); found != std::string_view::npos;
             found = search::findBytes(text, key, found + key.size())) {
            std::size_t pos = found + key.size();
            while (pos < text.size() && isAssignmentQuoteOrSpace(text[pos])) {
                ++pos;
            }
            if (pos >= text.size() || (text[pos] != '=' && text[pos] != ':')) {
                continue;
            }
            ++pos;
            while (pos < text.size() && isAssignmentQuoteOrSpace(text[pos])) {
                ++pos;
            }
            if (isCredentialValue(text, pos)) {
                return key;
            }
        }
    }
    return std::nullopt;
}

// A vendor's access token or a web token, or none.
std::optional<SensitiveReason> accessTokenOrWebToken(std::string_view token)
{
    // A token of fewer bytes than the length has fewer characters too: most words are ruled
    // out before their prefixes are compared.
    if (token.size() >= minimumAccessTokenLength && VendorTokenPrefixes::matchingPrefix(token) &&
        text::hasMoreGraphemesThan(token, minimumAccessTokenLength - 1)) {
        return SensitiveReason::apiToken;
    }
    // Most tokens are words, ruled out by their first byte: a web token starts with "e".
    if (!token.empty() && token.front() == 'e' && isJSONWebToken(token)) {
        return SensitiveReason::jsonWebToken;
    }
    return std::nullopt;
}

// What follows the equals sign at `sign`, without the wrapping characters a token loses.
std::string_view valueAfter(std::string_view token, std::size_t sign)
{
    auto value = token.substr(sign + 1);
    while (!value.empty() && isTokenWrapper(value.front())) {
        value.remove_prefix(1);
    }
    return value;
}

} // namespace

std::optional<SensitiveReason> reason(std::string_view input, bool concealedByApp)
{
    if (concealedByApp) {
        return SensitiveReason::concealedByApp;
    }
    const auto text = text::trimmed(input);
    if (text.empty()) {
        return std::nullopt;
    }
    // A PEM block: its begin boundary, and an end boundary labelled "... PRIVATE KEY"; or
    // the armour of a PGP secret key ("... PRIVATE KEY BLOCK").
    if (text.find("-----BEGIN") != std::string_view::npos &&
        (text.find("PRIVATE KEY-----") != std::string_view::npos ||
         text.find("PRIVATE KEY BLOCK-----") != std::string_view::npos)) {
        return SensitiveReason::privateKey;
    }
    std::vector<std::string_view> pieces;
    pieces.reserve(std::min(tokenBatch, text.size() / 2 + 1));
    for (std::size_t pos = 0; pos < text.size();) {
        tokens(text, pos, pieces);
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            const auto token = pieces[i];
            if (token.empty()) {
                continue;
            }
            if (const auto found = accessTokenOrWebToken(token)) {
                return found;
            }
            // A token is most often handed over as a variable's value ("GITHUB_TOKEN=ghp_…",
            // "export JWT=eyJ…"), and the cut at white space leaves the name on it. A value
            // that can be either kind makes the token longer than the shortest web token.
            if (const auto sign =
                    token.size() > shortestWebToken ? token.find('=') : std::string_view::npos;
                sign != std::string_view::npos) {
                if (const auto found = accessTokenOrWebToken(valueAfter(token, sign))) {
                    return found;
                }
            }
            // A card or its first group starts with a digit, a hyphen or a scalar outside
            // ASCII (a digit of another script): most tokens are ruled out by their first byte.
            const auto first = static_cast<unsigned char>(token.front());
            const bool mayStartCard =
                (first >= '0' && first <= '9') || first == '-' || first >= 0x80;
            if (mayStartCard && (isPaymentCard(token) || isGroupedPaymentCardAt(pieces, i))) {
                return SensitiveReason::paymentCard;
            }
        }
    }
    if (credentialAssignmentKey(text)) {
        return SensitiveReason::credentialAssignment;
    }
    return std::nullopt;
}

bool isJSONWebToken(std::string_view token)
{
    // The header comes first: a token that does not start as one is none.
    if (!token.starts_with("eyJ")) {
        return false;
    }
    const auto firstDot = token.find('.');
    if (firstDot == std::string_view::npos) {
        return false;
    }
    const auto secondDot = token.find('.', firstDot + 1);
    if (secondDot == std::string_view::npos ||
        token.find('.', secondDot + 1) != std::string_view::npos) {
        return false;
    }
    const auto header = token.substr(0, firstDot);
    const auto payload = token.substr(firstDot + 1, secondDot - firstDot - 1);
    const auto signature = token.substr(secondDot + 1);
    // "eyJ" is how base64url begins every JSON object whose first key starts with a letter.
    return header.starts_with("eyJ") &&
           text::hasMoreGraphemesThan(payload, minimumPayloadLength - 1) &&
           isBase64URLPiece(header) && isBase64URLPiece(payload) && isBase64URLPiece(signature);
}

bool isPaymentCard(std::string_view token)
{
    // Most tokens are words: one that starts with an ASCII character other than a digit,
    // a hyphen or a space fails at its first character.
    if (!token.empty()) {
        const auto first = static_cast<unsigned char>(token.front());
        if (first < 0x80 && (first < '0' || first > '9') && first != '-' && first != ' ') {
            return false;
        }
    }
    CardDigits digits{};
    std::size_t count = 0;
    for (std::size_t i = 0; i < token.size();) {
        const auto character = text::characterAt(token, i);
        if (text::isNumber(character.first)) {
            // A digit with marks on it has no whole-number value: the check fails.
            const auto value = character.length == text::decodeScalar(token, i).length
                                   ? text::wholeNumberValue(character.first)
                                   : std::nullopt;
            if (!value || count == maximumCardDigits) {
                return false;
            }
            digits[count++] = *value;
        } else if (character.first != '-' && character.first != ' ') {
            return false;
        }
        i += character.length;
    }
    return count >= minimumCardDigits && passesLuhn(digits, count);
}

} // namespace morvane::SensitiveContentDetector
