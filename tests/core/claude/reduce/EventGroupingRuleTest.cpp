/*
 * Checks how a session's events are folded into display groups. `group` puts events in sequence
 * order, leaves out tool starts and context samples, and joins neighbouring file events of the
 * same kind, folder and agent while the time gap stays within the limit. `lastGroups` must give
 * the same groups when asked for just the tail of an ordered list, so each table case runs through
 * both. Results are reduced to label and size for comparison, while a separate test looks at id,
 * kind and duration.
 */
#include "core/claude/reduce/EventGroupingRule.hpp"

#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/claude/ClaudeTestEvents.hpp"
#include "core/claude/reduce/ClaudeEventOrdering.hpp"

using namespace morvane;
using morvane::test::at;
using morvane::test::uuid;

namespace {

// Id, label and dedupe key all derive from the sequence, so a group of one can be recognised by
// its label "event N". The id is made from a single byte, so sequences must stay below 256 to keep
// ids distinct.
ClaudeEvent event(std::int64_t sequence, ClaudeEventKind kind, double seconds,
                  std::optional<std::string> path = std::nullopt,
                  std::optional<std::string> agentID = std::nullopt,
                  std::optional<std::int64_t> durationMs = std::nullopt)
{
    ClaudeEvent e;
    e.id = uuid(static_cast<std::uint8_t>(sequence));
    e.sequence = sequence;
    e.occurredAt = at(seconds);
    e.kind = kind;
    e.payload.label = "event " + std::to_string(sequence);
    e.payload.path = std::move(path);
    e.payload.durationMs = durationMs;
    e.agentID = std::move(agentID);
    e.dedupeKey = std::to_string(sequence);
    return e;
}

// The default path lets cases about time or agents leave the folder alone, as all their reads then
// share one.
ClaudeEvent read(std::int64_t sequence, double seconds, std::string path = "/Users/ann/app/a.c",
                 std::optional<std::string> agentID = std::nullopt)
{
    return event(sequence, ClaudeEventKind::fileRead, seconds, std::move(path), std::move(agentID));
}

struct Row {
    std::string label;
    std::size_t count;
    bool operator==(const Row &) const = default;
};

std::vector<Row> rows(const std::vector<ClaudeEventGroup> &groups)
{
    std::vector<Row> out;
    for (const auto &g : groups)
        out.push_back({g.label, g.events.size()});
    return out;
}

// GoogleTest finds this overload through the namespace of `Row`, so it has to stay beside the type
// for a failed comparison to print labels and counts.
void PrintTo(const Row &row, std::ostream *os)
{
    *os << '{' << row.label << ", " << row.count << '}';
}

} // namespace

