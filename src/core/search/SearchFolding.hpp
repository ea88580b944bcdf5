#pragma once

#include <string>
#include <string_view>

// The one text folding of search: the library's index, its queries and the command
// palette's matching all pass their texts through it, so that they compare alike.
namespace morvane::SearchFolding {

// Lower-cased, canonically composed, and stripped of Hebrew points and cantillation
// marks (the non-spacing marks of U+0591–U+05C7), so that unpointed queries find
// pointed text. Pure; never fails.
std::string fold(std::string_view text);

} // namespace morvane::SearchFolding
