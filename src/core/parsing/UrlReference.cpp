/*
 * Splits a URI reference into scheme, host and path, giving up at the first part that holds a
 * character its place does not allow. The parser narrows one view in a fixed order: scheme off the
 * front, fragment and then query off the back, then the authority, and what remains is the path.
 * Parts are cut and checked in raw form before decoding, so an escaped separator never splits
 * anything. Query and fragment are checked but survive only within the whole text.
 */
#include "core/parsing/UrlReference.hpp"

#include "core/text/Text.hpp"

namespace morvane {
namespace {

bool isAlpha(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isHex(char c)
{
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool isUnreserved(char c)
{
    return isAlpha(c) || isDigit(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

bool isSubDelimiter(char c)
{
    return std::string_view("!$&'()*+,;=").find(c) != std::string_view::npos;
}

// True when every character of the component is allowed: unreserved, sub-delimiters, the
// extra characters given, a well-formed percent escape, or any non-ASCII byte.
bool isValidComponent(std::string_view component, std::string_view extra)
{
    for (std::size_t i = 0; i < component.size(); ++i) {
        const char c = component[i];
        // Where char is signed, a byte such as 0xC3 is negative and would fail this comparison
        // without the cast.
        if (static_cast<unsigned char>(c) >= 0x80 || isUnreserved(c) || isSubDelimiter(c) ||
            extra.find(c) != std::string_view::npos) {
            continue;
        }
        if (c == '%' && i + 2 < component.size() && isHex(component[i + 1]) &&
            isHex(component[i + 2])) {
            // Skips the two digits; the loop's own step then passes the "%" position: from 0,
            // "%41" sets i to 2, then 3.
            i += 2;
            continue;
        }
        return false;
    }
    return true;
}

// Expects a character that isHex accepted, since the last line takes anything else for A to F.
int hexValue(char c)
{
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return c - 'A' + 10;
}

// Percent-decoded text; the text as written when the escapes do not form UTF-8.
std::string percentDecoded(std::string_view part)
{
    if (part.find('%') == std::string_view::npos) {
        return std::string(part);
    }
    std::string out;
    out.reserve(part.size());
    for (std::size_t i = 0; i < part.size(); ++i) {
        if (part[i] == '%' && i + 2 < part.size() && isHex(part[i + 1]) && isHex(part[i + 2])) {
            // "%2F" gives 2 * 16 + 15 = 47, a slash.
            out.push_back(static_cast<char>(hexValue(part[i + 1]) * 16 + hexValue(part[i + 2])));
            i += 2;
        } else {
            out.push_back(part[i]);
        }
    }
    // The fallback is all or nothing: one bad sequence, such as a lone "%FF", leaves the part's
    // valid escapes undecoded too.
    return text::isValidUtf8(out) ? out : std::string(part);
}

bool isValidScheme(std::string_view scheme)
{
    if (scheme.empty() || !isAlpha(scheme.front())) {
        return false;
    }
    for (const char c : scheme) {
        if (!isAlpha(c) && !isDigit(c) && c != '+' && c != '-' && c != '.') {
            return false;
        }
    }
    return true;
}

// Validates an authority and gives its host (empty when the authority names none).
std::optional<std::string_view> hostOfAuthority(std::string_view authority)
{
    // Splitting at the last "@" leaves an earlier one in the user info, where it is not allowed,
    // so "a@b@c" fails.
    const auto at = authority.rfind('@');
    if (at != std::string_view::npos) {
        if (!isValidComponent(authority.substr(0, at), ":")) {
            return std::nullopt;
        }
        authority.remove_prefix(at + 1);
    }
    std::string_view host;
    std::string_view rest;
    // A bracketed host holds colons that must not be taken for the port's: "[::1]:80" gives host
    // "::1" and rest ":80".
    if (authority.starts_with('[')) {
        const auto close = authority.find(']');
        if (close == std::string_view::npos) {
            return std::nullopt;
        }
        host = authority.substr(1, close - 1);
        if (host.empty() || !isValidComponent(host, ":")) {
            return std::nullopt;
        }
        rest = authority.substr(close + 1);
    } else {
        const auto colon = authority.find(':');
        host = authority.substr(0, colon);
        rest = colon == std::string_view::npos ? std::string_view() : authority.substr(colon);
        if (!isValidComponent(host, "")) {
            return std::nullopt;
        }
    }
    if (!rest.empty()) {
        if (rest.front() != ':') {
            return std::nullopt;
        }
        // No digits at all is accepted, so "host:" passes.
        for (const char c : rest.substr(1)) {
            if (!isDigit(c)) {
                return std::nullopt;
            }
        }
    }
    return host;
}

} // namespace

std::optional<UrlReference> UrlReference::parse(std::string_view input)
{
    if (input.empty()) {
        return std::nullopt;
    }
    UrlReference url;
    url.text = std::string(input);
    std::string_view rest = input;

    // A colon counts as the scheme's end only when it comes before any "/", "?" or "#": "a/b:c"
    // has no scheme.
    const auto schemeEnd = rest.find_first_of(":/?#");
    if (schemeEnd != std::string_view::npos && rest[schemeEnd] == ':') {
        const auto scheme = rest.substr(0, schemeEnd);
        if (!isValidScheme(scheme)) {
            return std::nullopt; // a relative path may not have ":" in its first segment
        }
        url.scheme = std::string(scheme);
        rest.remove_prefix(schemeEnd + 1);
    }

    // The fragment goes first because it may contain "?": in "a#b?c" there is no query.
    const auto fragmentStart = rest.find('#');
    if (fragmentStart != std::string_view::npos) {
        if (!isValidComponent(rest.substr(fragmentStart + 1), ":@/?")) {
            return std::nullopt;
        }
        rest = rest.substr(0, fragmentStart);
    }
    const auto queryStart = rest.find('?');
    if (queryStart != std::string_view::npos) {
        if (!isValidComponent(rest.substr(queryStart + 1), ":@/?")) {
            return std::nullopt;
        }
        rest = rest.substr(0, queryStart);
    }

    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        // Looking for "/" alone is enough, as query and fragment are already cut off.
        const auto authorityEnd = rest.find('/');
        const auto host = hostOfAuthority(rest.substr(0, authorityEnd));
        if (!host) {
            return std::nullopt;
        }
        if (!host->empty()) {
            url.host = percentDecoded(*host);
        }
        rest =
            authorityEnd == std::string_view::npos ? std::string_view() : rest.substr(authorityEnd);
    }
    if (!isValidComponent(rest, ":@/")) {
        return std::nullopt;
    }
    url.path = percentDecoded(rest);
    return url;
}

} // namespace morvane
