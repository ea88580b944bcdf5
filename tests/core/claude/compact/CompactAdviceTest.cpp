/*
 * Pins the value types of compaction advice: the raw names and order of the strategies, what takes
 * part in equality, and the JSON form of an option. The values are built by hand and compared
 * directly or after a round trip through JSON.
 */
#include <gtest/gtest.h>

#include "core/claude/ClaudeTestEvents.hpp"
#include "core/claude/compact/CompactAdvice.hpp"

namespace morvane {
namespace {

using S = CompactStrategy;

TEST(CompactAdvice, StrategiesAreExactRawValuesInOrder)
{
    // The lookup is exact: a change of case or an added separator yields no value instead of a
    // near match.
    EXPECT_EQ(fromRawValue<S>("clearInstead"), S::clearInstead);
    for (const char *other : {"ClearInstead", "clear_instead", "clear-instead", "clearinstead"}) {
        EXPECT_EQ(fromRawValue<S>(other), std::nullopt) << other;
    }
    EXPECT_EQ(allCases<S>(),
              (std::vector{S::continueThread, S::keepDecisions, S::narrowToArea, S::clearInstead}));
}

TEST(CompactAdvice, OptionsAndAdviceCompareEveryField)
{
    const CompactOption option{S::keepDecisions, "/compact Keep the decisions.", {"A", "B"}};
    const CompactOption reordered{S::keepDecisions, "/compact Keep the decisions.", {"B", "A"}};
    // The order of the preserved items counts for equality but leaves the id alone, so equal ids
    // do not mean equal options.
    EXPECT_NE(option, reordered);
    EXPECT_EQ(option.id(), reordered.id());

    CompactAdvice advice{{"s"}, {option}, CompactUrgency::advised, test::at(1), 10, 20, "h"};
    auto later = advice;
    later.generatedAt = test::at(2);
    EXPECT_NE(advice, later);
}

TEST(CompactAdvice, OptionJSONNeedsAllThreeKeys)
{
    const CompactOption option{S::narrowToArea, "/compact Keep src/.", {"src/"}};
    EXPECT_EQ(codable::encodeText(option),
              R"({"strategy":"narrowToArea","text":"/compact Keep src/.","preserves":["src/"]})");
    EXPECT_EQ(test::roundTrip(option), option);
    // The "preserves" key is missing here, and decoding must fail instead of assuming an empty
    // list.
    EXPECT_FALSE(
        test::decodingError<CompactOption>(R"({"strategy":"narrowToArea","text":"x"})").empty());
}

} // namespace
} // namespace morvane
