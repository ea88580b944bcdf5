/*
 * Checks how a session's context is split into estimated slices, in two steps that are tested
 * apart. `inputs` reduces a session state to plain counts: the observed token total, the
 * characters of conversation and tool results, and the bytes of instruction sources. `estimate`
 * turns such counts into token slices that fit within the observed total, largest first. The
 * tables fill `Inputs` by position, so reordering its fields would change what the cases mean.
 */
#include "core/claude/reduce/ContextCompositionEstimator.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/claude/ClaudeTestEvents.hpp"

using namespace morvane;
using namespace morvane::ContextCompositionEstimator;

namespace {

ClaudeEvent event(ClaudeEventKind kind, std::string label, const char *errorMessage = nullptr)
{
    ClaudeEvent e;
    e.kind = kind;
    e.payload.label = std::move(label);
    if (errorMessage != nullptr) {
        e.payload.errorMessage = errorMessage;
    }
    return e;
}

ClaudeInstructionSource instruction(ClaudeInstructionKind kind, std::int64_t bytes)
{
    ClaudeInstructionSource source;
    source.kind = kind;
    source.byteCount = bytes;
    return source;
}

} // namespace

TEST(ContextCompositionEstimator, GathersCharactersByCategoryFromAState)
{
    ClaudeSessionState state;
    EXPECT_EQ(inputs(state), Inputs{});

    ClaudeContextSnapshot early;
    // The last sample alone sets the observed total: 9000 input plus 1000 output gives 10000. The
    // 5 of the earlier sample and the 777 cache tokens are left out.
    early.totalInputTokens = 5;
    ClaudeContextSnapshot last;
    last.totalInputTokens = 9000;
    last.totalOutputTokens = 1000;
    last.cacheReadTokens = 777;
    state.contextSamples = {early, last};
    // Memory and skill sources are summed apart from the nested and project ones. A negative size
    // counts as zero, so the -40 takes nothing off 300 + 50.
    state.instructions = {instruction(ClaudeInstructionKind::memory, 2048),
                          instruction(ClaudeInstructionKind::skill, 100),
                          instruction(ClaudeInstructionKind::nested, 300),
                          instruction(ClaudeInstructionKind::project, 50),
                          instruction(ClaudeInstructionKind::userGlobal, -40)};
    using K = ClaudeEventKind;
    // Prompts and ended turns count as messages and as conversation. The other counted kinds add
    // their label to tool results, except that failures add their error message: "boom!" gives 5,
    // "err" gives 3, and a failure without a message gives 0 whatever its label.
    state.events = {
        event(K::promptSubmitted, "e\u0301te\u0301"),         // combining accents: 3 characters
        event(K::turnEnded, "\U0001F469\u200D\U0001F4BB ok"), // one emoji sequence
        event(K::toolSucceeded, "12345"),
        event(K::fileRead, "ab"),
        event(K::commandRun, "abc"),
        event(K::testsRan, "x"),
        event(K::toolStarted, "ignored whatever it says"),
        event(K::toolFailed, "tool name", "boom!"),
        event(K::toolFailed, "no message"),
        event(K::turnFailed, "", "err"),
        event(K::notification, "not counted"),
    };
    const Inputs expected{10000, 3 + 4, 2, 5 + 2 + 3 + 1 + 5 + 3, 300 + 50, 2048 + 100, 0};
    EXPECT_EQ(inputs(state), expected);
}

TEST(ContextCompositionEstimator, EstimatesScaledSlicesMostTokensFirst)
{
    using C = Category;
    struct Case {
        const char *name;
        Inputs in;
        std::int64_t perToken;
        std::int64_t perMessage;
        std::vector<Slice> expected;
    };
    // Characters are divided by the rate, then the slices shrink together if their sum exceeds the
    // observed total. In the rounding case 12 / 4 = 3 and 4 / 4 = 1 make 4 against 2 observed, so
    // 3 * 2 / 4 gives 1 and 1 * 2 / 4 gives 0, which is dropped. The message minimum applies
    // before the division: 2 * 900 = 1800 replaces 600 characters, and 1800 / 4 = 450.
    const std::vector<Case> cases{
        {"nothing observed", {0, 4000, 2, 400, 0, 0, 0}, 4, 900, {}},
        {"negative observed", {-5, 4000, 2, 400, 0, 0, 0}, 4, 900, {}},
        {"two messages count at least 900 each",
         {10000, 600, 2, 0, 0, 0, 0},
         4,
         900,
         {{C::conversation, 450, 0.045}}},
        {"scaled down to the observed total, ties in category order",
         {1000, 8000, 0, 8000, 0, 0, 0},
         4,
         900,
         {{C::conversation, 500, 0.5}, {C::toolResults, 500, 0.5}}},
        {"scaling rounds towards zero and drops what reaches zero",
         {2, 0, 0, 12, 4, 0, 0},
         4,
         900,
         {{C::toolResults, 1, 0.5}}},
        {"a rate of 1 or less divides by 1, negative minimum counts nothing",
         {100, 10, 3, 0, 0, 20, 30},
         1,
         -900,
         {{C::systemAndTools, 30, 0.3}, {C::skillsAndMemory, 20, 0.2}, {C::conversation, 10, 0.1}}},
        {"rate of 0", {100, 10, 0, 0, 0, 0, 0}, 0, 0, {{C::conversation, 10, 0.1}}},
        {"negative counts are zero",
         {100, -50, -2, -1, 12, -8, 0},
         4,
         900,
         {{C::instructions, 3, 0.03}}},
        {"huge counts do not wrap",
         {1000, INT64_MAX, 0, INT64_MAX, 0, 0, 0},
         1,
         0,
         {{C::conversation, 500, 0.5}, {C::toolResults, 500, 0.5}}},
    };
    for (const auto &c : cases) {
        const auto composition = estimate(c.in, c.perToken, c.perMessage);
        EXPECT_EQ(composition.slices, c.expected) << c.name;
        // A negative total comes back as 0, not as it was given.
        EXPECT_EQ(composition.observedTokens, c.in.observedTokens < 1 ? 0 : c.in.observedTokens)
            << c.name;
    }
}

TEST(ContextCompositionEstimator, SliceEncodesWithItsThreeRequiredKeys)
{
    const Slice slice{Category::skillsAndMemory, 512, 0.25};
    EXPECT_EQ(codable::encodeText(slice),
              R"({"category":"skillsAndMemory","estimatedTokens":512,"fractionOfObserved":0.25})");
    EXPECT_EQ(test::roundTrip(slice), slice);
    // A missing fraction is a decoding error and does not fall back to a default.
    EXPECT_FALSE(test::decodingError<Slice>(R"({"category":"skillsAndMemory","estimatedTokens":1})")
                     .empty());
    EXPECT_FALSE(test::decodingError<Slice>(
                     R"({"category":"skills","estimatedTokens":1,"fractionOfObserved":1})")
                     .empty());
    EXPECT_EQ(fromRawValue<Category>("toolResults"), Category::toolResults);
    EXPECT_EQ(fromRawValue<Category>("ToolResults"), std::nullopt);
}
