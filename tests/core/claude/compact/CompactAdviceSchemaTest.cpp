/*
 * Checks how a model's free-form answer is turned into compaction options, and which failure is
 * thrown when that is impossible. Answers are put together from JSON fragments by small helpers,
 * then parsed. One test reads a good answer wrapped in chatter; the other runs a table of bad
 * answers through a helper that turns the thrown failure into a comparable value.
 */
#include <gtest/gtest.h>

#include "core/claude/compact/CompactAdviceSchema.hpp"
#include "core/shared/Error.hpp"

namespace morvane {
namespace {

using SchemaFailure = CompactAdviceSchema::Failure;

// Returns the reason carried by the thrown failure, or nothing when the answer parses, so a
// wrongly accepted answer shows up as a mismatch. An exception of another type is not caught and
// fails the test by itself.
std::optional<SchemaFailure> failureOf(std::string_view answer)
{
    try {
        (void)CompactAdviceSchema::parse(answer);
    } catch (const Failure<SchemaFailure> &failure) {
        return failure.error();
    }
    return std::nullopt;
}

constexpr const char *validOption =
    R"({"strategy":"keepDecisions","text":"/compact Keep the decisions.","preserves":["Decisions"]})";

// The argument is raw JSON placed between the brackets as it is, so several options need their own
// commas and a bad fragment stays bad.
std::string answerWith(const std::string &options)
{
    return R"({"options":[)" + options + "]}";
}

TEST(CompactAdviceSchema, ReadsTheObjectBetweenTheFirstAndLastBrace)
{
    // Prose around the object is ignored. Inside it, the text is trimmed at both ends, and of the
    // three "preserves" entries the two blank ones are dropped, leaving the trimmed "Old plan".
    const auto options = CompactAdviceSchema::parse(
        "Here you go:\n" +
        answerWith(
            R"({"strategy":"clearInstead","text":"  /rename x /clear\n","preserves":["  Old plan ", "", "   "]},)" +
            std::string(validOption)) +
        "\nHope that helps.");
    ASSERT_EQ(options.size(), 2u);
    EXPECT_EQ(options[0],
              (CompactOption{CompactStrategy::clearInstead, "/rename x /clear", {"Old plan"}}));
    EXPECT_EQ(options[1].strategy, CompactStrategy::keepDecisions);
}

TEST(CompactAdviceSchema, RefusesEveryMalformedAnswerWithItsReason)
{
    struct Case {
        std::string answer;
        SchemaFailure expected;
    };
    const std::string v = validOption;
    // Two objects in one answer fail because the slice from first to last brace also takes in what
    // lies between them. An unexpected key wins over a missing one, as {"note":1} shows, and of
    // "zeta" and "alpha" the alphabetically first is named. The last row shows that two valid
    // options do not rescue an answer whose third is malformed.
    const std::vector<Case> cases{
        {"no json here", SchemaFailure::notJSON()},
        {"{ never closed", SchemaFailure::notJSON()},
        {"} backwards {", SchemaFailure::notJSON()},
        {answerWith(v) + " and " + answerWith(v), SchemaFailure::notJSON()},
        {"[" + answerWith(v) + "," + answerWith(v) + "]", SchemaFailure::notJSON()},
        {R"({"options":[],"note":1})", SchemaFailure::unexpectedKey("note")},
        {R"({"zeta":1,"options":[],"alpha":2})", SchemaFailure::unexpectedKey("alpha")},
        {"{}", SchemaFailure::missingKey("options")},
        {R"({"note":1})", SchemaFailure::unexpectedKey("note")},
        {R"({"options":null})", SchemaFailure::wrongType("options")},
        {R"({"options":{}})", SchemaFailure::wrongType("options")},
        {R"({"options":[]})", SchemaFailure::noOptions()},
        {answerWith(R"("just text")"), SchemaFailure::wrongType("options")},
        {answerWith(R"({"strategy":"keepDecisions","text":"/compact x"})"),
         SchemaFailure::missingKey("preserves")},
        {answerWith(R"({"strategy":"keepDecisions","text":"/compact x","preserves":[],"why":"x"})"),
         SchemaFailure::unexpectedKey("why")},
        {answerWith(R"({"strategy":"KeepDecisions","text":"/compact x","preserves":[]})"),
         SchemaFailure::unknownStrategy("KeepDecisions")},
        {answerWith(R"({"strategy":2,"text":"/compact x","preserves":[]})"),
         SchemaFailure::wrongType("strategy")},
        {answerWith(R"({"strategy":"keepDecisions","text":7,"preserves":[]})"),
         SchemaFailure::wrongType("text")},
        {answerWith(R"({"strategy":"keepDecisions","text":"/compact x","preserves":"a"})"),
         SchemaFailure::wrongType("preserves")},
        {answerWith(R"({"strategy":"keepDecisions","text":"/compact x","preserves":["a",3]})"),
         SchemaFailure::wrongType("preserves")},
        {answerWith(v + "," + v +
                    R"(,{"strategy":"keepDecisions","text":"x","preserves":[],"extra":true})"),
         SchemaFailure::unexpectedKey("extra")},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(failureOf(c.answer), c.expected) << c.answer;
    }
}

} // namespace
} // namespace morvane
