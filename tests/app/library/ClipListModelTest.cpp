/*
 * Checks that the list model a view reads from keeps the same rows as the library model while
 * clips are recorded, moved, deleted, searched and filtered. Changes go in through the repository
 * or the library model, and the tests read the result back through the item roles. Signal spies
 * tell single row steps from a full reset, which would cost a view its scroll position and
 * selection.
 */
#include "app/library/ClipListModel.hpp"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "app/support/LibraryFixture.hpp"
#include "core/clipboard/ClipListText.hpp"

using namespace morvane;

namespace {

class ClipListModelTest : public ::testing::Test, protected test::LibraryFixture {
protected:
    ClipListModel list{model};
    // Checks Qt's rules for item models on each change and aborts at the first breach. It and the
    // spies come after list because they attach to it.
    QAbstractItemModelTester tester{&list, QAbstractItemModelTester::FailureReportingMode::Fatal};
    QSignalSpy resets{&list, &QAbstractItemModel::modelReset};
    QSignalSpy inserts{&list, &QAbstractItemModel::rowsInserted};
    QSignalSpy removals{&list, &QAbstractItemModel::rowsRemoved};
    QSignalSpy moves{&list, &QAbstractItemModel::rowsMoved};

    // Reads through data() as a view does and not from the library model, so stale rows would
    // show.
    std::vector<std::string> titles() const
    {
        std::vector<std::string> out;
        for (int row = 0; row < list.rowCount(); ++row)
            out.push_back(list.index(row).data().toString().toStdString());
        return out;
    }
    // The list always shows exactly what the library model lists, each row its own clip.
    void expectInStep() const
    {
        // The first check compares order and count. The loop then makes sure that each row's data
        // belongs to the id at that row.
        EXPECT_EQ(list.ids(), model.clipIDs());
        for (int row = 0; row < list.rowCount(); ++row)
            EXPECT_EQ(list.index(row).data(ClipListModel::IdRole).toString().toStdString(),
                      list.ids()[static_cast<std::size_t>(row)].toString());
    }
};

} // namespace

TEST_F(ClipListModelTest, FollowsTheRepositoryRowByRow)
{
    const auto a = record("alpha");
    const auto b = record("beta");
    record("gamma");
    EXPECT_EQ(titles(), (std::vector<std::string>{"gamma", "beta", "alpha"}));
    EXPECT_EQ(inserts.count(), 3);

    record("alpha"); // the same text again moves it to the front
    EXPECT_EQ(titles(), (std::vector<std::string>{"alpha", "gamma", "beta"}));
    // The clip went from row 2 to row 0 in one move and not as a removal with an insertion.
    EXPECT_EQ(moves.count(), 1);

    // Created only now, so that it counts the favourite alone and none of the changes before.
    QSignalSpy changes(&list, &QAbstractItemModel::dataChanged);
    repository.toggleFavorite(b);
    ASSERT_EQ(changes.count(), 1);
    // The signal's first argument is the top left index. The only change lies in row 2, where b
    // stands since alpha moved to the front.
    EXPECT_EQ(changes.at(0).at(0).value<QModelIndex>().row(), 2);
    EXPECT_TRUE(list.index(2).data(ClipListModel::FavoriteRole).toBool());

    repository.deleteClip(a);
    EXPECT_EQ(removals.count(), 1);
    // Asked before clearAll(), because for emptying the list the test leaves open whether the rows
    // go by a reset.
    EXPECT_EQ(resets.count(), 0);
    expectInStep();

    repository.clearAll();
    EXPECT_EQ(list.rowCount(), 0);
}

