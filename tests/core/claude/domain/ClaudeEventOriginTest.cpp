/*
 * Checks the JSON form of where a session fact came from, how sure it is, and the wrapper that
 * joins a value with its origin and time. The origin is a tagged union written as an object with
 * one key, the confidence a bare integer, and the wrapper an object that nests the origin.
 * Encoding is compared with exact text, and decoding is tried on both tolerable and broken input.
 */
#include "core/claude/domain/ClaudeEventOrigin.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/claude/ClaudeTestEvents.hpp"
#include "core/claude/domain/ClaudeConfidence.hpp"
#include "core/claude/domain/ClaudeSession.hpp"
#include "core/claude/domain/Sourced.hpp"

using namespace morvane;
using morvane::test::decodingError;
using morvane::test::roundTrip;

TEST(ClaudeEventOrigin, EncodesEachCaseAsOneKeyObjectAndReadsItBack)
{
    // The hook case carries its name under "_0", and the others are written with an empty object.
    // An empty hook name keeps its "_0" key, so it stays distinct from a case without a value.
    const struct {
        ClaudeEventOrigin origin;
        const char *json;
    } cases[] = {
        {ClaudeEventOrigin::hook("Stop"), R"({"hook":{"_0":"Stop"}})"},
        {ClaudeEventOrigin::hook(""), R"({"hook":{"_0":""}})"},
        {ClaudeEventOrigin::statusLine(), R"({"statusLine":{}})"},
        {ClaudeEventOrigin::transcript(), R"({"transcript":{}})"},
        {ClaudeEventOrigin::liveProbe(), R"({"liveProbe":{}})"},
        {ClaudeEventOrigin::derived(), R"({"derived":{}})"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(codable::encodeText(c.origin), c.json);
        EXPECT_EQ(codable::decodeText<ClaudeEventOrigin>(c.json), c.origin) << c.json;
    }
    EXPECT_NE(ClaudeEventOrigin::hook("Stop"), ClaudeEventOrigin::hook("SessionStart"));
    EXPECT_NE(ClaudeEventOrigin::hook(""), ClaudeEventOrigin::statusLine());
}

TEST(ClaudeEventOrigin, DecodesStrictly)
{
    // Unknown keys are tolerated both inside the case's object and beside it: "note" does not
    // count as a second case.
    EXPECT_EQ(
        codable::decodeText<ClaudeEventOrigin>(R"({"hook":{"_0":"Stop","more":1},"note":{}})"),
        ClaudeEventOrigin::hook("Stop"));
    // A case without a value ignores whatever its object contains.
    EXPECT_EQ(codable::decodeText<ClaudeEventOrigin>(R"({"derived":{"_0":"ignored"}})"),
              ClaudeEventOrigin::derived());

    // This message is expected when the number of recognised keys is not one. Two known cases give
    // two, an empty object gives none, and "Hook" also gives none because its case does not match.
    // The other rows fail with a different message, as they have a wrong type or lack the hook's
    // name.
    const std::string oneKey = "Invalid number of keys found, expected one.";
    const struct {
        const char *json;
        bool oneKeyError;
    } bad[] = {
        {R"({"statusLine":{},"derived":{}})", true},
        {R"({})", true},
        {R"({"Hook":{"_0":"Stop"}})", true},
        {R"({"statusLine":true})", false},
        {R"({"hook":{}})", false},
        {R"({"hook":{"_0":5}})", false},
        {R"("hook")", false},
    };
    for (const auto &b : bad) {
        const auto error = decodingError<ClaudeEventOrigin>(b.json);
        EXPECT_FALSE(error.empty()) << b.json;
        // Compares two booleans, so a row fails both when the key-count message is missing and
        // when it appears for another kind of error.
        EXPECT_EQ(error == oneKey, b.oneKeyError) << b.json << ": " << error;
    }
}

TEST(ClaudeConfidence, IsABareOrderedInteger)
{
    // Encoded as a number and not as a name, so the string "exact" is refused just like the
    // out-of-range 3 and -1, the fraction and null.
    EXPECT_EQ(codable::encodeText(ClaudeConfidence::observed), "1");
    EXPECT_EQ(codable::decodeText<ClaudeConfidence>("2"), ClaudeConfidence::exact);
    for (const char *json : {"3", "-1", R"("exact")", "1.5", "null"}) {
        EXPECT_FALSE(decodingError<ClaudeConfidence>(json).empty()) << json;
    }
    EXPECT_FALSE(claudeConfidenceFromRawValue(3));

    // The order runs from inferred over observed to exact, so taking the maximum of two
    // confidences keeps the stronger one.
    EXPECT_EQ(std::max(ClaudeConfidence::observed, ClaudeConfidence::inferred),
              ClaudeConfidence::observed);
    std::vector<ClaudeConfidence> all{ClaudeConfidence::exact, ClaudeConfidence::inferred,
                                      ClaudeConfidence::observed};
    std::sort(all.begin(), all.end());
    // Passing both end iterators makes a difference in length count as a mismatch too, without
    // reading past the shorter range.
    EXPECT_TRUE(std::equal(all.begin(), all.end(), allClaudeConfidences.begin(),
                           allClaudeConfidences.end()));
}

TEST(Sourced, ComparesAndEncodesAllThreeFields)
{
    const Sourced<ClaudeModel> model{{"claude-opus", "Opus"},
                                     ClaudeEventOrigin::hook("SessionStart"),
                                     dateFromReferenceSecondsUnchecked(12.5)};
    EXPECT_EQ(
        codable::encodeText(model),
        R"({"value":{"id":"claude-opus","displayName":"Opus"},"origin":{"hook":{"_0":"SessionStart"}},"observedAt":12.5})");
    EXPECT_EQ(roundTrip(model), model);

    auto later = model;
    // The time of observation is part of equality: the same value from the same origin, seen a
    // second later, is a different record.
    later.observedAt += std::chrono::seconds(1);
    EXPECT_NE(later, model);

    // First "observedAt" is missing, then "value"; neither has a default to fall back on.
    EXPECT_FALSE(decodingError<Sourced<ClaudeModel>>(
                     R"({"value":{"id":"a","displayName":"A"},"origin":{"derived":{}}})")
                     .empty());
    EXPECT_FALSE(
        decodingError<Sourced<ClaudeModel>>(R"({"origin":{"derived":{}},"observedAt":1})").empty());
}