TEST(EventGroupingRule, JoinsConsecutiveFileEventsOfOneFolderAgentAndWindow)
{
    using K = ClaudeEventKind;
    // Joined groups get a label made of verb, count and folder; a group of one keeps its event's
    // own label. Folders are compared and shown without leading or doubled slashes, so "//x//a"
    // and "x/b" both fall in "x/", and an empty folder drops the "in" part. The gap runs from the
    // previous event of the group, not from its first: reads at 0, 100, 200 and 300 seconds all
    // join although they span more than 120.
    const struct {
        const char *name;
        std::vector<ClaudeEvent> input;
        std::vector<Row> expected;
    } cases[] = {
        {"nothing", {}, {}},
        {"tool starts and context samples never show",
         {event(1, K::toolStarted, 0), event(2, K::contextSampled, 1)},
         {}},
        {"three reads in one folder",
         {read(1, 0, "/Users/ann/app/a.c"), read(2, 30, "/Users/ann/app/b.c"),
          read(3, 60, "/Users/ann/app/c.c")},
         {{"Read 3 files in Users/ann/app/", 3}}},
        {"the gap is measured from the last event",
         {read(1, 0), read(2, 100), read(3, 200), read(4, 300)},
         {{"Read 4 files in Users/ann/app/", 4}}},
        {"a gap of exactly 120 seconds joins",
         {read(1, 0), read(2, 120)},
         {{"Read 2 files in Users/ann/app/", 2}}},
        {"a gap of 120.1 seconds does not",
         {read(1, 0), read(2, 120.1)},
         {{"event 1", 1}, {"event 2", 1}}},
        {"an earlier time still joins",
         {read(1, 500), read(2, 10)},
         {{"Read 2 files in Users/ann/app/", 2}}},
        {"an edit between reads closes the read group",
         {read(1, 0), event(2, K::fileEdited, 1, "/Users/ann/app/a.c"), read(3, 2)},
         {{"event 1", 1}, {"event 2", 1}, {"event 3", 1}}},
        {"a tool start between reads is left out and does not split them",
         {read(1, 0), event(2, K::toolStarted, 1), read(3, 2)},
         {{"Read 2 files in Users/ann/app/", 2}}},
        {"different agents",
         {read(1, 0), read(2, 1, "/Users/ann/app/b.c", "agent-1")},
         {{"event 1", 1}, {"event 2", 1}}},
        {"same agent",
         {read(1, 0, "/w/x/a", "agent-1"), read(2, 1, "/w/x/b", "agent-1")},
         {{"Read 2 files in w/x/", 2}}},
        {"different folders",
         {read(1, 0, "/Users/ann/app/a.c"), read(2, 1, "/Users/ann/lib/a.c")},
         {{"event 1", 1}, {"event 2", 1}}},
        {"bare names and no path share the empty folder",
         {read(1, 0, "a.c"), event(2, K::fileRead, 1), read(3, 2, "/b.c")},
         {{"Read 3 files", 3}}},
        {"writes are labelled with their own verb",
         {event(1, K::fileWritten, 0, "x/a"), event(2, K::fileWritten, 1, "x/b")},
         {{"Wrote 2 files in x/", 2}}},
        {"edits too",
         {event(1, K::fileEdited, 0, "//x//a"), event(2, K::fileEdited, 1, "x/b")},
         {{"Edited 2 files in x/", 2}}},
        {"commands never join",
         {event(1, K::commandRun, 0), event(2, K::commandRun, 1)},
         {{"event 1", 1}, {"event 2", 1}}},
        {"runs, commands and tool starts mixed",
         {read(1, 0, "/a/x"), read(2, 1, "/a/y"), event(3, K::toolStarted, 2),
          event(4, K::commandRun, 3), read(5, 5, "/b/x"), event(6, K::toolStarted, 6),
          read(7, 6, "/b/y"), event(8, K::contextSampled, 7), read(9, 7, "/c/z"),
          event(10, K::toolStarted, 8)},
         {{"Read 2 files in a/", 2}, {"event 4", 1}, {"Read 2 files in b/", 2}, {"event 9", 1}}},
        {"given out of order, grouped in ingest order",
         {read(3, 2, "/a/b/c"), read(1, 0, "/a/b/c"), event(2, K::commandRun, 1)},
         {{"event 1", 1}, {"event 2", 1}, {"event 3", 1}}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(rows(EventGroupingRule::group(c.input)), c.expected) << c.name;
        // A session's list is in ingest order; its last groups are the same groups.
        const ClaudeEventList list(ClaudeEventOrdering::ordered(c.input));
        // Runs from 0 to one more than there are groups: 0 must give an empty list, and the
        // surplus request must give all groups without failing. In the mixed case the list ends
        // with a tool start, which must not use up one of the requested groups.
        for (std::size_t count = 0; count <= c.expected.size() + 1; ++count) {
            const auto kept = std::min(count, c.expected.size());
            // Expected tail: the last `kept` rows in their original order, oldest first.
            const std::vector<Row> last(c.expected.end() - static_cast<std::ptrdiff_t>(kept),
                                        c.expected.end());
            EXPECT_EQ(rows(EventGroupingRule::lastGroups(list, count)), last)
                << c.name << ", the last " << count;
        }
    }
}

TEST(EventGroupingRule, FillsIdKindAndDurationFromTheEvents)
{
    using K = ClaudeEventKind;
    // The first three reads are given as 4, 2, 3 to show that the group takes its id from the
    // lowest sequence and not from the first element passed in.
    const std::vector<ClaudeEvent> input{
        event(4, K::fileRead, 3, "/w/c", std::nullopt, 7),
        event(2, K::fileRead, 1, "/w/a"),
        event(3, K::fileRead, 2, "/w/b", std::nullopt, 5),
        event(5, K::commandRun, 4, std::nullopt, std::nullopt, 40),
        event(6, K::fileEdited, 5, "/w/a"),
        event(7, K::fileEdited, 6, "/w/b"),
        event(8, K::toolSucceeded, 7, std::nullopt, std::nullopt,
              std::numeric_limits<std::int64_t>::max()),
        event(9, K::fileWritten, 8, "/w/a", std::nullopt, std::numeric_limits<std::int64_t>::max()),
        event(10, K::fileWritten, 9, "/w/b", std::nullopt, 1),
    };
    const auto groups = EventGroupingRule::group(input);
    ASSERT_EQ(groups.size(), 5u);

    EXPECT_EQ(groups[0].id, uuid(2));
    EXPECT_EQ(groups[0].kind, K::fileRead);
    EXPECT_EQ(groups[0].events.front().sequence, 2);
    // Events without a duration are skipped in the sum: 5 + 7 = 12, with event 2 adding nothing.
    EXPECT_EQ(groups[0].totalDurationMs, 12);
    EXPECT_EQ(groups[1].totalDurationMs, 40);
    EXPECT_EQ(groups[1].label, "event 5");
    // When no event of the group has a duration the total stays absent, which differs from a total
    // of 0.
    EXPECT_EQ(groups[2].totalDurationMs, std::nullopt);
    EXPECT_EQ(groups[3].totalDurationMs, std::numeric_limits<std::int64_t>::max());
    // Outside numbers are added with saturation, never wrapping round.
    EXPECT_EQ(groups[4].totalDurationMs, std::numeric_limits<std::int64_t>::max());

    // Pure: the same events give equal groups.
    EXPECT_EQ(EventGroupingRule::group(input), groups);
}

TEST(EventGroupingRule, SurvivesExtremeDates)
{
    // The gap saturates instead of overflowing: far later splits, far earlier joins.
    auto first = read(1, 0);
    auto second = read(2, 0);
    first.occurredAt = Date::min();
    second.occurredAt = Date::max();
    EXPECT_EQ(EventGroupingRule::group({first, second}).size(), 2u);
    // Just the times are swapped. The sequences remain 1 and 2, so the events keep their order and
    // the gap turns from hugely positive to hugely negative.
    std::swap(first.occurredAt, second.occurredAt);
    EXPECT_EQ(EventGroupingRule::group({first, second}).size(), 1u);
}
