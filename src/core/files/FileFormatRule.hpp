#pragma once

// What marks a file as Markdown before its content is looked at.

#include <set>
#include <string>
#include <string_view>

namespace morvane::FileFormatRule {

// Content types (MIME types on this platform) that mean Markdown.
const std::set<std::string, std::less<>> &markdownTypeIdentifiers();
// Path extensions, lower-case, that mean Markdown.
const std::set<std::string, std::less<>> &markdownExtensions();

} // namespace morvane::FileFormatRule
