#include "core/claude/reduce/ClaudeEventOrdering.hpp"

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/claude/ClaudeTestEvents.hpp"

namespace claude_event_ordering_test {

using namespace morvane;
using morvane::test::at;
using morvane::test::uuid;

namespace {

ClaudeEvent event(std::int64_t sequence, std::string key,
                  ClaudeEventOrigin origin = ClaudeEventOrigin::hook("PostToolUse"),
                  std::uint8_t id = 0)
{
    ClaudeEvent e;
    e.id = uuid(id == 0 ? static_cast<std::uint8_t>(sequence) : id);
    e.sequence = sequence;
    // Times run against the sequence so that an order by time would show.
    e.occurredAt = at(1000.0 - static_cast<double>(sequence));
    e.origin = std::move(origin);
    e.dedupeKey = std::move(key);
    return e;
}

std::vector<std::int64_t> sequences(const std::vector<ClaudeEvent> &events)
{
    std::vector<std::int64_t> out;
    for (const auto &e : events)
        out.push_back(e.sequence);
    return out;
}

} // namespace

TEST(ClaudeEventOrdering, OrdersBySequenceThenIdTextIgnoringTime)
{
    EXPECT_TRUE(ClaudeEventOrdering::ordered({}).empty());
    EXPECT_TRUE(ClaudeEventOrdering::deduplicated({}).empty());

    EXPECT_EQ(
        sequences(ClaudeEventOrdering::ordered({event(5, "a"), event(3, "b"), event(4, "c")})),
        (std::vector<std::int64_t>{3, 4, 5}));

    auto low = event(7, "x");
    low.id = morvane::test::uuid("0A000000-0000-4000-8000-000000000000");
    auto high = event(7, "y");
    high.id = morvane::test::uuid("9F000000-0000-4000-8000-000000000000");
    for (const auto &input : {std::vector{low, high}, std::vector{high, low}}) {
        const auto out = ClaudeEventOrdering::ordered(input);
        ASSERT_EQ(out.size(), 2u);
        EXPECT_EQ(out[0].id, low.id);
        EXPECT_EQ(out[1].id, high.id);
    }

    // Digits sort before letters in the id text: 09... before 0A...
    auto digit = event(1, "p");
    digit.id = morvane::test::uuid("09FFFFFF-FFFF-4FFF-8FFF-FFFFFFFFFFFF");
    auto letter = event(1, "q");
    letter.id = morvane::test::uuid("0A000000-0000-4000-8000-000000000000");
    EXPECT_EQ(ClaudeEventOrdering::ordered({letter, digit}).front().id, digit.id);

    // Fully equal keys keep their given order; negative sequences sort first.
    auto first = event(2, "same", ClaudeEventOrigin::hook("A"), 9);
    auto second = event(2, "same", ClaudeEventOrigin::hook("B"), 9);
    const auto stable = ClaudeEventOrdering::ordered({first, event(-4, "n"), second});
    EXPECT_EQ(sequences(stable), (std::vector<std::int64_t>{-4, 2, 2}));
    EXPECT_EQ(stable[1], first);
    EXPECT_EQ(stable[2], second);
}

TEST(ClaudeEventOrdering, KeepsOneEventPerKeyPreferringTheBetterOrigin)
{
    const struct {
        const char *name;
        std::vector<ClaudeEvent> input;
        std::vector<std::int64_t> survivors;
    } cases[] = {
        {"two hooks: the earlier stays",
         {event(12, "k", ClaudeEventOrigin::hook("Stop")),
          event(10, "k", ClaudeEventOrigin::hook("Notification"))},
         {10}},
        {"hook beats an earlier status line and keeps its place",
         {event(3, "k", ClaudeEventOrigin::statusLine()), event(1, "a"), event(9, "k"),
          event(5, "b")},
         {1, 5, 9}},
        {"live probe beats derived",
         {event(1, "k", ClaudeEventOrigin::derived()),
          event(2, "k", ClaudeEventOrigin::liveProbe())},
         {2}},
        {"transcript beats a later live probe",
         {event(4, "k", ClaudeEventOrigin::liveProbe()),
          event(2, "k", ClaudeEventOrigin::transcript())},
         {2}},
        {"status line beats transcript",
         {event(1, "k", ClaudeEventOrigin::transcript()),
          event(2, "k", ClaudeEventOrigin::statusLine())},
         {2}},
        {"equal rank: the earliest of the best",
         {event(1, "k", ClaudeEventOrigin::derived()),
          event(6, "k", ClaudeEventOrigin::statusLine()),
          event(4, "k", ClaudeEventOrigin::statusLine())},
         {4}},
        {"every event its own key", {event(3, "c"), event(1, "a"), event(2, "b")}, {1, 2, 3}},
        {"an empty key is a key like any other", {event(2, ""), event(1, "")}, {1}},
    };
    for (const auto &c : cases) {
        const auto out = ClaudeEventOrdering::deduplicated(c.input);
        EXPECT_EQ(sequences(out), c.survivors) << c.name;

        std::set<std::string> keys;
        for (const auto &e : out)
            keys.insert(e.dedupeKey);
        EXPECT_EQ(keys.size(), out.size()) << c.name;
        EXPECT_EQ(ClaudeEventOrdering::deduplicated(out), out) << c.name;
    }
}

TEST(ClaudeEventOrdering, SurvivorKeepsItsOwnFields)
{
    auto kept = event(10, "k", ClaudeEventOrigin::hook("Stop"));
    kept.payload.label = "first";
    auto dropped = event(11, "k", ClaudeEventOrigin::hook("Stop"));
    dropped.payload.label = "second";
    dropped.payload.durationMs = 5;
    const auto out = ClaudeEventOrdering::deduplicated({dropped, kept});
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], kept);
}

