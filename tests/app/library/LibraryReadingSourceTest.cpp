#include "app/library/LibraryReadingSource.hpp"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include "app/support/LibraryFixture.hpp"

namespace morvane {
namespace {

// The reading pane is built again on each change it is told of: a search keystroke tells it
// only when the clip it shows is another one.
TEST(LibraryReadingSource, TheSearchTellsThePaneOnlyWhenItsClipChanges)
{
    test::LibraryFixture library;
    const auto deploy = library.record("deploy the service");
    const auto review = library.record("review the pull request");
    LibraryReadingSource source(library.model);
    int changes = 0;
    QObject::connect(&source, &ReadingPaneSource::changed, [&] { ++changes; });

    const struct {
        const char *query;
        bool told;
        std::optional<Uuid> shown;
    } steps[] = {
        // Nothing selected: the pane shows the top result.
        {"review", false, review}, {"deploy", true, deploy},
        {"deplo", false, deploy},  {"nothing matches this", true, std::nullopt},
        {"", true, review},
    };
    for (const auto &step : steps) {
        changes = 0;
        library.model.setQuery(step.query);
        EXPECT_EQ(changes, step.told ? 1 : 0) << step.query;
        const auto shown = source.selectedClip();
        EXPECT_EQ(shown ? std::optional(shown->item.id) : std::nullopt, step.shown) << step.query;
    }

    // A selected clip stays in the pane whatever the search lists.
    library.model.setSelection(LibrarySelection::clip(deploy));
    changes = 0;
    for (const char *query : {"review", "nothing matches this", ""}) {
        library.model.setQuery(query);
    }
    EXPECT_EQ(changes, 0);

    // Once the selected clip is gone, the pane shows the top result and is told so; a
    // keystroke that keeps it on top tells nothing more.
    library.model.setQuery("review");
    changes = 0;
    library.repository.deleteClip(deploy);
    EXPECT_GE(changes, 1);
    EXPECT_EQ(source.selectedClip()->item.id, review);
    changes = 0;
    library.model.setQuery("revie");
    EXPECT_EQ(changes, 0);
}

// A long clip is shown from its opening at once; the pane is told when the whole is parsed.
// A text read ahead for another clip tells the pane nothing; its own clip's text does.
TEST(LibraryReadingSource, OnlyTheShownClipsTextTellsThePane)
{
    test::LibraryFixture library;
    const auto shown = library.record("the clip the pane shows");
    const auto other = library.record("a clip further down");
    library.model.setSelection(LibrarySelection::clip(shown));
    LibraryReadingSource source(library.model);
    int changes = 0;
    QObject::connect(&source, &ReadingPaneSource::changed, [&] { ++changes; });

    emit library.repository.wholeClipArrived(other);
    EXPECT_EQ(changes, 0);
    emit library.repository.wholeClipArrived(shown);
    EXPECT_EQ(changes, 1);
}

TEST(LibraryReadingSource, ALongClipShowsItsOpeningThenTellsThePaneOfTheWhole)
{
    test::LibraryFixture library;
    std::string text;
    while (text.size() <= LibraryModel::openingThreshold) {
        text += "## Part\n\nSome words of the part.\n\n";
    }
    library.model.setSelection(LibrarySelection::clip(library.record(text)));
    LibraryReadingSource source(library.model);
    const auto clip = *source.selectedClip();
    const auto opening = source.document(clip);
    QSignalSpy changed(&source, &ReadingPaneSource::changed);
    QSignalSpy completed(&library.model, &LibraryModel::documentCompleted);
    ASSERT_TRUE(completed.wait(60000));
    EXPECT_GE(changed.count(), 1);
    const auto whole = source.document(clip);
    EXPECT_GT(whole->blocks.size(), opening->blocks.size());
    EXPECT_EQ(whole, library.model.document(clip));
}

// Passing a heading while scrolling moves the reading marker alone: the pane is not shown
// again for it.
TEST(LibraryReadingSource, PassingASectionTellsOnlyTheMarker)
{
    test::LibraryFixture library;
    const auto id = library.record("## One\n\nFirst.\n\n## Two\n\nSecond.\n\n## Three\n\nThird.\n");
    library.model.setSelection(LibrarySelection::clip(id));
    LibraryReadingSource source(library.model);
    const auto clip = *source.selectedClip();
    source.setDisplayMode(DisplayMode::document, clip);
    const auto sections = source.sections(clip);
    ASSERT_EQ(sections.size(), 3u);

    QSignalSpy changed(&source, &ReadingPaneSource::changed);
    QSignalSpy passed(&source, &ReadingPaneSource::currentSectionIndexChanged);
    for (const int index : {2, 1}) {
        source.noteScrolled(
            static_cast<int>(sections[static_cast<std::size_t>(index)].range.lowerBound), clip);
        EXPECT_EQ(source.currentSectionIndex(), index);
    }
    EXPECT_EQ(passed.count(), 2);
    EXPECT_EQ(changed.count(), 0);
}

// The pane gets one copy of the selected file, handed out again until the file changes.
// Typing into it tells the pane only when whether it has unsaved edits changes (the editor
// shows the text itself), and the pane still gets the text typed when it asks.
TEST(LibraryReadingSource, TheSelectedFileIsCopiedOnceAndTypingTellsThePaneOfUnsavedEditsOnly)
{
    test::LibraryFixture library;
    const auto id = library.openFile("notes.md", "# Notes\n", ContentFormat::markdown);
    library.model.setSelection(LibrarySelection::file(id));
    LibraryReadingSource source(library.model);
    const auto file = source.selectedFile();
    ASSERT_TRUE(file);
    EXPECT_EQ(source.selectedFile(), file);
    int changes = 0;
    QObject::connect(&source, &ReadingPaneSource::changed, [&] { ++changes; });

    library.files.setEditing(true, id);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(source.selectedFile()->isEditing);
    const struct {
        const char *buffer;
        bool told;
    } steps[] = {
        {"# Notes\nA", true}, // now unsaved
        {"# Notes\nAB", false},
        {"# Notes\n", true}, // back to the saved text
    };
    for (const auto &step : steps) {
        changes = 0;
        library.files.setBuffer(step.buffer, id);
        EXPECT_EQ(changes, step.told ? 1 : 0) << step.buffer;
        EXPECT_EQ(source.selectedFile()->buffer, step.buffer);
    }

    changes = 0;
    library.files.close(id);
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(source.selectedFile());
}

} // namespace
} // namespace morvane
