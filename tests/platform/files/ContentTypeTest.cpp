/*
 * Checks that a path's name alone yields its content type: the paths need not exist, and an
 * unknown ending gives no value rather than a generic type.
 */
#include "platform/files/ContentType.hpp"

#include <gtest/gtest.h>

#include "core/files/FileFormatRule.hpp"

using namespace morvane;

TEST(ContentType, NamesMarkdownByTheSharedDatabaseAndNothingForUnknownNames)
{
    const auto markdown = ContentType::of("/nowhere/notes.md");
    ASSERT_TRUE(markdown);
    EXPECT_TRUE(FileFormatRule::markdownTypeIdentifiers().contains(*markdown));
    EXPECT_EQ(ContentType::of("/nowhere/data.json"), "application/json");
    EXPECT_EQ(ContentType::of("/nowhere/no-such-kind.qqzx9"), std::nullopt);
}
