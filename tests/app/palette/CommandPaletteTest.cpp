/*
 * Drives the command palette as its window would: set a query, move or hover, run a row, then look
 * at the rows, the library model and the calls made to the host. The fixture supplies a library to
 * record clips into and logs host calls in a shared list of events. Running a row is split in two,
 * with the close call made at once and the action left for the event loop, so the tests deliver
 * posted events by hand between their checks.
 */
#include "app/palette/CommandPalette.hpp"

#include <QAbstractItemModelTester>
#include <QCoreApplication>

#include <gtest/gtest.h>

#include "app/support/LibraryFixture.hpp"
#include "core/clipboard/ClipListText.hpp"

using namespace morvane;

namespace {

class CommandPaletteTest : public ::testing::Test, protected test::LibraryFixture {
protected:
    std::vector<std::string> events;
    // Member order matters: the callbacks write to the event list, so it is declared before the
    // palette, and the tester watches the palette, so it comes after and is destroyed first. In
    // fatal mode the tester aborts the run when the palette breaks the rules of a Qt item model.
    CommandPalette palette{model, PaletteHost{[this] { events.push_back("close"); },
                                              [this](const AppAction &action) {
                                                  events.push_back("perform " + action.title());
                                              },
                                              {},
                                              {}}};
    QAbstractItemModelTester tester{&palette,
                                    QAbstractItemModelTester::FailureReportingMode::Fatal};

    std::vector<std::string> rowIds() const
    {
        std::vector<std::string> out;
        for (const auto &row : palette.rows())
            out.push_back(row.id);
        return out;
    }
    std::size_t clipRows() const
    {
        const auto list = rowIds();
        return static_cast<std::size_t>(
            std::count_if(list.begin(), list.end(),
                          [](const std::string &id) { return id.starts_with("clip."); }));
    }
};

} // namespace

TEST_F(CommandPaletteTest, EmptyQueryOffersTheLatestClipsThenEveryCommand)
{
    // The key text has to get into the library, because the search at the end of the test looks
    // for it.
    settings.store().setSkipsSensitiveContent(false);
    std::vector<Uuid> clips;
    for (int i = 0; i < 8; ++i)
        clips.push_back(record("note " + std::to_string(i)));
    record(test::privateKeyText);

    const auto rows = palette.rows();
    ASSERT_GT(rows.size(), 6u);
    // Eight notes and then the key are recorded, so the key is the newest clip, yet the six rows
    // run from note 7 down to note 2. A secret is passed over and does not use up one of the six
    // places.
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_EQ(rows[i].id, "clip." + clips[7 - i].toString()) << "newest first, no secret";
    EXPECT_EQ(rows[0].title, "note 7");
    EXPECT_EQ(rows[0].categoryTitle, "Clip");
    EXPECT_EQ(rows[0].subtitle, "Plain text");
    EXPECT_EQ(rows[6].id, "action.Next Clip");
    EXPECT_EQ(rows[6].categoryTitle, "Go");

    palette.setQuery("BEGIN OPENSSH");
    ASSERT_FALSE(palette.rows().empty());
    EXPECT_EQ(palette.rows().front().title, ClipListText::sensitiveTitle)
        << "found on purpose, still masked";
}

TEST_F(CommandPaletteTest, ClipsMatchTheTrimmedQueryCommandsTheTypedOne)
{
    for (int i = 0; i < 10; ++i)
        record("log line " + std::to_string(i));

    // Trimmed, this query is empty, so the clips are the latest six rather than search results.
    // Commands are matched against the spaces themselves, which leaves only titles that contain
    // one.
    palette.setQuery("  ");
    EXPECT_EQ(clipRows(), 6u);
    for (const auto &row : palette.rows()) {
        if (!row.id.starts_with("clip.")) {
            EXPECT_NE(row.title.find(' '), std::string::npos) << row.id;
        }
    }

    // All ten clips match the trimmed "log", which brings the limit of eight into play.
    palette.setQuery(" log");
    EXPECT_EQ(clipRows(), 8u) << "at most eight matches";
    EXPECT_EQ(rowIds().size(), 8u) << "no command contains \" log\"";

    // With no rows the highlight still reads 0, so that index does not prove a row exists. Moving
    // and running must both cope with this, and running does not even close the palette.
    palette.setQuery("zzzz");
    EXPECT_TRUE(palette.rows().empty());
    palette.move(1);
    palette.runHighlighted();
    EXPECT_EQ(palette.highlighted(), 0);
    EXPECT_TRUE(events.empty());
}

