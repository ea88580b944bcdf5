/*
 * Builds the offer shown for a capture and works out how much of its time is left. The format is
 * found first, because the cleanup options depend on it, and the cleaned text then feeds the title
 * and preview.
 */
#include "core/clipboard/PendingCapture.hpp"

#include <algorithm>

#include "core/clipboard/ClipboardItem.hpp"
#include "core/parsing/ClipFactory.hpp"
#include "core/parsing/ContentClassifier.hpp"
#include "core/parsing/TerminalTextNormalizer.hpp"
#include "core/parsing/TitleGenerator.hpp"
#include "core/text/Text.hpp"

namespace morvane {

PendingCapture PendingCapture::make(const ClipCapture &capture,
                                    const TerminalCleanupOptions &cleanup,
                                    std::int64_t supersededCount)
{
    // This verdict lives for one call only; a caller that wants to keep it passes its own to the
    // other overload.
    SensitiveVerdict verdict;
    return make(capture, cleanup, supersededCount, verdict);
}

PendingCapture PendingCapture::make(const ClipCapture &capture,
                                    const TerminalCleanupOptions &cleanup,
                                    std::int64_t supersededCount, SensitiveVerdict &verdict)
{
    const ClassificationHints hints{capture.sourceBundleIdentifier, capture.cameFromClaudeCode};
    const auto format = ContentClassifier::classify(capture.rawText, hints);
    const auto cleaned = TerminalTextNormalizer::normalize(
        capture.rawText, ClipFactory::maskedOptions(cleanup, format));

    PendingCapture pending;
    pending.id = Uuid::generate();
    pending.capture = capture;
    pending.title = TitleGenerator::title(cleaned, format);
    pending.preview = TitleGenerator::preview(cleaned);
    pending.format = format;
    // Both counts measure the raw text, so they can differ from what the cleaned preview shows.
    pending.characterCount = static_cast<std::int64_t>(text::graphemeCount(capture.rawText));
    pending.lineCount = static_cast<std::int64_t>(ClipboardItem::lineCount(capture.rawText));
    pending.sensitiveReason = verdict.of(capture);
    pending.offeredAt = capture.capturedAt;
    pending.supersededCount = supersededCount;
    return pending;
}

std::optional<double> PendingCapture::remainingFraction(const PendingCaptureLifetime &lifetime,
                                                        Date offeredAt, Date now)
{
    // Written as a negated test so that a NaN lifetime is turned away too, before the division.
    if (lifetime.kind != PendingCaptureLifetime::Case::seconds || !(lifetime.value > 0)) {
        return std::nullopt;
    }
    // With a lifetime of 10 seconds, 4 seconds gone gives 0.6; 12 gone gives -0.2, raised to 0. A
    // `now` before the offer would exceed 1 and is cut to 1.
    return std::clamp(1.0 - seconds(now - offeredAt) / lifetime.value, 0.0, 1.0);
}

} // namespace morvane
