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

} // namespace
} // namespace morvane
