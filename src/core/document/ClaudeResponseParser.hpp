#pragma once

#include <string_view>

#include "core/document/ClaudeDocument.hpp"

namespace morvane::ClaudeResponseParser {

// The document a Markdown text describes. An empty or blank text gives the empty
// document. Never fails; safe on any thread.
ClaudeDocument parse(std::string_view markdown);

} // namespace morvane::ClaudeResponseParser
