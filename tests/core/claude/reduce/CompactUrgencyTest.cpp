/*
 * Checks the advice on when to compact a session's context, judged by how full the window is and
 * how fast it fills per turn. A helper builds a bare session state straight from sample and prompt
 * times, without running the reducer, and a table compares both the growth and the grade that this
 * state reports. A second test fixes the order of the grades and their text form, which
 * comparisons and encoded values depend on.
 */
#include "core/claude/reduce/CompactUrgency.hpp"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/claude/ClaudeTestEvents.hpp"
#include "core/claude/reduce/ClaudeSessionState.hpp"

namespace compact_urgency_test {

using namespace morvane;
using morvane::test::at;

namespace {

// Input and output together make the fill, so {10, 100, 50, 5} is a sample at 10 seconds that is
// 0.55 full.
struct Sample {
    double at;
    std::int64_t window;
    std::int64_t input;
    std::int64_t output = 0;
};

// A state holding the samples and a prompt at each of `prompts` (seconds).
ClaudeSessionState state(const std::vector<Sample> &samples, const std::vector<double> &prompts)
{
    ClaudeSessionState s;
    for (const auto &sample : samples) {
        ClaudeContextSnapshot snapshot;
        snapshot.sampledAt = at(sample.at);
        snapshot.contextWindowSize = sample.window;
        snapshot.totalInputTokens = sample.input;
        snapshot.totalOutputTokens = sample.output;
        snapshot.cacheReadTokens = 1'000'000'000; // plays no part
        s.contextSamples.push_back(snapshot);
    }
    for (const double t : prompts) {
        ClaudeEvent prompt;
        prompt.kind = ClaudeEventKind::promptSubmitted;
        prompt.occurredAt = at(t);
        s.events.push_back(prompt);
        // It carries the prompt's time, so counting it too would halve the growth: 0.40 to 0.60
        // over two prompts would give 0.05 instead of 0.1.
        ClaudeEvent answer = prompt; // answers are not turns
        answer.kind = ClaudeEventKind::turnEnded;
        s.events.push_back(answer);
    }
    return s;
}

} // namespace

TEST(CompactUrgency, GradesByFillAndGrowthPerTurn)
{
    using U = CompactUrgency;
    struct Case {
        const char *name;
        std::vector<Sample> samples;
        std::vector<double> prompts;
        // Absent when there is no earlier sample to start from, no prompt after that base, or the
        // fill has shrunk.
        std::optional<double> growth;
        U expected;
    };
    // Grades start at fills of 0.55, 0.7 and 0.85, each inclusive. Growth of at least 0.04 per
    // turn lifts the grade one step in these rows: 0.60 becomes advised, 0.72 imminent. Growth is
    // the rise since the base divided by the prompts after it, up to and including the latest
    // sample's time. With seven samples, 0.60 - 0.30 over the one prompt at 3.5 gives 0.3. The
    // limit has no tolerance: half of 0.58 - 0.5 falls just under 0.04 in binary.
    const std::vector<Case> cases{
        {"no samples", {}, {}, std::nullopt, U::none},
        {"one sample at 0.60", {{10, 100, 60}}, {}, std::nullopt, U::suggested},
        {"window of zero", {{10, 0, 5000, 5000}}, {}, std::nullopt, U::none},
        {"over the window", {{10, 100, 90, 30}}, {}, std::nullopt, U::imminent},
        {"exactly 0.55", {{10, 100, 50, 5}}, {}, std::nullopt, U::suggested},
        {"just below 0.55", {{10, 10000, 5499}}, {}, std::nullopt, U::none},
        {"exactly 0.7", {{10, 100, 70}}, {}, std::nullopt, U::advised},
        {"exactly 0.85", {{10, 100, 85}}, {}, std::nullopt, U::imminent},
        {"0.40 then 0.60 over two prompts",
         {{10, 100000, 40000}, {20, 100000, 60000}},
         {12, 15},
         0.1,
         U::advised},
        {"0.60 then 0.62 over one prompt",
         {{10, 100000, 60000}, {20, 100000, 62000}},
         {15},
         0.02,
         U::suggested},
        {"fast growth past 0.7", {{10, 100, 40}, {20, 100, 72}}, {15}, 0.32, U::imminent},
        {"44 then 64 over five prompts: exactly 0.04",
         {{10, 100, 44}, {20, 100, 64}},
         {11, 12, 13, 14, 15},
         0.04,
         U::advised},
        {"50 then 58 over two prompts: just below 0.04",
         {{10, 100, 50}, {20, 100, 58}},
         {11, 12},
         (0.58 - 0.5) / 2,
         U::suggested},
        {"shrunk by a compaction", {{10, 100, 90}, {20, 100, 30}}, {15}, std::nullopt, U::none},
        {"same sample time", {{10, 100, 40}, {10, 100, 60}}, {10}, std::nullopt, U::suggested},
        {"prompts before the base only",
         {{10, 100, 40}, {20, 100, 60}},
         {5},
         std::nullopt,
         U::suggested},
        {"prompt at the base time does not count, at the latest does",
         {{10, 100, 40}, {20, 100, 60}},
         {10, 20},
         0.2,
         U::advised},
        // Seven samples: the base is the third (index 2, fill 0.30).
        {"seven samples",
         {{1, 100, 10},
          {2, 100, 20},
          {3, 100, 30},
          {4, 100, 40},
          {5, 100, 50},
          {6, 100, 55},
          {7, 100, 60}},
         {1.5, 2.5, 3.5},
         0.3,
         U::advised},
    };
    for (const auto &c : cases) {
        const auto s = state(c.samples, c.prompts);
        const auto growth = s.contextGrowthPerTurn();
        // Must stop here on a mismatch, because the expected growth is dereferenced below.
        ASSERT_EQ(growth.has_value(), c.growth.has_value()) << c.name;
        if (growth) {
            // The tolerance covers this comparison alone; the grade checked next depends on the
            // exact value.
            EXPECT_NEAR(*growth, *c.growth, 1e-12) << c.name;
        }
        EXPECT_EQ(s.compactUrgency(), c.expected) << c.name;
    }
}

TEST(CompactUrgency, IsOrderedAndReadFromItsExactRawValue)
{
    EXPECT_LT(CompactUrgency::none, CompactUrgency::suggested);
    EXPECT_LT(CompactUrgency::suggested, CompactUrgency::advised);
    EXPECT_LT(CompactUrgency::advised, CompactUrgency::imminent);
    EXPECT_EQ(allCases<CompactUrgency>(),
              (std::vector{CompactUrgency::none, CompactUrgency::suggested, CompactUrgency::advised,
                           CompactUrgency::imminent}));
    EXPECT_EQ(fromRawValue<CompactUrgency>("imminent"), CompactUrgency::imminent);
    // Case matters, and a failed lookup gives nullopt, whereas the decoder below throws on an
    // unknown value.
    EXPECT_EQ(fromRawValue<CompactUrgency>("Imminent"), std::nullopt);
    // Encoded as quoted raw text and not as a number, so changing a raw value changes the encoded
    // form.
    EXPECT_EQ(codable::encodeText(CompactUrgency::advised), "\"advised\"");
    EXPECT_EQ(codable::decodeText<CompactUrgency>("\"suggested\""), CompactUrgency::suggested);
    EXPECT_THROW((void)codable::decodeText<CompactUrgency>("\"urgent\""), DecodingError);
}

} // namespace compact_urgency_test
