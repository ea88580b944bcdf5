/*
 * Checks how a captured text becomes a clip: its format is detected, its text is cleaned as far as
 * that format allows, and identifiers and search text are drawn from it. The capture helper
 * supplies a text that looks copied from a terminal, and tests remove parts of that origin where
 * they would sway the result. maskedOptions links format and cleaning, so the table of cleaned
 * texts and the checks on the masks below it test the same rule from two sides.
 */
#include "core/parsing/ClipFactory.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/text/Text.hpp"

namespace clip_factory_test {

using namespace morvane;

namespace {

ClipCapture capture(std::string text)
{
    ClipCapture c;
    c.rawText = std::move(text);
    c.sourceApplicationName = "Terminal";
    c.sourceBundleIdentifier = "org.gnome.Terminal";
    c.capturedAt = dateFromReferenceSecondsUnchecked(700'000'000);
    return c;
}

const auto allOn = TerminalCleanupOptions::allSwitches(true);
const auto allOff = TerminalCleanupOptions::allSwitches(false);

// Compares entire lines, so a match inside a longer line does not count.
bool containsLine(const std::string &text, const std::string &line)
{
    const auto lines = text::lines(text);
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

} // namespace

TEST(ClipFactory, MakesANewClipFromTheRawText)
{
    const auto c = capture("\x1B[1mhello\x1B[0m");
    const auto item = ClipFactory::makeItem(c, allOn);
    EXPECT_EQ(item.rawText, c.rawText);
    EXPECT_EQ(item.normalizedText, "hello");
    EXPECT_EQ(item.detectedFormat, ContentFormat::shellOutput);
    EXPECT_EQ(item.sourceApplicationName, "Terminal");
    EXPECT_EQ(item.sourceBundleIdentifier, "org.gnome.Terminal");
    EXPECT_EQ(item.createdAt, c.capturedAt);
    EXPECT_EQ(item.updatedAt, c.capturedAt);
    EXPECT_EQ(item.contentHash, ClipboardItem::hash(c.rawText));
    EXPECT_FALSE(item.isFavorite);
    EXPECT_FALSE(item.collectionID);
    EXPECT_FALSE(item.formatWasOverridden);
    EXPECT_FALSE(item.isSensitive);
    EXPECT_FALSE(item.expiresAt);

    // The hash depends on the text and repeats, while the id is new for each clip made.
    const auto again = ClipFactory::makeItem(c, allOn);
    EXPECT_EQ(again.contentHash, item.contentHash);
    EXPECT_NE(again.id, item.id);

    // Either sign is enough: the flag from the app with ordinary words, or a telling text without
    // the flag.
    auto concealed = capture("just words");
    concealed.concealedByApp = true;
    EXPECT_TRUE(ClipFactory::makeItem(concealed, allOff).isSensitive);
    EXPECT_TRUE(ClipFactory::makeItem(capture("password=abcdefgh"), allOff).isSensitive);
}

TEST(ClipFactory, CleansOnlyWhatTheFormatAllows)
{
    // 75 characters exceed the wrap threshold of 72, so a line break that is kept is due to the
    // format and not to a short line.
    const std::string longLine(75, 'w');
    struct Case {
        std::string name;
        std::string text;
        TerminalCleanupOptions options;
        ContentFormat format;
        std::string normalized;
    };
    const std::vector<Case> cases{
        {"diff keeps its layout",
         "--- a/x.c\n+++ b/x.c\n@@ -1,2 +1,2 @@\n-    int  a;\n+    int  b;\n\n\n\n \u276F x\r\n",
         allOn, ContentFormat::diff,
         "--- a/x.c\n+++ b/x.c\n@@ -1,2 +1,2 @@\n-    int  a;\n+    int  b;\n\n\n\n \u276F x"},
        {"plain prose keeps its breaks", longLine + "\nand continues", allOn,
         ContentFormat::plainText, longLine + "\nand continues"},
        {"Markdown joins continuations", "# T\n\n" + longLine + "\nand continues", allOn,
         ContentFormat::markdown, "# T\n\n" + longLine + " and continues"},
        {"switches off change only line ends", "\n\na\r\nb\rc    d\n\n\n\n\u276F e\n\n", allOff,
         ContentFormat::shellOutput, "a\nb\nc    d\n\n\n\n\u276F e"},
    };
    for (const auto &c : cases) {
        auto cap = capture(c.text);
        // Without a terminal as source, the expected format has to come from the text.
        cap.sourceBundleIdentifier.reset();
        const auto item = ClipFactory::makeItem(cap, c.options);
        EXPECT_EQ(item.detectedFormat, c.format) << c.name;
        EXPECT_EQ(item.normalizedText, c.normalized) << c.name;
    }

    const auto masked = ClipFactory::maskedOptions(allOn, ContentFormat::json);
    EXPECT_EQ(masked, (TerminalCleanupOptions{true, false, false, false, false, 72}));
    auto custom = allOn;
    custom.wrapColumnThreshold = 40;
    EXPECT_EQ(ClipFactory::maskedOptions(custom, ContentFormat::shellOutput), custom);
    EXPECT_FALSE(
        ClipFactory::maskedOptions(custom, ContentFormat::plainText).unwrapHardWrappedLines);
}

TEST(ClipFactory, FindsIdentifiersForSearch)
{
    const auto found = ClipFactory::identifiers(
        "See (src/app/Main.swift) on feature/login, commit 1a2b3c4d.\n"
        "Also x.c and make, then src/app/Main.swift again; [docs/guide.md]");
    // A path is followed by its last part, in order of first appearance. Surrounding brackets and
    // punctuation fall away, the repeated path adds nothing, and x.c and make leave no entry.
    const std::vector<std::string> expected{
        "src/app/Main.swift", "Main.swift",    "feature/login", "login",
        "1a2b3c4d",           "docs/guide.md", "guide.md"};
    EXPECT_EQ(found, expected);

    std::string late;
    for (int i = 0; i < 600; ++i) {
        late += "line\n";
    }
    EXPECT_TRUE(ClipFactory::identifiers(late + "src/late.ts").empty());
}

TEST(ClipFactory, BuildsLowerCasedSearchTextFromTheFirstTwelveThousandCharacters)
{
    // The first line takes 29 characters with its line end, so a cut at 12,000 falls among the z's
    // and the last line stays outside.
    auto cap =
        capture("Run `make` in Tools/Build.sh\n" + std::string(12'000, 'z') + "\nhidden/Path.ts");
    cap.sourceApplicationName.reset();
    const auto item = ClipFactory::makeItem(cap, allOff);
    const auto search = ClipFactory::searchText("My Title", item);
    const auto lines = text::lines(search);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "my title");
    // With no application name the second line stays empty, so the format title keeps its place as
    // the third.
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], "plain text");
    EXPECT_EQ(lines[3], "run `make` in tools/build.sh");
    // The path also has to stand on a line of its own, which the text line above cannot satisfy.
    EXPECT_TRUE(containsLine(search, "tools/build.sh"));
    EXPECT_TRUE(containsLine(search, "build.sh"));
    EXPECT_EQ(search.find("hidden"), std::string::npos);
    EXPECT_EQ(search.find("path.ts"), std::string::npos);

    auto terminal = capture("\x1B[0mok");
    EXPECT_EQ(text::lines(ClipFactory::searchText("t", ClipFactory::makeItem(terminal, allOn)))[1],
              "terminal");
}

} // namespace clip_factory_test
