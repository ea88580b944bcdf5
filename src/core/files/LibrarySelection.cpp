/*
 * Merges the ids of open files and clips into one list, tagging each with its kind: two files and
 * three clips give five entries, clips starting at index 2.
 */
#include "core/files/LibrarySelection.hpp"

namespace morvane::LibrarySelectionRule {

std::vector<LibrarySelection> combined(const std::vector<Uuid> &files,
                                       const std::vector<Uuid> &clips)
{
    std::vector<LibrarySelection> selections;
    selections.reserve(files.size() + clips.size());
    for (const auto &id : files) {
        selections.push_back(LibrarySelection::file(id));
    }
    for (const auto &id : clips) {
        selections.push_back(LibrarySelection::clip(id));
    }
    return selections;
}

} // namespace morvane::LibrarySelectionRule
