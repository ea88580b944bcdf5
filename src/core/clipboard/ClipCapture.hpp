#pragma once

#include <optional>
#include <string>

#include "core/shared/Date.hpp"

namespace morvane {

// One copy on its way to becoming a clip: the text as read, where it came from, when,
// and the marks its source or the program put on it.
struct ClipCapture {
    std::string rawText; // never trimmed or cleaned here
    std::optional<std::string> sourceApplicationName;
    std::optional<std::string> sourceBundleIdentifier;
    Date capturedAt;
    bool concealedByApp = false;
    bool transient = false;
    bool cameFromClaudeCode = false;
    bool completedFromResponseFile = false;

    bool operator==(const ClipCapture &) const = default;
};

} // namespace morvane
