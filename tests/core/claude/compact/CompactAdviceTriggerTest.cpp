/*
 * Checks when new compaction advice is generated and when the trigger holds back, together with
 * the reason given. A baseline set of inputs is built with an earlier advice in it, each table row
 * alters a few fields, and the decision is compared with the expected one. Many rows break several
 * conditions at once, because the order of the tests inside the trigger is what they pin.
 */
#include <gtest/gtest.h>

#include "core/claude/ClaudeTestEvents.hpp"
#include "core/claude/compact/CompactAdviceTrigger.hpp"

namespace morvane::compact_advice_trigger_test {
namespace {

using Trigger = CompactAdviceTrigger;
using Hold = Trigger::Hold;
using Reason = Trigger::Reason;
using Decision = Trigger::Decision;
using U = CompactUrgency;

constexpr double T0 = 1'750'000'000;

// Creates an advice that was generated the given number of seconds before T0. Its 150000 tokens
// are the starting point for the drift figures in the table below.
CompactAdvice previousAdvice(double ageSeconds, U urgency = U::suggested)
{
    CompactAdvice advice;
    advice.sessionID = {"s"};
    advice.urgency = urgency;
    advice.generatedAt = test::at(T0 - ageSeconds);
    advice.basedOnTokens = 150000;
    advice.contextWindowSize = 200000;
    advice.manifestHash = "old";
    return advice;
}

// Permitted, idle, not ended; a previous advice 300 seconds old with another hash.
Trigger::Inputs changed()
{
    // Urgency, tokens and window equal those of the previous advice, so a row that generates owes
    // it to the fields it changes itself.
    Trigger::Inputs in;
    in.now = test::at(T0);
    in.previous = previousAdvice(300);
    in.urgency = U::suggested;
    in.manifestHash = "new";
    in.contextTokens = 150000;
    in.contextWindowSize = 200000;
    in.isPermitted = true;
    return in;
}

TEST(CompactAdviceTrigger, DecidesByTheFirstTestThatApplies)
{
    struct Case {
        const char *name;
        std::function<void(Trigger::Inputs &)> change;
        Decision expected;
    };
    // The spacing is 120 seconds, so an advice 119.5 seconds old leaves 0.5 to wait, and this
    // holds even for a changed urgency. Drift is the token difference over the current window:
    // 24000 of 200000 is 0.12 and does not suffice, while 25000 gives 0.125 and does. With the
    // window at 100000 the same 25000 gives 0.25. Below that limit, four new files still hold and
    // five generate. An unchanged hash stops the compaction, drift and file tests, but not a
    // change of urgency.
    const std::vector<Case> cases{
        {"no pressure beats everything",
         [](auto &in) {
             in.urgency = U::none;
             in.isPermitted = false;
             in.isGenerating = true;
         },
         Decision::hold(Hold::noPressure())},
        {"not permitted", [](auto &in) { in.isPermitted = false; },
         Decision::hold(Hold::notPermitted())},
        {"generating before ended",
         [](auto &in) {
             in.isGenerating = true;
             in.sessionHasEnded = true;
         },
         Decision::hold(Hold::alreadyGenerating())},
        {"ended", [](auto &in) { in.sessionHasEnded = true; },
         Decision::hold(Hold::sessionEnded())},
        {"first advice whatever else",
         [](auto &in) {
             in.previous.reset();
             in.manifestHash = "";
             in.contextWindowSize = 0;
         },
         Decision::generate(Reason::firstAdvice())},
        {"119.5 seconds old", [](auto &in) { in.previous = previousAdvice(119.5); },
         Decision::hold(Hold::tooSoon(0.5))},
        {"urgency change waits for the spacing",
         [](auto &in) {
             in.previous = previousAdvice(60);
             in.urgency = U::imminent;
         },
         Decision::hold(Hold::tooSoon(60))},
        {"urgency change with the same hash",
         [](auto &in) {
             in.urgency = U::advised;
             in.manifestHash = "old";
         },
         Decision::generate(Reason::urgencyChanged(U::suggested, U::advised))},
        {"same hash hides compactions and files",
         [](auto &in) {
             in.manifestHash = "old";
             in.compactionsSincePrevious = 10;
             in.newFilesSincePrevious = 50;
             in.contextTokens = 0;
         },
         Decision::hold(Hold::unchanged())},
        {"compacted", [](auto &in) { in.compactionsSincePrevious = 1; },
         Decision::generate(Reason::compacted())},
        {"drift of exactly 0.12 is not enough",
         [](auto &in) {
             in.contextTokens = 174000;
             in.newFilesSincePrevious = 4;
         },
         Decision::hold(Hold::unchanged())},
        {"then five new files decide",
         [](auto &in) {
             in.contextTokens = 174000;
             in.newFilesSincePrevious = 5;
         },
         Decision::generate(Reason::newFiles(5))},
        {"drift down counts too", [](auto &in) { in.contextTokens = 125000; },
         Decision::generate(Reason::contextDrift(0.125))},
        {"drift against the current window",
         [](auto &in) {
             in.contextTokens = 175000;
             in.contextWindowSize = 100000;
         },
         Decision::generate(Reason::contextDrift(0.25))},
        {"window 0 skips the drift",
         [](auto &in) {
             in.contextTokens = 0;
             in.contextWindowSize = 0;
         },
         Decision::hold(Hold::unchanged())},
    };
    for (const auto &c : cases) {
        // A fresh baseline for each row keeps the changes of one case from leaking into the next.
        auto in = changed();
        c.change(in);
        EXPECT_EQ(Trigger::decide(in), c.expected) << c.name;
    }
}

TEST(CompactAdviceTrigger, ExactlyOneHundredTwentySecondsGoesOn)
{
    // The limit itself already counts as old enough. The unchanged hash makes the trigger hold for
    // a later reason, and getting "unchanged" instead of "too soon" proves that the spacing test
    // was passed.
    auto in = changed();
    in.previous = previousAdvice(120);
    in.manifestHash = "old";
    EXPECT_EQ(Trigger::decide(in), Decision::hold(Hold::unchanged()));
}

} // namespace
} // namespace morvane::compact_advice_trigger_test
