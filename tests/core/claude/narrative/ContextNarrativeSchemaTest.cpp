/*
 * Checks how a model's raw answer becomes narrative lines. `parse` cuts a JSON object out of the
 * surrounding text, maps loosely spelled kinds through `kind`, tidies the text and returns the
 * lines grouped by kind. When it cannot, it throws a typed failure, which `failureOf` turns into a
 * value the table of bad answers can compare.
 */
#include "core/claude/narrative/ContextNarrativeSchema.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/shared/Error.hpp"

namespace context_narrative_schema_test {

using namespace morvane;
using SchemaFailure = ContextNarrativeSchema::Failure;
using K = ClaudeNarrativeKind;
using Lines = std::vector<ClaudeNarrativeLine>;

namespace {

// The failure `parse` throws, or nothing when it reads the answer.
std::optional<SchemaFailure> failureOf(const std::string &answer)
{
    // Only the schema's own failure type is caught. Any other exception leaves the helper and
    // makes the test fail instead of passing for a rejected answer.
    try {
        (void)ContextNarrativeSchema::parse(answer);
    } catch (const morvane::Failure<SchemaFailure> &failure) {
        return failure.error();
    }
    return std::nullopt;
}

} // namespace

TEST(ContextNarrativeSchema, CutsTheObjectOutOfProseAndSortsByKind)
{
    // The prose and the code fence lie outside the outermost braces and are therefore ignored.
    EXPECT_EQ(ContextNarrativeSchema::parse(
                  "Here it is:\n```json\n{\"lines\":[{\"kind\":\"groundedIn\",\"text\":\"x\"}]}\n"
                  "```\nHope that helps."),
              (Lines{{K::groundedIn, "x"}}));

    // Sorting by kind is stable: g1 stays ahead of g2 although a lost and a hasRead line stood
    // around them. Unknown keys such as "extra" and "why" are ignored, and runs of whitespace
    // inside a text shrink to one space.
    EXPECT_EQ(ContextNarrativeSchema::parse(R"({"extra":1,"lines":[{"kind":"lost","text":"l"},)"
                                            R"({"kind":"groundedIn","text":"g1","why":"?"},)"
                                            R"({"kind":"hasRead","text":"  two\nwords \n"},)"
                                            R"({"kind":"grounded in","text":"g2"}]})"),
              (Lines{{K::groundedIn, "g1"},
                     {K::groundedIn, "g2"},
                     {K::hasRead, "two words"},
                     {K::lost, "l"}}));
}

TEST(ContextNarrativeSchema, KindSpellings)
{
    struct Case {
        const char *raw;
        std::optional<K> kind;
    };
    // Letter case, spaces, underscores, hyphens and the digit in "read2" make no difference, and
    // several synonyms lead to hasNotSeen. A word that merely resembles a kind, such as one with
    // an accented letter, gives nothing.
    for (const auto &c : std::vector<Case>{{"has_not_seen", K::hasNotSeen},
                                           {"Has Not Seen", K::hasNotSeen},
                                           {"NOT-SEEN", K::hasNotSeen},
                                           {"missing", K::hasNotSeen},
                                           {"drift", K::hasNotSeen},
                                           {"READ", K::hasRead},
                                           {"read2", K::hasRead},
                                           {"Grounded In", K::groundedIn},
                                           {"lost", K::lost},
                                           {"", std::nullopt},
                                           {"context", std::nullopt},
                                           {"l\xC3\xB6st", std::nullopt}}) {
        EXPECT_EQ(ContextNarrativeSchema::kind(c.raw), c.kind) << c.raw;
    }
}

TEST(ContextNarrativeSchema, Failures)
{
    struct Case {
        const char *answer;
        SchemaFailure expected;
    };
    // Shape errors win over unknown kinds, and unknown kinds win over having no usable lines. The
    // cut runs from the first opening to the last closing brace, so "} before {" holds no object,
    // and a stray "{braces}" ahead of the real object spoils the whole answer.
    for (const auto &c : std::vector<Case>{
             {R"({"lines":[]})", SchemaFailure::noLines()},
             {R"({"lines":[{"kind":"hasRead","text":" \n "}]})", SchemaFailure::noLines()},
             // The blank line is dropped, but the unknown kind still fails the answer.
             {R"({"lines":[{"kind":"hasRead","text":" "},{"kind":"bogus","text":"b"}]})",
              SchemaFailure::unknownKind("bogus")},
             {"no braces at all", SchemaFailure::notJSON()},
             {"} before {", SchemaFailure::notJSON()},
             {R"({"lines":[{"kind":"hasRead"}]})", SchemaFailure::notJSON()},
             {R"({"lines":"hasRead"})", SchemaFailure::notJSON()},
             {R"({"lines":[{"kind":"hasRead","text":4}]})", SchemaFailure::notJSON()},
             // A wrong type after an unknown kind is still a malformed answer first.
             {R"({"lines":[{"kind":"bogus","text":"b"},{"kind":"hasRead","text":4}]})",
              SchemaFailure::notJSON()},
             {R"({"noLines":true})", SchemaFailure::notJSON()},
             {R"(see {braces} then {"lines":[{"kind":"hasRead","text":"t"}]})",
              SchemaFailure::notJSON()},
         }) {
        // An answer that parses yields an empty optional, which never equals an expected failure,
        // so wrongly accepted input is caught too.
        EXPECT_EQ(failureOf(c.answer), c.expected) << c.answer;
    }
}

} // namespace context_narrative_schema_test
