#pragma once

#include <string>
#include <string_view>

#include "core/claude/domain/ClaudeEvent.hpp"

// Masks secrets in the free text of session events before they are kept: private-key
// blocks, authorisation headers, credentials assigned as NAME=value, passwords inside
// connection URLs, vendor access tokens and JSON Web Tokens. Nothing is reported or
// counted; only the text changes.
namespace morvane::SensitiveRedactor {

// What every secret is replaced by.
inline constexpr std::string_view mask = "\u00ABredacted:token\u00BB";

// The text with its secrets masked. Lines end at LF, CR LF or CR, and each keeps its own
// ending.
std::string redact(std::string_view text);

// The event with its label, command and error message redacted; an event about an
// environment file loses all three (the label emptied).
ClaudeEvent redact(ClaudeEvent event);

// Whether the path's last component names an environment file: ".env", ".envrc",
// ".env.<anything>" or "<anything>.env" (case-sensitive).
bool isEnvironmentFile(std::string_view path);

// Whether one word is a vendor access token (a documented prefix and at least 16
// characters) or has the shape of a JSON Web Token.
bool looksLikeSecret(std::string_view word);

} // namespace morvane::SensitiveRedactor
