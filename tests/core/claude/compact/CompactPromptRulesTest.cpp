/*
 * Checks the rules that a suggested compaction command must satisfy before it is offered.
 * Rejection works on one option and names the first rule it breaks; acceptance works on a whole
 * list and keeps the usable options. Whether a named file or symbol exists is answered by a
 * callback, which the tests replace with a tiny fixed lookup. The sentence counter behind one of
 * the limits is also tested alone.
 */
#include <gtest/gtest.h>

#include "core/claude/compact/CompactPromptRules.hpp"

namespace morvane::compact_prompt_rules_test {
namespace {

using Rejection = CompactPromptRejection;
using S = CompactStrategy;
namespace Rules = CompactPromptRules;

// Knows anything under "src/" and the one symbol "#parser"; every other reference is unknown to
// it.
const Rules::IsKnown knowsSrc = [](std::string_view reference) {
    return reference.starts_with("src/") || reference == "#parser";
};

// Builds text of exactly `count` words with no full stop, so that it can reach the word limit
// without touching the sentence limit.
std::string words(int count)
{
    std::string out;
    for (int i = 0; i < count; ++i) {
        out += (i ? " w" : "w");
    }
    return out;
}

// The default chip is plain prose. The lookup above does not know it, yet valid options carry it,
// because a chip is looked up only when it looks like a path, file name or symbol.
CompactOption option(S strategy, std::string text,
                     std::vector<std::string> chips = {"The failing test"})
{
    return {strategy, std::move(text), std::move(chips)};
}

TEST(CompactPromptRules, RejectReportsTheFirstBrokenRule)
{
    struct Case {
        CompactOption option;
        std::optional<Rejection> expected;
    };
    // The order of the rows follows the rules. A bare "/compact " is a wrong prefix and not an
    // empty text, and the prefix must match in case, while phrases such as "claude.md" are found
    // in any case, in the text or in a chip. The row with 60 words plus "and the system prompt" is
    // also too long, but the wasted phrase is reported first. The prefix is not counted, so 40
    // words after it pass and 41 fail. Dots in file names end sentences too: "Keep a", "txt and
    // b", "txt" makes three.
    const std::vector<Case> cases{
        {option(S::continueThread, "   \n"), Rejection::empty()},
        {option(S::continueThread, "/compact "), Rejection::wrongPrefix()},
        {option(S::clearInstead, "/compact Keep it."), Rejection::wrongPrefix()},
        {option(S::keepDecisions, "/rename parser /clear"), Rejection::wrongPrefix()},
        {option(S::keepDecisions, "/Compact Keep it."), Rejection::wrongPrefix()},
        {option(S::clearInstead, "/rename parser-work /clear"), std::nullopt},
        {option(S::continueThread, "/compact Keep the notes in the project CLAUDE.md."),
         Rejection::wastedInstruction("claude.md")},
        {option(S::continueThread, "/compact Keep src/api/CLAUDE.md rules."),
         Rejection::wastedInstruction("claude.md")},
        {option(S::continueThread, "/compact Keep the task.", {"Auto memory"}),
         Rejection::wastedInstruction("auto memory")},
        {option(S::continueThread, "/compact " + words(60) + " and the system prompt"),
         Rejection::wastedInstruction("system prompt")},
        {option(S::continueThread, "/compact " + words(40)), std::nullopt},
        {option(S::continueThread, "/compact " + words(41)), Rejection::tooLong(41)},
        {option(S::continueThread, "/compact Keep\tthe\ntask."), std::nullopt},
        {option(S::continueThread, "/compact Keep the task. Drop the rest!"), std::nullopt},
        {option(S::continueThread, "/compact Keep it. Drop that. Go on."),
         Rejection::tooManySentences(3)},
        {option(S::continueThread, "/compact Keep a.txt and b.txt"),
         Rejection::tooManySentences(3)},
        {option(S::continueThread, "/compact Keep the parser work..."), std::nullopt},
        {option(S::narrowToArea, "/compact Keep the parser.", {"lib/parse.c"}),
         Rejection::unknownReference("lib/parse.c")},
        {option(S::narrowToArea, "/compact Keep the parser.", {"The failing test", "src/parse.c"}),
         std::nullopt},
        {option(S::narrowToArea, "/compact Keep the parser.", {"Main.swift"}),
         Rejection::unknownReference("Main.swift")},
        {option(S::narrowToArea, "/compact Keep the parser.", {"#parser", "#lexer"}),
         Rejection::unknownReference("#lexer")},
        // The command text itself is never looked up.
        {option(S::narrowToArea, "/compact Keep lib/parse.c only."), std::nullopt},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Rules::reject(c.option, knowsSrc), c.expected) << c.option.text;
    }
}

TEST(CompactPromptRules, SentencesArePiecesBetweenStops)
{
    EXPECT_EQ(Rules::sentenceCount(""), 0);
    EXPECT_EQ(Rules::sentenceCount("  \n"), 0);
    EXPECT_EQ(Rules::sentenceCount("no stop at all"), 1);
    // A run of stops ends one sentence, not several, so "One... two?! three" has three pieces.
    EXPECT_EQ(Rules::sentenceCount("One... two?! three"), 3);
    // Pieces holding nothing but blanks are not counted, which leaves 0 here.
    EXPECT_EQ(Rules::sentenceCount(". . ."), 0);
}

TEST(CompactPromptRules, AcceptKeepsTheFirstValidOptionOfEachStrategyAndAtMostThree)
{
    // For clearInstead the given text is ignored, since that strategy needs the "/rename " prefix.
    const auto valid = [](S strategy, const char *text) {
        return option(strategy, strategy == S::clearInstead ? "/rename x /clear" : text);
    };
    // Fifty words are over the limit, so this option is rejected for its length.
    const auto broken = option(S::continueThread, "/compact " + words(50));

    // The second keepDecisions option is valid but comes too late; the survivors keep their
    // original order.
    EXPECT_EQ(Rules::accept({valid(S::keepDecisions, "/compact A."),
                             valid(S::keepDecisions, "/compact B."),
                             valid(S::narrowToArea, "/compact C.")},
                            knowsSrc),
              (std::vector{valid(S::keepDecisions, "/compact A."),
                           valid(S::narrowToArea, "/compact C.")}));
    // A rejected option must not use up its strategy: the valid one after it is still accepted.
    EXPECT_EQ(Rules::accept({broken, valid(S::continueThread, "/compact D.")}, knowsSrc),
              std::vector{valid(S::continueThread, "/compact D.")});
    // Four valid options with four different strategies still give three, so the cap applies apart
    // from the duplicate rule.
    EXPECT_EQ(Rules::accept({valid(S::continueThread, "/compact A."),
                             valid(S::keepDecisions, "/compact B."),
                             valid(S::narrowToArea, "/compact C."), valid(S::clearInstead, "")},
                            knowsSrc)
                  .size(),
              3u);
}

} // namespace
} // namespace morvane::compact_prompt_rules_test
