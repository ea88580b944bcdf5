/*
 * Checks the values that tell one summary from the next. ClaudeSummaryFingerprint reduces a
 * session state to a few fields, and digest() hashes them joined by bars; a ClaudeSummary's id is
 * its session id, a bar and that digest. The tests spell out the joined text and hash it
 * themselves, so a change of field order, separator or mark for an absent value shows up here.
 * JSON round trips and the raw trigger values follow.
 */
#include "core/claude/summary/ClaudeSummary.hpp"
#include "core/claude/summary/ClaudeSummaryFingerprint.hpp"

#include <limits>

#include <gtest/gtest.h>

#include "core/claude/summary/SummaryStates.hpp"
#include "core/shared/ContentHash.hpp"

using namespace morvane;
using namespace morvane::test;

TEST(ClaudeSummaryFingerprint, EmptyStateDigestsDashesAndAnEmptyCount)
{
    const ClaudeSummaryFingerprint f(summaryState());
    EXPECT_FALSE(f.activeTaskID);
    EXPECT_TRUE(f.taskStatusCounts.empty());
    EXPECT_FALSE(f.blockerID);
    EXPECT_FALSE(f.lastUserPromptHash);
    EXPECT_EQ(f.compactionCount, 0);
    EXPECT_FALSE(f.contextBucket);
    // An absent value is written as a dash, an empty set of status counts as nothing between two
    // bars, and the compaction count as 0.
    EXPECT_EQ(f.digest(), contentHash("-||-|-|0|-"));
}

TEST(ClaudeSummaryFingerprint, DigestsTheFieldsInTheirFixedOrder)
{
    auto state = summaryState();
    state.tasks = {task("t0", ClaudeTaskStatus::completed),
                   task("t1", ClaudeTaskStatus::inProgress),
                   task("t2", ClaudeTaskStatus::completed)};
    // 420 of 1000 tokens is 0.42, hence the closing 4 here and again below, where the sample is
    // still on state.
    state.contextSamples = {sample(1000, 400, 20)};
    const ClaudeSummaryFingerprint f(state);
    EXPECT_EQ(f.activeTaskID, "t1");
    EXPECT_EQ(f.digest(), contentHash("t1|completed:2,inProgress:1|-|-|0|4"));

    // Every status key, sorted by code point: the upper-case P sorts inProgress before
    // inferred.
    state.tasks = {task("p", ClaudeTaskStatus::pending),   task("i", ClaudeTaskStatus::inferred),
                   task("b", ClaudeTaskStatus::blocked),   task("a", ClaudeTaskStatus::abandoned),
                   task("c", ClaudeTaskStatus::completed), task("r", ClaudeTaskStatus::inProgress)};
    state.compactions.resize(2);
    state.events = {summaryEvent(ClaudeEventKind::promptSubmitted, "fix it")};
    EXPECT_EQ(
        ClaudeSummaryFingerprint(state).digest(),
        contentHash("r|abandoned:1,blocked:1,completed:1,inProgress:1,inferred:1,pending:1|b|" +
                    contentHash("fix it") + "|2|4"));
}

