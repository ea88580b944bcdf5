#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/clipboard/CapturePolicy.hpp"
#include "core/clipboard/ClipCapture.hpp"
#include "core/clipboard/SensitiveContentDetector.hpp"
#include "core/parsing/ContentFormat.hpp"
#include "core/parsing/TerminalCleanupOptions.hpp"
#include "core/shared/Date.hpp"
#include "core/shared/Uuid.hpp"

namespace morvane {

// How long a copy stays on offer.
struct PendingCaptureLifetime {
    enum class Case { seconds, untilDismissed };
    Case kind = Case::untilDismissed;
    double value = 0; // seconds only

    static PendingCaptureLifetime seconds(double s) { return {Case::seconds, s}; }
    static PendingCaptureLifetime untilDismissed() { return {Case::untilDismissed, 0}; }

    bool operator==(const PendingCaptureLifetime &other) const
    {
        return kind == other.kind && (kind == Case::untilDismissed || value == other.value);
    }
};

// One copy on offer, with what the prompt shows of it.
struct PendingCapture {
    Uuid id;
    ClipCapture capture;
    std::string title;
    std::string preview;
    ContentFormat format = ContentFormat::plainText;
    std::int64_t characterCount = 0;
    std::int64_t lineCount = 0;
    std::optional<SensitiveReason> sensitiveReason;
    Date offeredAt;
    std::int64_t supersededCount = 0;

    bool operator==(const PendingCapture &) const = default;

    // The offer for a capture: classified on the raw text, titled and previewed from the
    // text cleaned as the clip factory would clean it for that format.
    static PendingCapture make(const ClipCapture &capture, const TerminalCleanupOptions &cleanup,
                               std::int64_t supersededCount);
    // The same, with the sensitive-content verdict taken from `verdict` when reached.
    static PendingCapture make(const ClipCapture &capture, const TerminalCleanupOptions &cleanup,
                               std::int64_t supersededCount, SensitiveVerdict &verdict);

    // The share of the lifetime left at `now`, clamped to 0…1; absent for an offer that
    // stays until dismissed (or a lifetime of no seconds).
    static std::optional<double> remainingFraction(const PendingCaptureLifetime &lifetime,
                                                   Date offeredAt, Date now);
};

} // namespace morvane
