/*
 * Drives the capture controller through offers, answers and ticks, and compares the callbacks it
 * fires with an expected log. The fixture owns the clock as a plain value, so a test moves time by
 * assignment and then calls tick to let an offer expire. The three callbacks append to one shared
 * list, which is how their relative order is checked.
 */
#include "app/clipboard/PendingCaptureController.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace pending_capture_controller_test {

using namespace morvane;

namespace {

Date at(double seconds)
{
    return dateFromReferenceSecondsUnchecked(700'000'000.0 + seconds);
}

ClipCapture capture(std::string text, double seconds)
{
    ClipCapture c;
    c.rawText = std::move(text);
    c.capturedAt = at(seconds);
    return c;
}

// The lambdas capture this, so a copied or moved fixture would leave them pointing at the old
// object. Member order matters too: now is initialised before the controller whose clock reads it,
// and the callbacks are set in the constructor body, once events exists.
struct Offers {
    explicit Offers(PendingCaptureLifetime lifetime)
        : controller(lifetime, TerminalCleanupOptions{}, nullptr, [this] { return now; })
    {
        controller.onPresent = [this](const PendingCapture &p) {
            events.push_back("present " + p.capture.rawText);
        };
        controller.onResolve = [this] { events.push_back("resolve"); };
        controller.onAccept = [this](const PendingCapture &p) {
            events.push_back("accept " + p.capture.rawText);
        };
    }

    Date now = at(0);
    PendingCaptureController controller;
    std::vector<std::string> events;
};

} // namespace

TEST(PendingCaptureController, ANewerCopyReplacesTheOfferWithoutResolvingIt)
{
    Offers o(PendingCaptureLifetime::untilDismissed());
    o.controller.offer(capture("A", 0), at(0));
    o.controller.offer(capture("B", 0), at(0));
    // A newer offer carries the running count forward: B replaces one offer, C then stands for
    // two.
    EXPECT_EQ(o.controller.pending()->supersededCount, 1);
    o.controller.offer(capture("C", 0), at(0));
    EXPECT_EQ(o.controller.pending()->supersededCount, 2);
    EXPECT_EQ(o.controller.remainingFraction(), std::nullopt);
    o.controller.accept();
    EXPECT_EQ(o.controller.pending(), std::nullopt);
    // With nothing pending, this accept and the dismiss after it leave no entry in the log.
    o.controller.accept();
    o.controller.dismiss();
    o.controller.offer(capture("D", 0), at(0));
    EXPECT_EQ(o.controller.pending()->supersededCount, 0);
    o.controller.dismiss();
    // The replaced offers A and B leave no "resolve", and for C "resolve" comes before "accept C".
    EXPECT_EQ(o.events, (std::vector<std::string>{"present A", "present B", "present C", "resolve",
                                                  "accept C", "present D", "resolve"}));
}

TEST(PendingCaptureController, CountsDownFromTheMomentOfTheCopy)
{
    Offers o(PendingCaptureLifetime::seconds(10));
    o.now = at(3);
    o.controller.offer(capture("A", 0), o.now);
    // The copy was made at 0 and offered at 3, so (10 - 3) / 10 is left.
    EXPECT_DOUBLE_EQ(*o.controller.remainingFraction(), 0.7);
    o.now = at(9.75);
    o.controller.tick();
    EXPECT_NEAR(*o.controller.remainingFraction(), 0.025, 1e-6);
    // The end is inclusive: a tick at exactly 10 seconds already removes the offer.
    o.now = at(10);
    o.controller.tick();
    EXPECT_EQ(o.controller.pending(), std::nullopt);
    EXPECT_EQ(o.controller.remainingFraction(), std::nullopt);

    // A copy older than the lifetime starts at nothing and goes at the first tick.
    o.controller.offer(capture("B", -20), o.now);
    EXPECT_EQ(o.controller.remainingFraction(), 0.0);
    o.controller.tick();
    EXPECT_EQ(o.events, (std::vector<std::string>{"present A", "resolve", "present B", "resolve"}));

    // Switching to "until dismissed" stops the expiry of the offer showing.
    o.controller.offer(capture("C", 10), o.now);
    o.controller.setLifetime(PendingCaptureLifetime::untilDismissed());
    o.now = at(100);
    o.controller.tick();
    ASSERT_TRUE(o.controller.pending());
    EXPECT_EQ(o.controller.remainingFraction(), std::nullopt);
}

} // namespace pending_capture_controller_test