TEST(ClaudeSummaryFingerprint, BucketsTheLatestSample)
{
    struct Case {
        std::int64_t window, input, output;
        int bucket;
    };
    for (const auto &c : {Case{1000, 0, 0, 0}, Case{1000, 99, 0, 0}, Case{1000, 550, 0, 5},
                          Case{1000, 998, 1, 9}, Case{1000, 1000, 0, 10}, Case{1000, 5000, 10, 10},
                          Case{0, 5000, 0, 0}, Case{-3, 10, 0, 0}}) {
        auto state = summaryState();
        // The first sample is full and would give 10, so reading it by mistake shows. Shares are
        // cut down to tenths: 999 of 1000 is still 9, 5010 of 1000 stops at 10, and a window of 0
        // or less gives 0.
        state.contextSamples = {sample(10, 10), sample(c.window, c.input, c.output)};
        EXPECT_EQ(ClaudeSummaryFingerprint(state).contextBucket, c.bucket)
            << c.window << " " << c.input;
    }
    // Each ordered comparison with NaN is false, so a plain range check can miss it; it must end
    // in 0 as a negative share does.
    EXPECT_EQ(ClaudeSummaryFingerprint::bucket(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(ClaudeSummaryFingerprint::bucket(-0.5), 0);
}

TEST(ClaudeSummaryFingerprint, FirstBlockedTaskInTaskOrderAndOnlyTheLatestPrompt)
{
    auto state = summaryState();
    // The task with the later activity stands first and is the one picked: position counts, not
    // time.
    state.tasks = {task("late", ClaudeTaskStatus::blocked, "x", 900),
                   task("early", ClaudeTaskStatus::blocked, "y", 1)};
    state.events = {summaryEvent(ClaudeEventKind::promptSubmitted, "first"),
                    summaryEvent(ClaudeEventKind::turnEnded),
                    summaryEvent(ClaudeEventKind::promptSubmitted, " second ")};
    const ClaudeSummaryFingerprint f(state);
    EXPECT_EQ(f.blockerID, "late");
    // The label is hashed with its outer spaces, not trimmed as in the prompt text.
    EXPECT_EQ(f.lastUserPromptHash, contentHash(" second "));

    state.events.front().payload.label = "changed";
    EXPECT_EQ(ClaudeSummaryFingerprint(state), f);
}

TEST(ClaudeSummaryFingerprint, JsonLeavesOutAbsentFieldsAndRoundTrips)
{
    ClaudeSummaryFingerprint f;
    f.taskStatusCounts = {{"pending", 2}};
    // Comparing the text also pins the key order, and shows that a count of 0 is written out while
    // absent optionals are not.
    EXPECT_EQ(codable::encodeText(f), R"({"taskStatusCounts":{"pending":2},"compactionCount":0})");
    EXPECT_EQ(roundTrip(f), f);
    f.activeTaskID = "a";
    f.blockerID = "b";
    f.lastUserPromptHash = "h";
    f.contextBucket = 7;
    EXPECT_EQ(roundTrip(f), f);
}

TEST(ClaudeSummary, SharesItsIdAcrossTimesAndLeavesOutAnAbsentBlocker)
{
    ClaudeSummary a{
        {"s1"}, "Goal.", "Progress.", "Next.", std::nullopt, {}, ClaudeSummaryTrigger::compacted,
        at(100)};
    auto b = a;
    b.generatedAt = at(200);
    EXPECT_NE(a, b);
    EXPECT_EQ(a.id(), b.id());
    // a holds a default fingerprint, whose digest equals that of the bare session state above.
    EXPECT_EQ(a.id(), "s1|" + contentHash("-||-|-|0|-"));

    const auto json = codable::encode(a);
    EXPECT_FALSE(json.contains("blocker"));
    EXPECT_EQ(json["trigger"], "compacted");
    EXPECT_EQ(roundTrip(a), a);
    b.blocker = "Waiting on review.";
    EXPECT_EQ(roundTrip(b), b);
}

TEST(ClaudeSummaryTrigger, ReadsOnlyTheSixRawValues)
{
    EXPECT_EQ(fromRawValue<ClaudeSummaryTrigger>("compacted"), ClaudeSummaryTrigger::compacted);
    EXPECT_EQ(fromRawValue<ClaudeSummaryTrigger>("goalChanged"), ClaudeSummaryTrigger::goalChanged);
    // A near miss or another letter case is refused, and decoding reports an error instead of
    // falling back to some trigger.
    EXPECT_FALSE(fromRawValue<ClaudeSummaryTrigger>("compaction"));
    EXPECT_FALSE(fromRawValue<ClaudeSummaryTrigger>("TurnEnded"));
    EXPECT_FALSE(decodingError<ClaudeSummaryTrigger>(R"("compaction")").empty());
}
