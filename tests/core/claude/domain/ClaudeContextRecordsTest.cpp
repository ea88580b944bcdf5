/*
 * Checks how three records about a session's context are written to JSON and read back: a usage
 * sample, a compaction summary and a loaded instruction file. Each test builds a record by
 * position, encodes it, and expects an equal value after decoding. It then removes or alters a key
 * to see that decoding refuses it. The main distinction throughout is between optional fields,
 * which may be absent, and required ones, which may not.
 */
#include "core/claude/domain/ClaudeCompactSummary.hpp"
#include "core/claude/domain/ClaudeContextSnapshot.hpp"
#include "core/claude/domain/ClaudeInstructionSource.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/claude/ClaudeTestEvents.hpp"

using namespace morvane;
using morvane::test::decodingError;
using morvane::test::roundTrip;
using morvane::test::uuid;

TEST(ClaudeContextSnapshot, LeavesOutAnAbsentCostAndComparesEveryField)
{
    // The final member is the cost, left unset. The token counts all differ, so two swapped fields
    // would show in the JSON below.
    ClaudeContextSnapshot snapshot{uuid(1), {"s"}, dateFromReferenceSecondsUnchecked(3),
                                   200000,  1000,  20,
                                   30,      40,    std::nullopt};
    // An absent cost leaves its key out instead of writing null, and the exact comparison also
    // fixes the order of the keys.
    EXPECT_EQ(
        codable::encodeText(snapshot),
        R"({"id":"00000000-0000-0000-0000-000000000001","sessionID":"s","sampledAt":3.0,"contextWindowSize":200000,"totalInputTokens":1000,"totalOutputTokens":20,"cacheCreationTokens":30,"cacheReadTokens":40})");
    EXPECT_EQ(roundTrip(snapshot), snapshot);

    auto costed = snapshot;
    costed.costUSD = 0.42;
    EXPECT_EQ(roundTrip(costed), costed);

    // A different id alone makes two samples unequal, even when the measurements agree.
    auto other = snapshot;
    other.id = uuid(2);
    EXPECT_NE(other, snapshot);

    // Here "cacheReadTokens" is missing; a required count must not quietly become 0.
    EXPECT_FALSE(
        decodingError<ClaudeContextSnapshot>(
            R"({"id":"00000000-0000-0000-0000-000000000001","sessionID":"s","sampledAt":3,"contextWindowSize":1,"totalInputTokens":0,"totalOutputTokens":0,"cacheCreationTokens":0})")
            .empty());
}

TEST(ClaudeCompactSummary, KeepsAnEmptyToolListAndDecodesStrictly)
{
    ClaudeCompactSummary summary{
        uuid(3), {"s"}, dateFromReferenceSecondsUnchecked(4), "auto", std::nullopt, 1500, {}, 0};
    const auto json = codable::encode(summary);
    // An empty tool list is written as "[]", whereas the unset preTokens gets no key at all.
    EXPECT_EQ(codable::dump(json["discoveredTools"]), "[]");
    EXPECT_FALSE(json.contains("preTokens"));
    EXPECT_EQ(roundTrip(summary), summary);

    // Since the empty list is always written, a missing key is an error and is not read as an
    // empty list.
    auto missingTools = json;
    missingTools.erase("discoveredTools");
    EXPECT_FALSE(decodingError<ClaudeCompactSummary>(codable::dump(missingTools)).empty());
    // For an optional field an explicit null means the same as no key.
    auto nullPre = json;
    nullPre["preTokens"] = nullptr;
    EXPECT_EQ(codable::decode<ClaudeCompactSummary>(nullPre), summary);
}

TEST(ClaudeInstructionSource, ReadsKindsByExactRawValue)
{
    const auto kinds = allCases<ClaudeInstructionKind>();
    std::vector<std::string_view> raws;
    for (const auto kind : kinds)
        raws.push_back(rawValue(kind));
    // Both the spelling and the order of the kinds are fixed here, so renaming or moving one fails
    // the test.
    EXPECT_EQ(raws, (std::vector<std::string_view>{"userGlobal", "project", "nested",
                                                   "pathScopedRule", "skill", "memory"}));

    ClaudeInstructionSource source{uuid(4),
                                   {"s"},
                                   "/home/dev/projects/shop/CLAUDE.md",
                                   ClaudeInstructionKind::project,
                                   "session_start",
                                   dateFromReferenceSecondsUnchecked(5),
                                   120,
                                   "s|k|5|/p"};
    auto json = codable::encode(source);
    EXPECT_EQ(json["kind"], "project");
    EXPECT_EQ(roundTrip(source), source);

    // Raw values are matched by case, so "Project" is refused although "project" is valid.
    json["kind"] = "Project";
    EXPECT_FALSE(decodingError<ClaudeInstructionSource>(codable::dump(json)).empty());
    // The valid kind is put back first; otherwise the next check would fail decoding for the old
    // reason and prove nothing about the missing hash.
    json["kind"] = "project";
    json.erase("contentHash");
    EXPECT_FALSE(decodingError<ClaudeInstructionSource>(codable::dump(json)).empty());
}
