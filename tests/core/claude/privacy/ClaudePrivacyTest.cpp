#include "core/claude/privacy/ClaudeProjectGlob.hpp"

#include <gtest/gtest.h>

#include "core/claude/privacy/ClaudePrivacyMode.hpp"
#include "core/claude/privacy/ClaudeRetentionPolicy.hpp"
#include "core/claude/privacy/ClaudeRetentionWindow.hpp"
#include "core/codable/Codable.hpp"

namespace morvane {
namespace {

TEST(ClaudePrivacyMode, BuildsOnlyFromItsExactRawValues)
{
    EXPECT_EQ(fromRawValue<ClaudePrivacyMode>("metadataOnly"), ClaudePrivacyMode::metadataOnly);
    EXPECT_EQ(fromRawValue<ClaudePrivacyMode>("exactContext"), ClaudePrivacyMode::exactContext);
    EXPECT_EQ(fromRawValue<ClaudePrivacyMode>("MetadataOnly"), std::nullopt);
    EXPECT_EQ(fromRawValue<ClaudeRetentionWindow>("7days"), std::nullopt);
    EXPECT_EQ(fromRawValue<ClaudeRetentionWindow>("forever"), ClaudeRetentionWindow::forever);
    EXPECT_EQ(allCases<ClaudeRetentionWindow>().size(), 4u);
    EXPECT_EQ(codable::encode(ClaudePrivacyMode::structured), Json("structured"));
    EXPECT_EQ(codable::decode<ClaudeRetentionWindow>(Json("ninetyDays")),
              ClaudeRetentionWindow::ninetyDays);
}

TEST(ClaudeProjectGlob, NormalFormTrimsBlanksDropsTrailingSlashesAndLowerCases)
{
    const struct {
        const char *text;
        const char *normal;
    } cases[] = {
        {"  /Users/Me/Code//\t", "/users/me/code"},
        {"/", "/"},
        {"//", "/"},
        {"a//", "a"},
        {" \t ", ""},
        {"/Projects/\n", "/projects/\n"}, // line breaks are not trimmed
        {"\u00a0/ÄRGER/", "/ärger"},      // a no-break space is a space separator
        {"~/Code", "~/code"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ClaudeProjectGlob::normalForm(c.text), c.normal) << c.text;
    }
}

TEST(ClaudeProjectGlob, EncodesAsAnObjectWithItsPattern)
{
    const ClaudeProjectGlob glob{"/users/me/**"};
    EXPECT_EQ(codable::encodeText(glob), R"({"pattern":"/users/me/**"})");
    EXPECT_EQ(codable::decodeText<ClaudeProjectGlob>(R"({"pattern":"/tmp","x":1})").pattern,
              "/tmp");
    EXPECT_THROW(codable::decodeText<ClaudeProjectGlob>("{}"), DecodingError);
    const ClaudeRetentionPolicy a{ClaudeRetentionWindow::sevenDays, {glob, {"/tmp"}}};
    ClaudeRetentionPolicy b = a;
    EXPECT_EQ(a, b);
    std::swap(b.exclusions[0], b.exclusions[1]);
    EXPECT_NE(a, b);
}

} // namespace
} // namespace morvane
