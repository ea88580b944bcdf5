/*
 * Supplies the wording as plain strings, of which only the question depends on input.
 */
#pragma once

// The question asked before the whole library is deleted.

#include <cstddef>
#include <string>

namespace morvane::ClearLibraryQuestion {

inline std::string title()
{
    return "Clear Library";
}

inline std::string question(std::size_t clipCount)
{
    // One clip gets the singular; other counts, 0 included, take the plural, so 3 gives "Delete
    // all 3 clips in the library?".
    return clipCount == 1 ? "Delete the 1 clip in the library?"
                          : "Delete all " + std::to_string(clipCount) + " clips in the library?";
}

inline std::string detail()
{
    return "Favourites are deleted too. Your collections stay. This cannot be undone.";
}

inline std::string confirmTitle()
{
    return "Delete All Clips";
}

} // namespace morvane::ClearLibraryQuestion
