#pragma once

// What the capture prompt's card says about the copy on offer: the header counter, the
// title and preview, the chips, the completion note, the warning, the Keep hint and the
// lifetime bar. The card lays this out and computes nothing of its own.

#include <optional>
#include <vector>

#include <QString>

#include "core/clipboard/PendingCapture.hpp"
#include "core/clipboard/SensitiveContentDetector.hpp"

namespace morvane {

struct CapturePromptChip {
    std::optional<QString> symbol;
    QString text;
    bool operator==(const CapturePromptChip &) const = default;
};

struct CapturePromptContent {
    static constexpr const char *question = "Keep this copy?";
    static constexpr const char *skippedToolTip =
        "Copies made while this prompt was waiting, which were not kept";
    static constexpr const char *completionNote =
        "Completed from Claude Code's response file — the terminal's copy was shorter.";
    static constexpr const char *completionSymbol = "arrow.down.doc";
    static constexpr const char *warningSymbol = "eye.slash";
    static constexpr const char *sourceSymbol = "app.dashed";
    static constexpr const char *dismissTitle = "Dismiss";
    static constexpr const char *keepTitle = "Keep";
    static constexpr const char *keepGlyphs = "⌘⇧K";

    // "2 skipped"; absent when nothing was skipped.
    std::optional<QString> skipped;
    QString title;
    // Empty: no preview line.
    QString preview;
    std::vector<CapturePromptChip> chips;
    bool showsCompletionNote = false;
    std::optional<QString> warning;
    // The global hot key that keeps the offer, as the desktop names it.
    QString keepHint;
    // The share of the lifetime left; absent: no bar.
    std::optional<double> remaining;

    bool operator==(const CapturePromptContent &) const = default;

    // A sensitive offer shows neither its text nor a preview of it: the card floats above
    // every window, where anyone looking at the screen (or a screen share) would read it.
    static CapturePromptContent make(const PendingCapture &pending,
                                     std::optional<double> remaining);
    static QString warningText(SensitiveReason reason);
};

} // namespace morvane
