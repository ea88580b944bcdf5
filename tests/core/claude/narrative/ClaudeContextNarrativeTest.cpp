/*
 * Checks that a narrative, made of lines tagged with a kind plus the figures it was based on,
 * survives JSON encoding and decoding unchanged. Most tests start from one filled sample and then
 * alter the value or its JSON. Decoding is strict: a missing key, an unknown kind or an
 * out-of-range time fails the whole narrative.
 */
#include <gtest/gtest.h>

#include "core/claude/ClaudeTestEvents.hpp"
#include "core/claude/narrative/ClaudeContextNarrative.hpp"

namespace morvane {
namespace {

ClaudeContextNarrative sample()
{
    ClaudeContextNarrative narrative;
    narrative.sessionID = {"s-1"};
    narrative.lines = {{ClaudeNarrativeKind::groundedIn, "The root CLAUDE.md."},
                       {ClaudeNarrativeKind::lost, "Turns 1|4 went."}};
    narrative.generatedAt = Clock::now(); // nanoseconds: must survive the round trip
    narrative.basedOnTokens = 84210;
    narrative.contextWindowSize = 200000;
    narrative.manifestHash = std::string(64, 'a');
    return narrative;
}

// Matching is by exact case and spelling, so "Lost" and the empty string give no kind. The order
// of the list is checked too, so reordering the enumerators breaks this test.
TEST(ClaudeContextNarrative, KindsAreExactRawValuesInDeclarationOrder)
{
    EXPECT_EQ(fromRawValue<ClaudeNarrativeKind>("lost"), ClaudeNarrativeKind::lost);
    for (const char *other : {"Lost", "has_read", "hasread", ""}) {
        EXPECT_EQ(fromRawValue<ClaudeNarrativeKind>(other), std::nullopt) << other;
    }
    EXPECT_EQ(allCases<ClaudeNarrativeKind>(),
              (std::vector{ClaudeNarrativeKind::groundedIn, ClaudeNarrativeKind::hasRead,
                           ClaudeNarrativeKind::hasNotSeen, ClaudeNarrativeKind::lost}));
}

TEST(ClaudeContextNarrative, LineIdentityIsKindBarText)
{
    // The text has a bar of its own, and it is not escaped in the identity; the kind is what
    // stands before the first bar.
    const ClaudeNarrativeLine line{ClaudeNarrativeKind::hasRead, "a|b"};
    EXPECT_EQ(line.id(), "hasRead|a|b");
    EXPECT_NE(line.id(), (ClaudeNarrativeLine{ClaudeNarrativeKind::lost, "a|b"}.id()));
    EXPECT_EQ(codable::encodeText(line), R"({"kind":"hasRead","text":"a|b"})");
}

TEST(ClaudeContextNarrative, RoundTripsThroughJSONExactly)
{
    const auto narrative = sample();
    EXPECT_EQ(test::roundTrip(narrative), narrative);

    // Only the identifier changes, which shows that it takes part in equality.
    auto other = narrative;
    other.id = Uuid::generate();
    EXPECT_NE(other, narrative);

    const auto json = narrative.toJson();
    EXPECT_EQ(json.at("sessionID"), "s-1");
    EXPECT_EQ(json.at("id"), narrative.id.toString());
}

TEST(ClaudeContextNarrative, DecodingNeedsEveryKeyAndKnownKinds)
{
    auto json = sample().toJson();
    // One unknown kind rejects the whole narrative; the line is not skipped.
    json["lines"][0]["kind"] = "summary";
    EXPECT_FALSE(test::decodingError<ClaudeContextNarrative>(json.dump()).empty());

    for (const char *key : {"id", "sessionID", "lines", "generatedAt", "basedOnTokens",
                            "contextWindowSize", "manifestHash"}) {
        // A fresh sample for each key, so exactly one key is missing at a time.
        auto missing = sample().toJson();
        missing.erase(key);
        EXPECT_FALSE(test::decodingError<ClaudeContextNarrative>(missing.dump()).empty()) << key;
    }
    auto far = sample().toJson();
    // A time this large must give a decoding error, not a wrapped date.
    far["generatedAt"] = std::numeric_limits<std::int64_t>::max();
    EXPECT_FALSE(test::decodingError<ClaudeContextNarrative>(far.dump()).empty());
}

} // namespace
} // namespace morvane
