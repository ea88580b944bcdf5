/*
 * Picks out the files with unsaved edits as full copies, so later changes to the originals do not
 * show in the result.
 */
#include "core/files/UnsavedWorkReview.hpp"

namespace morvane::UnsavedWorkReview {

std::vector<TextFile> filesNeedingReview(const std::vector<TextFile> &files)
{
    std::vector<TextFile> needing;
    for (const auto &file : files) {
        if (file.hasUnsavedEdits()) {
            needing.push_back(file);
        }
    }
    return needing;
}

} // namespace morvane::UnsavedWorkReview