TEST(ClaudeEventOrdering, AgreesWithAPlainSortAndScanOnShuffledLists)
{
    const ClaudeEventOrigin origins[] = {
        ClaudeEventOrigin::hook("Stop"), ClaudeEventOrigin::statusLine(),
        ClaudeEventOrigin::transcript(), ClaudeEventOrigin::liveProbe(),
        ClaudeEventOrigin::derived()};
    const auto rank = [&](const ClaudeEventOrigin &origin) {
        return static_cast<int>(origin.tag());
    };
    std::mt19937 random(7);
    for (int round = 0; round < 20; ++round) {
        std::vector<ClaudeEvent> input;
        for (int i = 0; i < 300; ++i) {
            // Few sequences and ids, so that ties on both keys occur.
            auto e = event(static_cast<std::int64_t>(random() % 60) - 10,
                           "k" + std::to_string(random() % 40), origins[random() % 5],
                           static_cast<std::uint8_t>(1 + random() % 3));
            e.payload.label = std::to_string(i);
            input.push_back(e);
        }

        auto expected = input;
        std::stable_sort(expected.begin(), expected.end(), [](const auto &a, const auto &b) {
            if (a.sequence != b.sequence)
                return a.sequence < b.sequence;
            return a.id.toString() < b.id.toString();
        });
        ASSERT_EQ(ClaudeEventOrdering::ordered(input), expected);

        std::vector<ClaudeEvent> survivors;
        for (const auto &candidate : expected) {
            const auto same = std::find_if(survivors.begin(), survivors.end(), [&](const auto &s) {
                return s.dedupeKey == candidate.dedupeKey;
            });
            if (same == survivors.end()) {
                survivors.push_back(candidate);
            } else if (rank(candidate.origin) < rank(same->origin)) {
                *same = candidate;
            }
        }
        std::stable_sort(survivors.begin(), survivors.end(), [&](const auto &a, const auto &b) {
            return std::find(expected.begin(), expected.end(), a) <
                   std::find(expected.begin(), expected.end(), b);
        });
        ASSERT_EQ(ClaudeEventOrdering::deduplicated(input), survivors);
    }
}

} // namespace claude_event_ordering_test