TEST_F(CommandPaletteTest, ArrowsClampAndAQueryChangeHighlightsTheFirstRow)
{
    palette.setQuery("zoom");
    const auto count = static_cast<int>(palette.rows().size());
    ASSERT_GE(count, 2);
    palette.move(-1);
    EXPECT_EQ(palette.highlighted(), 0);
    // Two steps more than there are rows, so a highlight that wrapped round would end somewhere
    // other than the last row.
    for (int i = 0; i < count + 2; ++i)
        palette.move(1);
    EXPECT_EQ(palette.highlighted(), count - 1);
    EXPECT_TRUE(palette.index(count - 1).data(CommandPalette::TagVisibleRole).toBool());
    EXPECT_FALSE(palette.index(0).data(CommandPalette::TagVisibleRole).toBool());

    palette.setHovered(palette.rows()[0].id);
    EXPECT_TRUE(palette.index(0).data(CommandPalette::TagVisibleRole).toBool());
    EXPECT_EQ(palette.highlighted(), count - 1) << "hovering does not move the highlight";
    // Only a leave that names the hovered row clears the hover. A late leave from the previous row
    // therefore cannot undo the hover of the row just entered.
    palette.leave("another row");
    EXPECT_TRUE(palette.hovered());
    palette.leave(palette.rows()[0].id);
    EXPECT_FALSE(palette.hovered());

    palette.setQuery("zoo");
    EXPECT_EQ(palette.highlighted(), 0);
}

TEST_F(CommandPaletteTest, RunningClosesFirstAndActsOnTheNextTurn)
{
    const auto clip = record("to open");
    palette.setQuery("to open");
    palette.runHighlighted();
    EXPECT_EQ(events, (std::vector<std::string>{"close"}));
    EXPECT_FALSE(model.selection());
    // Until posted events are delivered the selection is untouched. A clip row then acts on the
    // model directly, selecting the clip and moving the focus, while the command run below goes
    // through the host's perform callback.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(model.selection(), LibrarySelection::clip(clip));
    EXPECT_EQ(model.focus(), FocusTarget::content);

    events.clear();
    palette.setQuery("command palette");
    palette.runHighlighted();
    EXPECT_EQ(events, (std::vector<std::string>{"close"}));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(events, (std::vector<std::string>{"close", "perform Command Palette"}));

    events.clear();
    palette.dismiss();
    EXPECT_EQ(events, (std::vector<std::string>{"close"}));
}

TEST_F(CommandPaletteTest, AnOpenFileHidesClipCommandsButNotTheLatestClips)
{
    record("a clip");
    model.setSelection(LibrarySelection::file(openFile("notes.txt")));
    const auto list = rowIds();
    EXPECT_EQ(clipRows(), 1u);
    EXPECT_EQ(std::count(list.begin(), list.end(), "action.Copy Clip"), 0);
    EXPECT_EQ(std::count(list.begin(), list.end(), "format.json"), 0);
    // No clip is selected after this either, but the clip commands come back: it is the open file
    // that hides them, not the lack of a selected clip.
    model.setSelection(std::nullopt);
    EXPECT_EQ(palette.rowCount(), static_cast<int>(palette.rows().size()))
        << "the drawn rows follow the selection";
    const auto withClip = rowIds();
    EXPECT_EQ(std::count(withClip.begin(), withClip.end(), "action.Copy Clip"), 1);
}
