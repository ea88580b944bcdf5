#pragma once

// The library panel's own texts: the header, the search field's placeholder, the two empty
// states and the note under the open files when no clip is listed.

#include <cstddef>
#include <string>
#include <string_view>

namespace morvane::LibraryPanelText {

inline constexpr std::string_view eyebrow = "LOCAL LIBRARY";
inline constexpr std::string_view title = "Paste history";
inline constexpr std::string_view clearSearchHelp = "Clear the search";

// The number of clips listed, as a plain decimal integer; open files are never counted.
inline std::string count(std::size_t clips)
{
    return std::to_string(clips);
}

inline std::string_view searchPlaceholder(bool filesOpen)
{
    return filesOpen ? "Search clips" : "Search history";
}

struct EmptyState {
    std::string_view symbol;
    std::string_view title;
    std::string_view message;
};

// Shown instead of the list when nothing is listed; a query of blanks counts as a query.
inline EmptyState emptyState(std::string_view query)
{
    if (query.empty())
        return {"tray", "Nothing copied yet", "Copy something and it lands here."};
    return {"magnifyingglass", "No matches", "Try part of a path, a branch or a commit."};
}

// Under the open files when no clip is listed.
inline std::string_view noClipsNote(std::string_view query)
{
    return query.empty() ? "Nothing copied yet." : "No clips match.";
}

} // namespace morvane::LibraryPanelText
