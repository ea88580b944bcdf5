/*
 * Checks the header above a clip: its counts, capture time, title, buttons and format menu, and
 * what a pressed button does. The presenter is a set of functions without an object, so a result
 * is a snapshot and must be asked for again after the clip changes. Actions go through a fake
 * source that logs calls and keeps the status message.
 */
#include "app/documents/DocumentHeaderPresenter.hpp"

#include <gtest/gtest.h>

#include "support/FakeReadingPaneSource.hpp"

namespace morvane {
namespace {

namespace Header = DocumentHeaderPresenter;

TEST(DocumentHeaderPresenter, CountsReadCharactersAsSeenAndStayPlural)
{
    // Text that ends in a newline has an empty last line, so "a\nb\n" counts 3 lines, while empty
    // text counts 0. The emoji family is several code points joined into one visible character: 1
    // + 1 space + 4 letters gives 6.
    const std::pair<std::string, QString> cases[] = {
        {"", "0 chars · 0 lines"},
        {"hello", "5 chars · 1 lines"},
        {"a\nb\n", "4 chars · 3 lines"},
        {"👩‍👩‍👧 שלום", "6 chars · 1 lines"},
    };
    for (const auto &[text, counts] : cases) {
        ClipboardItem item;
        item.rawText = text;
        EXPECT_EQ(Header::counts(item), counts) << text;
    }
}

TEST(DocumentHeaderPresenter, CaptureTimeIsJustNowUnderFortyFiveSeconds)
{
    // One fixed moment is passed to the calls, so the limit can be tested exactly: 44 seconds is
    // inside it, 45 is not. A capture time in the future also reads as "just now".
    const Date now = Clock::now();
    EXPECT_EQ(Header::captureTime(now - std::chrono::seconds(44), now), "just now");
    EXPECT_EQ(Header::captureTime(now + std::chrono::hours(1), now), "just now");
    const QString later = Header::captureTime(now - std::chrono::seconds(45), now);
    EXPECT_NE(later, "just now");
    EXPECT_FALSE(later.isEmpty());
}

TEST(DocumentHeaderPresenter, ButtonsAndTitle)
{
    auto clip = test::clip("x", ContentFormat::plainText, "שלום לכולם");
    const auto title = Header::title(clip);
    EXPECT_EQ(title.direction, TextDirection::rightToLeft);
    EXPECT_EQ(title.toolTip, QString::fromUtf8("שלום לכולם"));
    // The tool tip holds the title exactly as given; the shown text differs from it.
    EXPECT_NE(title.text, title.toolTip);

    auto buttons = Header::buttons(clip);
    ASSERT_EQ(buttons.size(), 5u);
    // For this plain text clip the edit button is disabled and shows the slashed pencil.
    EXPECT_FALSE(buttons[0].enabled);
    EXPECT_EQ(buttons[0].symbol, "pencil.slash");
    EXPECT_EQ(buttons[3].symbol, "star");
    EXPECT_EQ(buttons[3].toolTip, "Add to favourites (Ctrl+D)");
    EXPECT_EQ(buttons[4].toolTip, "Delete (Ctrl+Backspace)");
    clip.item.isFavorite = true;
    buttons = Header::buttons(clip);
    EXPECT_EQ(buttons[3].symbol, "star.fill");
    EXPECT_EQ(buttons[3].toolTip, "Remove from favourites (Ctrl+D)");
    EXPECT_TRUE(buttons[3].tintedWithAccent);

    EXPECT_EQ(Header::formatToolTip(true), "Format set by hand. Pick another to change it.");
    const auto formats = Header::formatMenu();
    ASSERT_EQ(formats.size(), 9u);
    EXPECT_EQ(formats[2].title, "AI response");
    EXPECT_EQ(formats[8].symbol, "photo");
}

TEST(DocumentHeaderPresenter, DeleteRemovesTheSelectedClipAndAnnouncesItOnlyThen)
{
    test::FakeReadingPaneSource source;
    // With no clip selected, delete neither reaches the source nor sets a status.
    Header::perform(Header::Action::remove, source);
    EXPECT_TRUE(source.calls.empty());
    EXPECT_FALSE(source.status);

    source.clips = {test::clip("one")};
    // The id is read before the action, so the expected call names the clip that was selected at
    // that time.
    const std::string id = source.clips[0].item.id.toString();
    Header::perform(Header::Action::remove, source);
    EXPECT_EQ(source.calls, std::vector<std::string>{"delete " + id});
    EXPECT_EQ(source.status, "Deleted.");

    Header::perform(Header::Action::edit, source);
    Header::perform(Header::Action::favourite, source);
    EXPECT_EQ(source.calls.back(), "toggleFavoriteSelected");
}

} // namespace
} // namespace morvane
