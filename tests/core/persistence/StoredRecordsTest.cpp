/*
 * Checks that stored records give back the values they were built from, and what reading does with
 * damaged fields. A summary with its optional fields filled goes through StoredClip and is
 * compared as a whole, then again with those fields cleared. An unknown format name falls back to
 * plain text and keeps the rest of the clip, whereas an unreadable rule makes the whole collection
 * come back empty.
 */
#include "core/persistence/StoredClip.hpp"

#include <gtest/gtest.h>

#include "core/persistence/StoredCollection.hpp"

using namespace morvane;

namespace {

// Each call generates fresh ids, so two results differ; a test that compares whole summaries has
// to keep one copy.
ClipSummary fullSummary()
{
    ClipSummary summary;
    auto &item = summary.item;
    item.id = Uuid::generate();
    item.rawText = "\x1b[1mmake\x1b[0m\r\n";
    item.normalizedText = "make";
    item.detectedFormat = ContentFormat::shellOutput;
    item.sourceApplicationName = "Terminal";
    item.sourceBundleIdentifier = "org.gnome.Terminal";
    item.createdAt = dateFromReferenceSecondsUnchecked(700'000'000.123456789);
    // Neighbouring doubles near 700,000,000 lie about 120 ns apart, so a field that went through a
    // double of seconds could not hold these two times apart.
    item.updatedAt = item.createdAt + std::chrono::nanoseconds(1);
    item.contentHash = ClipboardItem::hash(item.rawText);
    item.isFavorite = true;
    item.collectionID = Uuid::generate();
    item.formatWasOverridden = true;
    item.isSensitive = true;
    item.expiresAt = item.createdAt + std::chrono::minutes(5);
    summary.title = "make";
    summary.preview = "make";
    summary.searchText = "make\nterminal\nterminal\nmake";
    return summary;
}

} // namespace

TEST(StoredClip, GivesBackTheSummaryItWasBuiltFrom)
{
    const auto summary = fullSummary();
    EXPECT_EQ(StoredClip(summary).summary(), summary);

    auto sparse = summary;
    sparse.item.sourceApplicationName.reset();
    sparse.item.sourceBundleIdentifier.reset();
    sparse.item.collectionID.reset();
    sparse.item.expiresAt.reset();
    // Applying a summary clears what it leaves absent.
    StoredClip record(summary);
    // Starting from the filled record matters: on a blank one, fields that apply skipped would
    // look cleared.
    record.apply(sparse);
    EXPECT_EQ(record.summary(), sparse);
}

TEST(StoredClip, ReadsAnUnknownFormatAsPlainTextAndDefaultsAsAnEmptyClip)
{
    for (const char *name : {"", "poetry", "PlainText"}) {
        StoredClip record(fullSummary());
        // The filled summary has shellOutput, so plain text can only come from the fallback.
        record.formatRawValue = name;
        const auto summary = record.summary();
        EXPECT_EQ(summary.item.detectedFormat, ContentFormat::plainText) << name;
        // Only the text is compared, because this new summary has other ids.
        EXPECT_EQ(summary.item.rawText, fullSummary().item.rawText);
    }

    const StoredClip blank;
    const auto item = blank.summary().item;
    EXPECT_EQ(item.detectedFormat, ContentFormat::plainText);
    EXPECT_TRUE(item.rawText.empty());
    EXPECT_EQ(item.createdAt, distantPast);
    EXPECT_EQ(item.updatedAt, distantPast);
    EXPECT_FALSE(item.sourceApplicationName || item.collectionID || item.expiresAt);
    EXPECT_FALSE(item.isFavorite || item.isSensitive);
}

TEST(StoredCollection, KeepsTheRuleAsCompactJsonAndYieldsNothingForAnUnreadableRule)
{
    const ClipCollection code{Uuid::generate(), "Code", "chevron.left.forwardslash.chevron.right",
                              CollectionRule::formats({ContentFormat::sourceCode}), 5};
    const StoredCollection record(code);
    // Compared as exact text, so a change of key names or spacing fails here even if it could
    // still be read back.
    EXPECT_EQ(record.ruleData, R"({"formats":{"_0":["sourceCode"]}})");
    EXPECT_EQ(record.collection(), code);

    for (const char *data : {"", "{", R"({"all":{},"custom":{}})", R"({"someLaterRule":{}})"}) {
        // Copying the good record leaves the rule as the sole reason for an empty result. The rows
        // cover empty and cut-off text, two rules at once and an unknown rule name.
        auto broken = record;
        broken.ruleData = data;
        EXPECT_FALSE(broken.collection()) << data;
    }
}
