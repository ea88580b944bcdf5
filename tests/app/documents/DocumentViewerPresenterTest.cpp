/*
 * Checks how the selected clip or file becomes shown text, and how a section index becomes a place
 * to scroll to. Text offsets need care because the shown text differs from the plain one:
 * right-to-left lines gain invisible isolate marks, and Qt counts in UTF-16 units. In document
 * mode the same sections map to block numbers, which serve the marker, the scroll position and the
 * search for the block being read. A fake source supplies the clips, focus and section index.
 */
#include "app/documents/DocumentViewerPresenter.hpp"

#include <gtest/gtest.h>

#include "core/document/BidiRules.hpp"
#include "core/document/PlainTextRenderer.hpp"
#include "support/FakeReadingPaneSource.hpp"

namespace morvane {
namespace {

namespace Viewer = DocumentViewerPresenter;

// The text a UTF-16 target points at, up to the end of its line.
QString lineAt(const QString &text, int position)
{
    const auto end = text.indexOf(QLatin1Char('\n'), position);
    // On the last line indexOf gives -1, and a length of -1 makes mid take the rest of the text.
    return text.mid(position, end < 0 ? -1 : end - position);
}

TEST(DocumentViewerPresenter, SectionJumpsInTextModeLandOnTheirHeadingInHebrewAndEmojiText)
{
    // Isolated right-to-left lines and characters of two UTF-16 units before the heading:
    // a target counted in characters of the unmarked text would land short of it.
    test::FakeReadingPaneSource source;
    source.clips = {test::clip(
        "# שלום 👋🏽 עולם\n\nפסקה ראשונה 🎉🎉 עם טקסט.\n\n"
        "## Second 🚀 part\n\nMore 👩‍👩‍👧 words.\n\n"
        "## פרק שלישי\n\nסוף.\n")};
    source.focus = true;
    const ClipSummary clip = *source.selectedClip();
    const auto sections = source.sections(clip);
    ASSERT_EQ(sections.size(), 3u);

    // The landing place is the first line of text under the heading, not the heading itself.
    const std::pair<int, QString> expected[] = {
        {0, QString::fromUtf8("פסקה ראשונה 🎉🎉 עם טקסט.")},
        {1, QString::fromUtf8("More 👩‍👩‍👧 words.")},
        {2, QString::fromUtf8("סוף.")},
    };
    for (const auto &[index, line] : expected) {
        source.section = index;
        const auto content = Viewer::cleanedText(clip, source);
        ASSERT_TRUE(content.scrollTarget) << index;
        // The direction belongs to the whole text, so it stays right-to-left even for the English
        // section.
        EXPECT_EQ(content.direction, TextDirection::rightToLeft);
        QString landed = lineAt(content.text, *content.scrollTarget);
        // The target lies after the opening isolate, so just the closing mark (U+2069) can be left
        // in the line, and it has to go before comparing.
        landed.remove(QChar(0x2069));
        EXPECT_EQ(landed, line) << index;
    }
}

TEST(DocumentViewerPresenter, ShownOffsetCountsTheIsolateMarksAndSurrogatePairs)
{
    const std::string plain = "ab\nשלום\n😀x";
    const auto shown = BidiRules::display(plain).text;
    // Characters: a b \n ש ל ו ם \n 😀 x
    EXPECT_EQ(Viewer::shownOffset(plain, shown, 0), 0);
    EXPECT_EQ(Viewer::shownOffset(plain, shown, 3), 4);  // after the opening isolate
    EXPECT_EQ(Viewer::shownOffset(plain, shown, 8), 10); // past the closing isolate
    EXPECT_EQ(Viewer::shownOffset(plain, shown, 9), 12); // past the surrogate pair
    // An offset past the end is held at the length of the shown text.
    EXPECT_EQ(Viewer::shownOffset(plain, shown, 99),
              static_cast<int>(QString::fromStdString(shown).size()));
}

TEST(DocumentViewerPresenter, TextModeTargetsOnlyProseWithTheFocusOnTheReader)
{
    test::FakeReadingPaneSource source;
    source.clips = {test::clip("# One\n\nText\n\n# Two\n\nMore\n")};
    source.section = 1;
    const ClipSummary prose = *source.selectedClip();
    // Without the focus on the reader there is no target, although section 1 exists.
    EXPECT_FALSE(Viewer::cleanedText(prose, source).scrollTarget);
    source.focus = true;
    source.scrollRequest = 4;
    const auto focused = Viewer::cleanedText(prose, source);
    EXPECT_EQ(focused.scrollRequest, 4);
    EXPECT_EQ(lineAt(focused.text, *focused.scrollTarget), "More");
    // There are two sections, so index 5 names none and gives no target.
    source.section = 5;
    EXPECT_FALSE(Viewer::cleanedText(prose, source).scrollTarget);

    auto code = test::clip("int main() {}\n# not a heading", ContentFormat::sourceCode);
    // The normalized text is what gets shown, not the raw text. Source code has no target even
    // with the focus set and a valid index.
    code.item.normalizedText = "int main() {}";
    source.section = 0;
    const auto shown = Viewer::cleanedText(code, source);
    EXPECT_EQ(shown.text, "int main() {}");
    EXPECT_FALSE(shown.scrollTarget);

    // Raw text keeps its characters without added marks and reads left-to-right, even when it
    // opens in Hebrew.
    const auto raw = Viewer::rawText("שלום\n# raw");
    EXPECT_EQ(raw.text, QString::fromUtf8("שלום\n# raw"));
    EXPECT_EQ(raw.direction, TextDirection::leftToRight);
}

TEST(DocumentViewerPresenter, MarkerAndSectionScrollNeedTwoSectionsAndAValidIndex)
{
    const auto sections = DocumentSections::sections(
        ClaudeResponseParser::parse("Intro\n\n# A\n\nOne\n\n# B\n\nTwo\n\nThree\n"));
    ASSERT_EQ(sections.size(), 4u);
    // Stops are block numbers. The headings are blocks 1 and 3, so the stops are the paragraphs at
    // 0, 2, 4 and 5.
    EXPECT_EQ(Viewer::stops(sections), (std::vector<int>{0, 2, 4, 5}));
    EXPECT_EQ(Viewer::markedBlock(sections, true, 2), 4);
    EXPECT_FALSE(Viewer::markedBlock(sections, false, 2));
    // Valid indexes run from 0 to 3, so 4 marks nothing. A single section gets no mark either, as
    // there is nothing to tell it apart from.
    EXPECT_FALSE(Viewer::markedBlock(sections, true, 4));
    EXPECT_FALSE(Viewer::markedBlock({sections[0]}, true, 0));

    // The first section goes to the very top. The later one is placed 0.28 of the way down, the
    // same fraction as the reading line in the test below.
    EXPECT_EQ(Viewer::sectionScroll(sections, 0), (Viewer::SectionScroll{0, 0.0}));
    EXPECT_EQ(Viewer::sectionScroll(sections, 2), (Viewer::SectionScroll{4, 0.28}));
    EXPECT_FALSE(Viewer::sectionScroll(sections, -1));
    EXPECT_FALSE(Viewer::sectionScroll({sections[0]}, 0));
}

TEST(DocumentViewerPresenter, ReadingBlockIsTheLastStopAboveTheReadingLine)
{
    const std::vector<int> stops{0, 3, 7};
    std::map<int, std::pair<double, double>> tops{
        {0, {-400, -300}}, {3, {100, 180}}, {7, {600, 640}}};
    // This captures the map by reference, so the edits below change what the next call sees. A
    // block that is not in the map has no known position.
    const auto bounds = [&](int block) -> std::optional<std::pair<double, double>> {
        const auto found = tops.find(block);
        return found == tops.end() ? std::nullopt : std::optional(found->second);
    };
    // The reading line of a 1000-high area is at 280.
    EXPECT_EQ(Viewer::readingBlock(stops, bounds, 1000), 3);
    // Block 3 now starts at 300, below the line at 280, so the stop before it is the one being
    // read.
    tops[3] = {300, 380};
    EXPECT_EQ(Viewer::readingBlock(stops, bounds, 1000), 0);
    // Blocks 3 and 7 both start below the line now, and the first stop with a known position is
    // taken.
    tops.erase(0);
    EXPECT_EQ(Viewer::readingBlock(stops, bounds, 1000), 3);
    EXPECT_FALSE(Viewer::readingBlock({}, bounds, 1000));
}

TEST(DocumentViewerPresenter, SubjectAndDisplayModeMenu)
{
    test::FakeReadingPaneSource source;
    EXPECT_FALSE(Viewer::subject(source));
    source.clips = {test::clip("one"), test::clip("two")};
    source.selectedIndex = 1;
    EXPECT_EQ(std::get<ClipSummary>(*Viewer::subject(source)).item.rawText, "two");
    TextFile file;
    file.displayName = "notes.md";
    // The clips are still selected here, so an open file takes precedence over the selected clip.
    source.file = file;
    const auto subject = Viewer::subject(source);
    ASSERT_TRUE(subject);
    EXPECT_EQ(std::get<std::shared_ptr<const TextFile>>(*subject)->displayName, "notes.md");

    const auto menu = Viewer::displayModeMenu(DisplayMode::raw);
    ASSERT_EQ(menu.size(), 3u);
    EXPECT_EQ(menu[0].title, "Document");
    EXPECT_EQ(menu[1].title, "Text");
    EXPECT_EQ(menu[2].title, "Raw");
    EXPECT_EQ(menu[0].symbol, "");
    EXPECT_EQ(menu[2].symbol, "checkmark");
}

} // namespace
} // namespace morvane
