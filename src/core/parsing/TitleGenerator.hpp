#pragma once

#include <string>
#include <string_view>

#include "core/parsing/ContentFormat.hpp"

namespace morvane {

// A clip's one-line title and preview, preferring what a developer recognises: a
// heading, the file a snippet or diff belongs to, a branch or commit near the top, a
// JSON object's keys, a link's host, and otherwise the first sentence.
namespace TitleGenerator {

// At most 72 characters and "…", except a link title, which is never shortened;
// "Empty" when the text has no meaningful line.
std::string title(std::string_view text, ContentFormat format);
// At most 140 characters of the second meaningful line (the first when there is only
// one); empty when there is none.
std::string preview(std::string_view text);
// The text without Markdown's leading block markers and inline markers.
std::string stripInlineMarkup(std::string_view text);

} // namespace TitleGenerator
} // namespace morvane
