/*
 * Checks the text shown when the session store fails: a fixed opening, a phrase chosen by the
 * operation that failed, then the underlying cause unchanged after a colon.
 */
#include "core/claude/store/ClaudeSessionStoreError.hpp"

#include <gtest/gtest.h>

using namespace morvane;

TEST(ClaudeSessionStoreError, DescribesItselfWithTheOperationAndTheCause)
{
    const auto failed = ClaudeSessionStoreError::operationFailed(
        ClaudeSessionStoreOperation::deleteAllSessions, "disk I/O error");
    EXPECT_EQ(failed.description(), "Morvane could not clear session data: disk I/O error");
    EXPECT_EQ(failed.description(), failed.description());
    EXPECT_EQ(ClaudeSessionStoreError::operationFailed(ClaudeSessionStoreOperation::appendEvents,
                                                       "database is locked")
                  .description(),
              "Morvane could not save events: database is locked");

    const auto unavailable = ClaudeSessionStoreError::containerUnavailable("unable to open file");
    EXPECT_EQ(unavailable.description(),
              "Morvane could not open the sessions store: unable to open file");
    // Failing to open the store belongs to no single operation, so the field stays empty and the
    // description takes its own phrase.
    EXPECT_TRUE(unavailable.operation.empty());
}
