#pragma once

namespace morvane {

// The switches of one terminal clean-up and the shortest line that may be joined with
// the next one.
struct TerminalCleanupOptions {
    bool stripANSIEscapes = false;
    bool stripPromptPrefixes = false;
    bool stripStatusMarkers = false;
    bool unwrapHardWrappedLines = false;
    bool collapseRepeatedWhitespace = false;
    int wrapColumnThreshold = 72;

    // Every switch set to `enabled`, with the usual threshold of 72.
    static constexpr TerminalCleanupOptions allSwitches(bool enabled)
    {
        return {enabled, enabled, enabled, enabled, enabled, 72};
    }

    bool operator==(const TerminalCleanupOptions &) const = default;
};

} // namespace morvane
