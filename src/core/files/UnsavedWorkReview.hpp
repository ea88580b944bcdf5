#pragma once

// The test for files with unsaved work before a quit or close, and the outcomes of
// asking the user about them.

#include <vector>

#include "core/files/TextFile.hpp"

namespace morvane::UnsavedWorkReview {

// The outcome of reviewing before a quit or close.
enum class Verdict {
    proceed, // every edited file was saved or its edits discarded
    cancel,  // the user cancelled, or a save failed: nothing is closed
};

// The user's reply for one file.
enum class Answer {
    save,
    discard,
    cancel,
};

// The files whose buffer differs from their saved buffer, in the given order.
std::vector<TextFile> filesNeedingReview(const std::vector<TextFile> &files);

} // namespace morvane::UnsavedWorkReview