TEST_F(ClipListModelTest, SearchAndCollectionNarrowTheRowsWithoutLosingStep)
{
    // Of 30 notes, the ten whose number divides by 3 contain "shell", and the 15 odd ones come
    // from the terminal. The row counts below rest on these two numbers.
    for (int i = 0; i < 30; ++i)
        record("note " + std::to_string(i) + (i % 3 == 0 ? " shell" : ""),
               i % 2 ? "org.gnome.Terminal" : "org.gnome.TextEditor");

    model.setQuery("shell");
    expectInStep();
    EXPECT_EQ(list.rowCount(), 10);
    EXPECT_EQ(resets.count(), 0) << "narrowing removes rows";

    record("another shell line");
    expectInStep();
    EXPECT_EQ(list.index(0).data().toString(), "another shell line");

    auto terminal = ClipCollection{Uuid::generate(), "Terminal", "folder",
                                   CollectionRule::sourceBundles({"org.gnome.Terminal"}), 0};
    repository.saveCollections({terminal});
    model.setSelectedCollectionID(terminal.id);
    expectInStep();
    model.setQuery("");
    expectInStep();
    // The 15 odd notes again, now without the search. The clip added in between is not from the
    // terminal and stays out.
    EXPECT_EQ(list.rowCount(), 15);

    const auto favourites =
        ClipCollection{Uuid::generate(), "Favourites", "star", CollectionRule::favorites(), 1};
    repository.saveCollections({terminal, favourites});
    model.setSelectedCollectionID(favourites.id);
    EXPECT_EQ(list.rowCount(), 0);
    // The oldest clip becomes a favourite while the favourites are shown, so a change to an
    // existing clip has to insert a row.
    repository.toggleFavorite(model.repository().summaries().back().id());
    expectInStep();
    EXPECT_EQ(list.rowCount(), 1) << "a change can bring a clip into the list";

    model.setSelectedCollectionID(std::nullopt);
    model.setQuery("note 1");
    expectInStep();
    // Ranked, the list is not in the library's order: a clip deleted from it, and one the
    // search does not list, leave the rest each on its own clip.
    ASSERT_NE(list.ids().front(), model.repository().summaries().front().id());
    repository.deleteClip(list.ids()[1]);
    expectInStep();
    repository.deleteClip(model.repository().summaries().back().id());
    expectInStep();
}

TEST_F(ClipListModelTest, MasksSensitiveClipsInTheList)
{
    // Turned off so that the private key is kept as a clip and there is something to mask.
    settings.store().setSkipsSensitiveContent(false);
    record("an ordinary note");
    record(test::privateKeyText);
    ASSERT_TRUE(list.index(0).data(ClipListModel::SensitiveRole).toBool());
    // Both roles can put the text on screen, so both must give the masked title.
    for (const int role : {int(Qt::DisplayRole), int(ClipListModel::TitleRole)})
        EXPECT_EQ(list.index(0).data(role).toString().toStdString(), ClipListText::sensitiveTitle);
    EXPECT_EQ(list.index(0).data(ClipListModel::PreviewRole).toString().toStdString(),
              ClipListText::sensitivePreview);
    EXPECT_EQ(list.index(1).data().toString(), "an ordinary note");
}

TEST_F(ClipListModelTest, KnowsWhichRowsShowAPreviewAsTheLibraryChanges)
{
    settings.store().setSkipsSensitiveContent(false);
    record("----------"); // a rule alone leaves no preview line
    record("first line\nsecond line");
    record(test::privateKeyText); // masked, with its masked preview line
    const auto shown = [this] {
        std::vector<bool> rows;
        for (int row = 0; row < list.rowCount(); ++row)
            rows.push_back(list.hasPreview(row));
        return rows;
    };
    // Newest first, so the values read in reverse order of recording: the key, the two lines, the
    // rule.
    EXPECT_EQ(shown(), (std::vector<bool>{true, true, false}));

    // A new clip moves every other one a place down; what each row shows follows its clip.
    record("==========");
    EXPECT_EQ(shown(), (std::vector<bool>{false, true, true, false}));
    record("first line\nsecond line"); // the same text again moves it to the front
    // The moved clip takes its value along to row 0, and the two it passed go down one place each.
    EXPECT_EQ(shown(), (std::vector<bool>{true, false, true, false}));
    model.setQuery("line");
    for (int row = 0; row < list.rowCount(); ++row) {
        const auto *clip = list.summary(row);
        ASSERT_NE(clip, nullptr);
        // After the search the expected value comes from the clip itself, since the ranking
        // decides which row it stands in.
        EXPECT_EQ(list.hasPreview(row), !clip->preview.empty()) << row;
    }
    // One row past the end gives false instead of reading beyond the list.
    EXPECT_FALSE(list.hasPreview(list.rowCount()));
}
