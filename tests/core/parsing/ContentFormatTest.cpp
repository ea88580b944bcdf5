/*
 * Pins the text names, the order and the properties of the content formats and display modes.
 */
#include "core/parsing/ContentFormat.hpp"

#include <gtest/gtest.h>

#include "core/codable/Codable.hpp"

using namespace morvane;

TEST(ContentFormat, RawValuesAreExactCaseNames)
{
    EXPECT_EQ(fromRawValue<ContentFormat>("markdown"), ContentFormat::markdown);
    EXPECT_FALSE(fromRawValue<ContentFormat>("Markdown"));
    // The encoded form is the raw value in JSON quotes, so renaming a case would leave data
    // encoded earlier unreadable.
    EXPECT_EQ(codable::dump(codable::encode(ContentFormat::claudeResponse)), "\"claudeResponse\"");
    EXPECT_EQ(codable::decode<ContentFormat>(Json("url")), ContentFormat::url);
    EXPECT_EQ(fromRawValue<DisplayMode>("raw"), DisplayMode::raw);
}

TEST(ContentFormat, ListsNineCasesInOrderWithTheirProperties)
{
    const auto all = allCases<ContentFormat>();
    // Stops here on a wrong count, since front and back need a list that is not empty.
    ASSERT_EQ(all.size(), 9u);
    EXPECT_EQ(all.front(), ContentFormat::plainText);
    EXPECT_EQ(all.back(), ContentFormat::image);
    EXPECT_TRUE(isProse(ContentFormat::claudeResponse));
    EXPECT_FALSE(isProse(ContentFormat::sourceCode));
    EXPECT_EQ(title(ContentFormat::claudeResponse), "AI response");
    EXPECT_EQ(title(ContentFormat::shellOutput), "Terminal");
    EXPECT_EQ(symbolName(ContentFormat::sourceCode), "chevron.left.forwardslash.chevron.right");
    EXPECT_EQ(allCases<DisplayMode>().size(), 3u);
}
