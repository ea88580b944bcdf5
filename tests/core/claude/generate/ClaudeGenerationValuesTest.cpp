/*
 * Checks that generation requests and errors compare by their full contents, so that a difference
 * in one field or in the kind of error shows.
 */
#include "core/claude/generate/ClaudeGenerationError.hpp"
#include "core/claude/generate/ClaudeGenerationRequest.hpp"

#include <chrono>

#include <gtest/gtest.h>

using namespace morvane;

TEST(ClaudeGenerationRequest, RequestsDifferingOnlyInTimeOutAreUnequal)
{
    const ClaudeGenerationRequest a{"p", claudeGenerationModel, std::chrono::seconds(45)};
    auto b = a;
    EXPECT_EQ(a, b);
    // The timeout keeps fractions of a second, so 45 and 45.5 stay distinct.
    b.timeout = std::chrono::duration<double>(45.5);
    EXPECT_NE(a, b);
}

TEST(ClaudeGenerationError, FailedComparesStatusAndMessage)
{
    using E = ClaudeGenerationError;
    EXPECT_EQ(E::failed(1, "x"), E::failed(1, "x"));
    EXPECT_NE(E::failed(1, "x"), E::failed(2, "x"));
    EXPECT_NE(E::failed(1, "x"), E::failed(1, "y"));
    // A zero status and empty message do not make different kinds equal.
    EXPECT_NE(E::failed(0, ""), E::binaryNotFound());
    EXPECT_NE(E::timedOut(), E::notPermitted());
    EXPECT_EQ(E::timedOut(), E::timedOut());
}
