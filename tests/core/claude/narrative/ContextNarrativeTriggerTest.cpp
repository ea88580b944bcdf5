/*
 * Checks when `decide` starts a new narrative and which reason it gives for holding back. Each
 * case takes a baseline input, changes the few fields it is about and compares the decision. The
 * cases show that the holds for permission, an ended session, spacing and an unchanged manifest
 * outweigh a user request. Past those, something must still prompt a new version: a request, a
 * compaction, enough growth of the context, or new files together with a finished turn.
 */
#include "core/claude/narrative/ContextNarrativeTrigger.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/claude/ClaudeTestEvents.hpp"

namespace context_narrative_trigger_test {

using namespace morvane;
using namespace morvane::ContextNarrativeTrigger;
using morvane::test::at;

namespace {

constexpr double T = 1'750'000'000.0;

// A session with a narrative written 200 seconds ago from 500 of 1000 tokens, changed since.
Inputs narrated()
{
    // On its own this input leads to "unchanged": the 120 s interval is over and the hash differs,
    // but nothing prompts a new narrative. A case can thus add one prompt and see its effect
    // alone.
    Inputs in;
    in.now = at(T + 200);
    in.previous = Previous{at(T), "old", 500};
    in.manifestHash = "new";
    in.contextTokens = 500;
    in.contextWindowSize = 1000;
    in.hasMaterial = true;
    in.isPermitted = true;
    return in;
}

Inputs first()
{
    Inputs in = narrated();
    // Only the previous narrative is removed, so the remaining fields match the baseline.
    in.previous.reset();
    return in;
}

Decision held(Hold reason)
{
    return Decision::hold(reason);
}

const Decision generate = Decision::generate();

struct Case {
    std::string name;
    Inputs inputs;
    Decision expected;
};

} // namespace

TEST(ContextNarrativeTrigger, RulesApplyInOrder)
{
    std::vector<Case> cases;
    // `in` is taken by value, so a block can go on changing its input after adding a case without
    // altering the stored one.
    auto add = [&](std::string name, Inputs in, Decision expected) {
        cases.push_back({std::move(name), std::move(in), expected});
    };
    {
        Inputs in = first();
        in.isPermitted = false;
        in.isGenerating = true;
        add("not permitted beats generating", in, held(Hold::notPermitted()));
    }
    {
        Inputs in = narrated();
        in.isGenerating = true;
        add("generating", in, held(Hold::alreadyGenerating()));
    }
    {
        Inputs in = first();
        in.hasMaterial = false;
        add("nothing to narrate", in, held(Hold::nothingToNarrate()));
    }
    {
        Inputs in = first();
        // An ended session still gets its first narrative; only one that already has a narrative
        // is held.
        in.sessionHasEnded = true;
        add("first narrative of an ended session", in, generate);
    }
    {
        Inputs in = narrated();
        in.sessionHasEnded = true;
        in.userRequested = true;
        add("ended and narrated beats a request", in, held(Hold::endedAndNarrated()));
    }
    {
        Inputs in = narrated();
        // 30 of the 120 seconds have passed, so 90 remain, and a user request does not shorten the
        // wait.
        in.now = at(T + 30);
        in.userRequested = true;
        add("too soon", in, held(Hold::tooSoon(90)));
    }
    {
        Inputs in = narrated();
        // The interval is inclusive: at exactly 120 s the spacing check lets go, and the single
        // compaction is then enough to generate.
        in.now = at(T + 120);
        in.compactionsSincePrevious = 1;
        add("exactly the interval passes", in, generate);
    }
    {
        Inputs in = narrated();
        // With an equal hash there is nothing new to tell, so even a request is held.
        in.manifestHash = "old";
        in.userRequested = true;
        add("same hash", in, held(Hold::unchanged()));
    }
    {
        Inputs in = narrated();
        in.userRequested = true;
        add("user request", in, generate);
    }
    {
        Inputs in = narrated();
        // Growth is measured against the whole window: (620 - 500) / 1000 is exactly the 0.12
        // threshold and passes, while 619 in the next case gives 0.119 and does not.
        in.contextTokens = 620;
        add("growth of 0.12", in, generate);
    }
    {
        Inputs in = narrated();
        in.contextTokens = 619;
        add("growth below 0.12", in, held(Hold::unchanged()));
    }
    {
        Inputs in = narrated();
        in.contextTokens = 100;
        // With no known window size the growth share cannot be computed, so that check is skipped
        // and no other prompt is left.
        in.contextWindowSize = 0;
        add("window of 0 skips growth", in, held(Hold::unchanged()));
    }
    {
        Inputs in = narrated();
        // Both conditions are needed together: five new files and a finished turn. Four files, or
        // five in the middle of a turn, are held.
        in.sawTurnEndSincePrevious = true;
        in.newFilesSincePrevious = 5;
        add("turn end with five new files", in, generate);
        in.newFilesSincePrevious = 4;
        add("turn end with four new files", in, held(Hold::unchanged()));
        in.newFilesSincePrevious = 5;
        in.sawTurnEndSincePrevious = false;
        add("five new files without a turn end", in, held(Hold::unchanged()));
    }
    for (const auto &c : cases) {
        EXPECT_EQ(decide(c.inputs), c.expected) << c.name;
    }
}

TEST(ContextNarrativeTrigger, EveryAttemptIsSpacedAndABackwardClockNeverLengthensTheWait)
{
    std::vector<Case> cases;
    {
        Inputs in = first();
        // With no narrative yet, the failed attempt alone sets the spacing: 30 s have passed and
        // 90 remain. Moving it back to T + 80 makes the gap exactly 120 s, which passes.
        in.lastAttemptAt = at(T + 170);
        cases.push_back({"failed first attempt 30 s ago", in, held(Hold::tooSoon(90))});
        in.lastAttemptAt = at(T + 80);
        cases.push_back({"failed first attempt 120 s ago", in, generate});
    }
    {
        Inputs in = narrated();
        in.userRequested = true;
        // The attempt is more recent than the narrative and therefore counts: T + 200 is 50 s
        // after it, leaving 70 s, although the narrative itself is 200 s old.
        in.lastAttemptAt = at(T + 150);
        cases.push_back({"failed retry after a narrative", in, held(Hold::tooSoon(70))});
        // This attempt lies 190 s back, so the interval is over and the request goes through.
        in.lastAttemptAt = at(T + 10);
        cases.push_back({"older attempt than the narrative", in, generate});
    }
    {
        Inputs in = narrated();
        // The elapsed time is -3600 s here. Subtracting it from 120 would give a wait of 3720 s,
        // so the wait is capped at the full interval of 120 s.
        in.now = at(T - 3600);
        cases.push_back({"clock stepped back an hour", in, held(Hold::tooSoon(120))});
        Inputs f = first();
        f.now = at(T);
        // The same cap applies to an attempt stamped in the future; otherwise one bad stamp could
        // block narratives for a day.
        f.lastAttemptAt = at(T + 86400);
        cases.push_back({"attempt stamped a day ahead", f, held(Hold::tooSoon(120))});
    }
    for (const auto &c : cases) {
        EXPECT_EQ(decide(c.inputs), c.expected) << c.name;
    }
}

} // namespace context_narrative_trigger_test
