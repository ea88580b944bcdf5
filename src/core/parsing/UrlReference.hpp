#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace morvane {

// One URI reference (RFC 3986), split into the parts the link rules read. Characters
// outside ASCII are accepted where the grammar allows text (as in an IRI); ASCII
// characters the grammar forbids, stray "%" signs and bad ports make it fail.
struct UrlReference {
    std::optional<std::string> scheme; // as written
    std::optional<std::string> host;   // percent-decoded; absent when missing or empty
    std::string path;                  // percent-decoded
    std::string text;                  // the whole reference as given

    static std::optional<UrlReference> parse(std::string_view text);
};

} // namespace morvane
