/*
 * Checks that a generator behind a permission gate is reached only while the permission predicate
 * returns true, and that a refusal surfaces as an ordinary generation failure. The fixture wires
 * the gate to a scripted inner generator and to a flag that tests flip. A helper turns the thrown
 * failure into a value, and the inner generator's request log shows whether a call got through.
 */
#include "platform/claude/generate/PrivacyGatedClaudeGenerator.hpp"

#include <chrono>
#include <memory>

#include <gtest/gtest.h>

#include "support/AwaitTask.hpp"
#include "support/ScriptedGenerator.hpp"

namespace morvane {
namespace {

class PrivacyGatedClaudeGeneratorTest : public ::testing::Test {
protected:
    std::shared_ptr<test::ScriptedGenerator> inner = std::make_shared<test::ScriptedGenerator>();
    bool permitted = false;
    // inner must stay declared above the gate, which is built from it. The lambda reads the flag
    // through this, so a later assignment reaches the existing gate.
    PrivacyGatedClaudeGenerator gate{inner, [this] { return permitted; }};
    const ClaudeGenerationRequest request{"prompt", claudeGenerationModel,
                                          std::chrono::seconds(45)};

    // Gives nullopt when an answer arrives; a failure of another type escapes to the test.
    std::optional<ClaudeGenerationError> failureOf(ClaudeGenerating &generator)
    {
        try {
            test::awaitTask(generator.generate(request));
        } catch (const Failure<ClaudeGenerationError> &failure) {
            return failure.error();
        }
        return std::nullopt;
    }
};

TEST_F(PrivacyGatedClaudeGeneratorTest, RefusesWithoutCallingTheWrappedGenerator)
{
    EXPECT_EQ(failureOf(gate), ClaudeGenerationError::notPermitted());
    EXPECT_TRUE(inner->requests.empty());
}

TEST_F(PrivacyGatedClaudeGeneratorTest, PassesRequestAnswerAndFailureThroughUnchanged)
{
    permitted = true;
    inner->replies = {std::string("the answer"), ClaudeGenerationError::timedOut()};
    EXPECT_EQ(test::awaitTask(gate.generate(request)), "the answer");
    // The call above used up the first reply, so this one meets the scripted timeout.
    EXPECT_EQ(failureOf(gate), ClaudeGenerationError::timedOut());
    ASSERT_EQ(inner->requests.size(), 2u);
    EXPECT_EQ(inner->requests[0], request);

    // The permission is read again for every request.
    permitted = false;
    EXPECT_EQ(failureOf(gate), ClaudeGenerationError::notPermitted());
    // Still two: the refused third call was not forwarded.
    EXPECT_EQ(inner->requests.size(), 2u);
}

TEST_F(PrivacyGatedClaudeGeneratorTest, RefusingGeneratorAlwaysRefuses)
{
    RefusingClaudeGenerator refusing;
    EXPECT_EQ(failureOf(refusing), ClaudeGenerationError::notPermitted());
    try {
        test::awaitTask(refusing.generate({}));
        ADD_FAILURE() << "an answer";
    } catch (const Failure<ClaudeGenerationError> &failure) {
        EXPECT_EQ(failure.error(), ClaudeGenerationError::notPermitted());
    }
}

} // namespace
} // namespace morvane
