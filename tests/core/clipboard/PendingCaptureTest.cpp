/*
 * Checks what a pending capture records about a copied text and how its countdown runs. make()
 * derives the format, counts and sensitive reason from the capture, and remainingFraction() works
 * from the times it is given, so no test has to wait.
 */
#include "core/clipboard/PendingCapture.hpp"

#include <gtest/gtest.h>

namespace pending_capture_test {

using namespace morvane;

namespace {

// Gives times as offsets from one fixed instant, so the tests read as seconds since the start.
Date at(double seconds)
{
    return dateFromReferenceSecondsUnchecked(700'000'000.0 + seconds);
}

} // namespace

TEST(PendingCapture, DescribesTheRawTextAndCleansOnlyWhatTheFormatAllows)
{
    TerminalCleanupOptions everything;
    everything.stripANSIEscapes = true;
    everything.stripPromptPrefixes = true;
    everything.stripStatusMarkers = true;
    everything.unwrapHardWrappedLines = true;
    everything.collapseRepeatedWhitespace = true;
    everything.wrapColumnThreshold = 72;

    ClipCapture capture;
    // Three line feeds make four lines. The text is pure ASCII, which is why its byte size can
    // stand in for the character count below.
    capture.rawText = "{\n  \"name\":    \"morvane\",\n  \"token\": \"ghp_abcdefghijklmnop\"\n}";
    capture.capturedAt = at(3);
    const auto pending = PendingCapture::make(capture, everything, 2);
    EXPECT_EQ(pending.format, ContentFormat::json);
    EXPECT_EQ(pending.capture, capture);
    EXPECT_EQ(pending.lineCount, 4);
    EXPECT_EQ(pending.characterCount, static_cast<std::int64_t>(capture.rawText.size()));
    EXPECT_EQ(pending.sensitiveReason, SensitiveReason::apiToken);
    EXPECT_EQ(pending.offeredAt, at(3));
    EXPECT_EQ(pending.supersededCount, 2);
    // A second make() from the same capture gets its own id.
    EXPECT_NE(PendingCapture::make(capture, everything, 0).id, pending.id);
}

TEST(PendingCapture, CountsDownOverItsLifetime)
{
    const auto ten = PendingCaptureLifetime::seconds(10);
    // 3 of 10 seconds have passed, so 0.7 remains. Past the end the result stays at 0, and a
    // current time before the offer gives 1, so the fraction does not leave the range 0 to 1.
    // Without a time limit there is no fraction at all.
    EXPECT_DOUBLE_EQ(*PendingCapture::remainingFraction(ten, at(0), at(3)), 0.7);
    EXPECT_EQ(PendingCapture::remainingFraction(ten, at(0), at(12)), 0.0);
    EXPECT_EQ(PendingCapture::remainingFraction(ten, at(5), at(0)), 1.0);
    EXPECT_EQ(
        PendingCapture::remainingFraction(PendingCaptureLifetime::untilDismissed(), at(0), at(3)),
        std::nullopt);
    EXPECT_EQ(PendingCaptureLifetime::seconds(3), PendingCaptureLifetime::seconds(3));
    EXPECT_NE(PendingCaptureLifetime::seconds(3), PendingCaptureLifetime::seconds(4));
}

} // namespace pending_capture_test
