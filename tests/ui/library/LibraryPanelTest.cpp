// The library panel driven as a user does: typing in the search field, Return, clicks on
// cards and rows, their hover buttons, middle clicks and context menus, the collection bar
// and its rename sheet.

#include <set>

#include <QAbstractButton>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include "app/library/LibraryListModel.hpp"
#include "app/support/LibraryFixture.hpp"
#include "support/AwaitTask.hpp"
#include "ui/library/ClearLibraryConfirmation.hpp"
#include "ui/library/CollectionBar.hpp"
#include "ui/library/CollectionChip.hpp"
#include "ui/library/LibraryListView.hpp"
#include "ui/library/LibraryPanel.hpp"
#include "ui/library/NewCollectionPopover.hpp"
#include "ui/library/RenameCollectionSheet.hpp"
#include "ui/shared/FocusRing.hpp"
#include "ui/support/UiApplication.hpp"

namespace morvane {
namespace {

using Button = LibraryRowDelegate::Button;

// Runs events until `holds` is true, for at most a few seconds; the copy of a clip and the
// scroll animation finish on later turns of the event loop.
bool eventually(const std::function<bool()> &holds)
{
    // The condition is tested before the deadline, so one that already holds returns at once, and
    // the five seconds are spent only on a failure.
    QDeadlineTimer deadline(5000);
    while (!holds()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(10);
    }
    return true;
}

// Separators become a dash, so one comparison checks the titles, their order and their grouping.
std::vector<QString> actionTitles(const QMenu &menu)
{
    std::vector<QString> titles;
    for (auto *action : menu.actions())
        titles.push_back(action->isSeparator() ? QString("—") : action->text());
    return titles;
}

// Looks only at the menu's own entries: an action in a submenu is found by passing that submenu.
// Gives null when no title matches exactly.
QAction *actionNamed(const QMenu &menu, const QString &title)
{
    for (auto *action : menu.actions())
        if (action->text() == title)
            return action;
    return nullptr;
}

// Puts a real panel on top of the model, repository and open files that come from LibraryFixture.
// Tests usually fill the library first, call show(), then act on the widgets and check the model
// or the repository. The panel belongs to the window, which is a member here and so is destroyed
// before the base class with the data the panel works on.
class LibraryPanelTest : public ::testing::Test, protected test::LibraryFixture {
protected:
    LibraryPanelTest()
    {
        test::uiApplication();
        // What a loaded library starts with.
        repository.saveCollections(ClipCollection::defaults());
        window.resize(300, 640);
        // Closing really closes the file, so its row leaves the list as it would in the program.
        // The other actions only note that they were called, which is enough to tell which file
        // they were given.
        fileActions.close = [this](const TextFile &file) {
            closed.push_back(file.displayName);
            files.close(file.id);
        };
        fileActions.closeAll = [this] { ++closedAll; };
        fileActions.reveal = [this](const TextFile &file) { revealed.push_back(file.displayName); };
        fileActions.reload = [this](const TextFile &file) { reloaded.push_back(file.displayName); };
    }

    // The panel is created here and not in the constructor, so a test can set up clips, files or a
    // pending load before the panel first reads them. The waiting is an EXPECT because the
    // function returns a value.
    LibraryPanel &show()
    {
        panel = new LibraryPanel(model, repository, fileActions, &window);
        panel->resize(window.size());
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        return *panel;
    }

    // This and the helpers below use the panel without checking it, so they may be called only
    // once a test has created it.
    LibraryListView &list() { return *panel->list(); }
    QWidget *viewport() { return list().viewport(); }
    // Row numbers hold only until the list changes; an item that is not listed gives -1.
    int rowOf(const LibrarySelection &item) { return panel->rows().row(item).value_or(-1); }
    QRect rectOf(int row) { return list().visualRect(panel->rows().index(row)); }
    // Asks the delegate where a button lies, using the row's real rectangle and the list as
    // widget. It gives a place even for a button that is hidden at the moment, so tests can press
    // there and check that nothing is hit.
    QPoint buttonCentre(int row, Button button)
    {
        QStyleOptionViewItem option;
        option.rect = rectOf(row);
        option.widget = &list();
        return list()
            .rowDelegate()
            .buttonRect(option, panel->rows().index(row), button)
            .center()
            .toPoint();
    }
    // Unlike buttonCentre(), this depends on what the row shows now: a hidden button gives nullopt
    // at its own centre.
    std::optional<Button> buttonAt(int row, QPoint at)
    {
        QStyleOptionViewItem option;
        option.rect = rectOf(row);
        option.widget = &list();
        return list().rowDelegate().buttonAt(option, panel->rows().index(row), at);
    }
    // Reads the clips' own model, so file rows, dividers and notes are left out.
    std::vector<std::string> listedTitles()
    {
        std::vector<std::string> out;
        const auto &clips = panel->rows().clips();
        for (int row = 0; row < clips.rowCount(); ++row)
            out.push_back(clips.index(row).data().toString().toStdString());
        return out;
    }

    QWidget window;
    LibraryPanel *panel = nullptr;
    FileActions fileActions;
    std::vector<std::string> closed, revealed, reloaded;
    int closedAll = 0;
};

} // namespace

TEST_F(LibraryPanelTest, HeaderCountsOnlyTheListedClips)
{
    record("git status");
    record("https://example.org/docs");
    openFile("notes.md");
    show();
    EXPECT_EQ(panel->countLabel()->text(), "2");
    EXPECT_EQ(panel->searchField()->placeholderText(), "Search clips");

    QTest::keyClicks(panel->searchField(), "git");
    EXPECT_EQ(model.query(), "git");
    EXPECT_EQ(panel->countLabel()->text(), "1");
    EXPECT_EQ(listedTitles(), std::vector<std::string>{"git status"});

    // Keys are added to what the field holds, so the query is now "gitqqq" and matches neither
    // clip.
    QTest::keyClicks(panel->searchField(), "qqq");
    EXPECT_EQ(panel->countLabel()->text(), "0");
    EXPECT_FALSE(panel->countLabel()->isHidden());
    // Files stay listed with the note under them.
    EXPECT_FALSE(panel->showsEmptyState());
    // The note is the last row, below the files.
    const int note = panel->rows().rowCount() - 1;
    EXPECT_EQ(panel->rows().kind(note), LibraryListModel::RowKind::noClipsNote);

    // With no file open the search covers only the history again, and the placeholder changes with
    // it.
    files.closeAll();
    EXPECT_EQ(panel->searchField()->placeholderText(), "Search history");
}

TEST_F(LibraryPanelTest, EmptyStatesFollowTheQuery)
{
    show();
    EXPECT_TRUE(panel->showsEmptyState());
    EXPECT_EQ(panel->emptySymbol(), "tray");
    EXPECT_EQ(panel->emptyTitle(), "Nothing copied yet");
    EXPECT_EQ(panel->emptyMessage(), "Copy something and it lands here.");
    EXPECT_EQ(panel->countLabel()->text(), "0");

    // A single space already counts as a query, so the empty panel reports no matches instead of
    // an empty history.
    QTest::keyClicks(panel->searchField(), " ");
    EXPECT_EQ(panel->emptySymbol(), "magnifyingglass");
    EXPECT_EQ(panel->emptyTitle(), "No matches");

    record("first clip");
    QTest::keyClick(panel->searchField(), Qt::Key_Backspace);
    EXPECT_FALSE(panel->showsEmptyState());
    EXPECT_EQ(panel->countLabel()->text(), "1");
}

TEST_F(LibraryPanelTest, SaysNothingOfTheLibraryWhileItIsReadIn)
{
    // The program's window comes up before the library is read: no count, no empty state
    // and no note that nothing was copied, until the load ends.
    repository.expectLoad();
    // The load is announced before the panel is created, so the panel's first state is already the
    // waiting one.
    show();
    EXPECT_FALSE(panel->showsEmptyState());
    EXPECT_EQ(panel->countLabel()->text(), "");
    EXPECT_TRUE(panel->countLabel()->isHidden());
    // The empty state's texts are hidden too, not only behind the list: the list's stack
    // measures every page, and their faces would be loaded for a window that shows none.
    const auto emptyStateLabel = [this](const QString &text) {
        for (auto *label : panel->findChildren<QLabel *>())
            if (label->text() == text)
                return label;
        return static_cast<QLabel *>(nullptr);
    };
    // The label exists before it is shown; ASSERT stops here if it does not, as the next line
    // dereferences it.
    ASSERT_NE(emptyStateLabel("Nothing copied yet"), nullptr);
    EXPECT_TRUE(emptyStateLabel("Nothing copied yet")->isHidden());
    EXPECT_TRUE(emptyStateLabel("Copy something and it lands here.")->isHidden());
    openFile("notes.md");
    const auto lastKind = [this] { return panel->rows().kind(panel->rows().rowCount() - 1); };
    // While loading, the list ends at the divider under the files; only after the load does the
    // note take that last place.
    EXPECT_EQ(lastKind(), LibraryListModel::RowKind::filesDivider);

    test::awaitTask(repository.load());
    EXPECT_EQ(panel->countLabel()->text(), "0");
    EXPECT_EQ(lastKind(), LibraryListModel::RowKind::noClipsNote);
    // With the last file closed nothing is left to list, so the empty state takes over from the
    // note.
    files.closeAll();
    EXPECT_TRUE(panel->showsEmptyState());
    EXPECT_EQ(panel->emptyTitle(), "Nothing copied yet");
    EXPECT_TRUE(emptyStateLabel("Nothing copied yet")->isVisible());
    EXPECT_TRUE(emptyStateLabel("Copy something and it lands here.")->isVisible());
}

TEST_F(LibraryPanelTest, ClearButtonShowsWhileThereIsAQueryAndLeavesTheFocus)
{
    record("alpha");
    show();
    EXPECT_FALSE(panel->clearButton()->isVisible());
    // A real click is needed to give the field the focus: the model's focus follows the widget.
    // The click on the clear button below must not move it away again.
    QTest::mouseClick(panel->searchField(), Qt::LeftButton);
    QTest::keyClicks(panel->searchField(), "a");
    EXPECT_TRUE(panel->clearButton()->isVisible());
    EXPECT_EQ(model.focus(), FocusTarget::search);

    QTest::mouseClick(panel->clearButton(), Qt::LeftButton);
    EXPECT_EQ(model.query(), "");
    EXPECT_EQ(panel->searchField()->text(), "");
    EXPECT_FALSE(panel->clearButton()->isVisible());
    EXPECT_EQ(model.focus(), FocusTarget::search);
}

TEST_F(LibraryPanelTest, ReturnInTheSearchCopiesTheTopMatchAndKeepsTheQuery)
{
    record("docker compose up");
    record("git log --oneline");
    show();
    // The git clip is the newer one and heads the unfiltered list. Typing makes the docker clip
    // the top match, and that is the one Return copies.
    QTest::keyClicks(panel->searchField(), "docker");
    QTest::keyClick(panel->searchField(), Qt::Key_Return);
    EXPECT_TRUE(eventually([&] { return clipboardText() == "docker compose up"; }));
    EXPECT_EQ(model.query(), "docker");

    // With a file selected there is no selected clip: Return copies nothing.
    QGuiApplication::clipboard()->setText("untouched");
    // Opening and selecting a file takes the selection off the clip while the query stays in the
    // field, so this Return has a match listed but no selected clip.
    model.setSelection(LibrarySelection::file(openFile("a.txt")));
    QTest::keyClick(panel->searchField(), Qt::Key_Return);
    EXPECT_EQ(clipboardText(), "untouched");
}

TEST_F(LibraryPanelTest, FocusAreaAndSearchFieldStayInStep)
{
    record("alpha");
    show();
    // A widget reports focus only in the active window, so the window is activated before
    // hasFocus() is relied on.
    window.activateWindow();
    // Starts from another area, so the click below has to change the model's focus.
    model.setFocus(FocusTarget::content);

    QTest::mouseClick(panel->searchField(), Qt::LeftButton);
    EXPECT_EQ(model.focus(), FocusTarget::search);
    EXPECT_EQ(model.statusMessage(), "Search — ↑↓ changes clip");

    // From here the change runs the other way: the model is set and the field and the ring must
    // follow.
    model.setFocus(FocusTarget::library);
    EXPECT_FALSE(panel->searchField()->hasFocus());
    EXPECT_TRUE(panel->focusRing()->isFocused());

    model.setFocus(FocusTarget::search);
    EXPECT_TRUE(panel->searchField()->hasFocus());
    EXPECT_FALSE(panel->focusRing()->isFocused());
}

TEST_F(LibraryPanelTest, ClickSelectsAndDoubleClickCopies)
{
    const auto a = record("first");
    const auto b = record("second");
    show();
    QTest::mouseClick(viewport(), Qt::LeftButton, {},
                      rectOf(rowOf(LibrarySelection::clip(a))).center());
    EXPECT_EQ(model.selection(), LibrarySelection::clip(a));
    // A single click selects without copying; only the double click below does both.
    EXPECT_NE(clipboardText(), "first");

    QTest::mouseDClick(viewport(), Qt::LeftButton, {},
                       rectOf(rowOf(LibrarySelection::clip(b))).center());
    EXPECT_EQ(model.selection(), LibrarySelection::clip(b));
    EXPECT_TRUE(eventually([&] { return clipboardText() == "second"; }));
    EXPECT_EQ(model.statusMessage(), "Copied 6 characters.");
}

TEST_F(LibraryPanelTest, HoverButtonsKeepTheirPlaceAndActOnTheirOwnClip)
{
    const auto plain = record("plain clip");
    const auto starred = record("starred clip");
    repository.toggleFavorite(starred);
    show();
    // Both rows are taken once and used to the end of the test, which holds because starring a
    // clip does not move its card.
    const int plainRow = rowOf(LibrarySelection::clip(plain));
    const int starredRow = rowOf(LibrarySelection::clip(starred));

    // Without hover only a favourite's star shows; hidden buttons take no presses.
    const QPoint plainStar = buttonCentre(plainRow, Button::favorite);
    const QPoint plainTrash = buttonCentre(plainRow, Button::remove);
    EXPECT_EQ(buttonAt(plainRow, plainStar), std::nullopt);
    EXPECT_EQ(buttonAt(starredRow, buttonCentre(starredRow, Button::favorite)), Button::favorite);
    EXPECT_EQ(buttonAt(starredRow, buttonCentre(starredRow, Button::remove)), std::nullopt);
    // The buttons' column is there either way: the star of both cards sits in one place.
    EXPECT_EQ(plainStar.x(), buttonCentre(starredRow, Button::favorite).x());

    // The move comes first because the press counts only on a button that is showing, and the
    // plain card shows its star only under the pointer.
    QTest::mouseMove(viewport(), plainStar);
    EXPECT_EQ(list().rowDelegate().hoveredRow(), plainRow);
    EXPECT_EQ(buttonAt(plainRow, plainStar), Button::favorite);
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, plainStar);
    EXPECT_TRUE(repository.summary(plain)->item.isFavorite);
    EXPECT_EQ(model.selection(), std::nullopt) << "starring selects nothing";
    EXPECT_EQ(model.statusMessage(), std::nullopt);

    // The star is hit and then the bin on the same card, so this also shows that starring left the
    // card under its old coordinates.
    QTest::mouseMove(viewport(), plainTrash);
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, plainTrash);
    // The summary is empty once the clip is deleted; the starred one must still be there.
    EXPECT_FALSE(repository.summary(plain));
    EXPECT_TRUE(repository.summary(starred));
}

TEST_F(LibraryPanelTest, CardMenuActsOnItsClipAndFilesIntoUserCollections)
{
    const auto clip = record("menu clip");
    record("other clip");
    show();
    // The clip recorded first is not at the top, so a menu that took the first row instead of its
    // own would be noticed.
    const int row = rowOf(LibrarySelection::clip(clip));
    // The menu has no parent, so the unique_ptr owns it.
    std::unique_ptr<QMenu> menu(list().makeMenu(row, nullptr));
    ASSERT_TRUE(menu);
    EXPECT_EQ(actionTitles(*menu),
              (std::vector<QString>{"Copy", "Paste into previous app", "Add to favourites", "—",
                                    "Collection", "—", "Delete"}));
    // Built-in collections sort clips by a rule and cannot be filed into, so with only those the
    // entry is disabled.
    EXPECT_FALSE(actionNamed(*menu, "Collection")->isEnabled()) << "only built-in collections";

    actionNamed(*menu, "Copy")->trigger();
    EXPECT_EQ(model.selection(), LibrarySelection::clip(clip));
    EXPECT_TRUE(eventually([&] { return clipboardText() == "menu clip"; }));

    auto collections = repository.collections();
    collections.push_back({Uuid::generate(), "Snippets", "folder", CollectionRule::custom(), 0});
    repository.saveCollections(collections);
    const auto snippets = repository.collections().back();
    // A menu lists the collections known when it was made, so a new one is needed to see
    // "Snippets".
    menu.reset(list().makeMenu(row, nullptr));
    auto *submenu = actionNamed(*menu, "Collection")->menu();
    ASSERT_TRUE(submenu);
    EXPECT_TRUE(submenu->isEnabled());
    EXPECT_EQ(actionTitles(*submenu), (std::vector<QString>{"None", "Snippets"}));
    actionNamed(*submenu, "Snippets")->trigger();
    EXPECT_EQ(repository.summary(clip)->item.collectionID, snippets.id);
    // The same menu still acts on the clip after it was filed: "None" takes it out of its
    // collection again.
    actionNamed(*submenu, "None")->trigger();
    EXPECT_EQ(repository.summary(clip)->item.collectionID, std::nullopt);

    actionNamed(*menu, "Delete")->trigger();
    EXPECT_FALSE(repository.summary(clip));
}

TEST_F(LibraryPanelTest, FileRowsSelectCloseOnMiddleClickAndOfferTheirMenu)
{
    record("a clip");
    const auto notes = openFile("notes.md");
    const auto todo = openFile("todo.txt");
    show();
    const int notesRow = rowOf(LibrarySelection::file(notes));
    const int todoRow = rowOf(LibrarySelection::file(todo));

    QTest::mouseClick(viewport(), Qt::LeftButton, {}, rectOf(notesRow).center());
    EXPECT_EQ(model.selection(), LibrarySelection::file(notes));
    EXPECT_TRUE(panel->rows().index(notesRow).data(LibraryListModel::SelectedRole).toBool());

    std::unique_ptr<QMenu> menu(list().makeMenu(todoRow, nullptr));
    ASSERT_TRUE(menu);
    EXPECT_EQ(actionTitles(*menu),
              (std::vector<QString>{"Show in Folder", "Reload from disk", "—", "Close"}));
    actionNamed(*menu, "Show in Folder")->trigger();
    actionNamed(*menu, "Reload from disk")->trigger();
    EXPECT_EQ(revealed, std::vector<std::string>{"todo.txt"}) << "the row's own file";
    EXPECT_EQ(reloaded, std::vector<std::string>{"todo.txt"});

    // A middle click anywhere on the row closes its file.
    QTest::mouseClick(viewport(), Qt::MiddleButton, {}, rectOf(todoRow).topLeft() + QPoint(40, 4));
    EXPECT_EQ(closed, std::vector<std::string>{"todo.txt"});

    // The header's "Close all" goes to the file actions, which ask first.
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, buttonCentre(0, Button::closeAll));
    // The action only counts the call, so both the press and its target are checked while the
    // remaining file stays open for the next step.
    EXPECT_EQ(closedAll, 1);

    QTest::mouseMove(viewport(), rectOf(notesRow).center());
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, buttonCentre(notesRow, Button::close));
    EXPECT_EQ(closed, (std::vector<std::string>{"todo.txt", "notes.md"}));
    EXPECT_EQ(panel->rows().kind(0), LibraryListModel::RowKind::clip) << "the section is gone";
}

TEST_F(LibraryPanelTest, UnsavedFileShowsItsCloseButtonWithoutHover)
{
    const auto file = openFile("draft.md", "saved text");
    show();
    const int row = rowOf(LibrarySelection::file(file));
    EXPECT_EQ(buttonAt(row, buttonCentre(row, Button::close)), std::nullopt);
    // The button follows a comparison of the buffer with the saved text and not a flag set by
    // editing: typing the saved text back, as below, hides it again.
    files.setBuffer("saved text, edited", file);
    EXPECT_EQ(buttonAt(row, buttonCentre(row, Button::close)), Button::close);
    files.setBuffer("saved text", file);
    EXPECT_EQ(buttonAt(row, buttonCentre(row, Button::close)), std::nullopt);
}

// The list places its rows itself: each at the delegate's height for it, edge to edge, and
// found again by the pointer; a new search places them anew before anything asks for them.
TEST_F(LibraryPanelTest, RowsLieEdgeToEdgeAtTheirOwnHeightsThroughEachNewList)
{
    record("alpha one line");
    record("alpha with more\nsecond line of text\nthird line");
    record("beta one line");
    record("beta with more\nsecond line of text");
    openFile("notes.md");
    show();
    // Checks the whole list against the delegate: the rows must join without gaps, have the
    // delegate's height and the viewport's width, and be found by a point at their centre.
    const auto checkRows = [&](const char *when) {
        auto &rows = panel->rows();
        // Starts from the first row's own top rather than 0, so the check would also hold for a
        // scrolled list.
        int top = rectOf(0).top();
        for (int row = 0; row < rows.rowCount(); ++row) {
            const QRect rect = rectOf(row);
            QStyleOptionViewItem option;
            option.rect = rect;
            option.widget = &list();
            const int height = list().rowDelegate().sizeHint(option, rows.index(row)).height();
            EXPECT_EQ(rect.top(), top) << when << ", row " << row;
            EXPECT_EQ(rect.height(), height) << when << ", row " << row;
            EXPECT_EQ(rect.width(), viewport()->width()) << when << ", row " << row;
            EXPECT_EQ(list().indexAt(rect.center()).row(), row) << when << ", row " << row;
            // A QRect's bottom is its last pixel row: with top 0 and height 30 it is 29, so the
            // next row starts at 30.
            top = rect.bottom() + 1;
        }
        // Below the last row no item is found, so no old row is left there from a longer list.
        EXPECT_FALSE(list().indexAt(QPoint(10, top + 1)).isValid()) << when;
    };
    checkRows("every clip");
    // Asked at once, before the event loop turns: the rows are those of the new list.
    model.setQuery("with more");
    // Both clips that match have several lines, so the row heights differ from the first layout.
    EXPECT_EQ(panel->rows().clips().rowCount(), 2);
    checkRows("two clips");
    model.setQuery("");
    checkRows("every clip again");
}

TEST_F(LibraryPanelTest, SelectingAnItemOutOfSightScrollsItToTheMiddle)
{
    std::vector<Uuid> ids;
    for (int i = 0; i < 60; ++i)
        ids.push_back(record("clip number " + std::to_string(i)));
    show();
    ASSERT_EQ(list().verticalScrollBar()->value(), 0);
    model.setSelection(LibrarySelection::clip(ids.front())); // the last card
    // Clips are listed newest first, so the first one recorded is the last card.
    const int row = rowOf(LibrarySelection::clip(ids.front()));
    // The last card cannot reach the middle: the list stops at its end.
    EXPECT_TRUE(eventually([&] {
        return list().verticalScrollBar()->value() == list().verticalScrollBar()->maximum();
    }));
    EXPECT_TRUE(list().viewport()->rect().contains(rectOf(row)));

    // The keyboard's next-clip command moves it on, and the list follows.
    model.setSelection(LibrarySelection::clip(ids[30]));
    // With 60 clips and the newest on top, ids[30] is in row 29, far enough from both ends to
    // reach the middle.
    const int middle = rowOf(LibrarySelection::clip(ids[30]));
    EXPECT_TRUE(eventually([&] {
        // Two pixels of play allow for the halving of odd heights.
        return std::abs(rectOf(middle).center().y() - list().viewport()->height() / 2) <= 2;
    }));
}

// A list out of sight (the sessions workspace shown since the start) has no height of its
// own yet: a clip selected meanwhile, such as one just kept, is brought into the middle
// once the list shows at its real size, not half out of sight at the top.
TEST_F(LibraryPanelTest, AClipSelectedWhileTheListIsOutOfSightShowsWholeOnceItShows)
{
    std::vector<Uuid> ids;
    for (int i = 0; i < 60; ++i)
        ids.push_back(record("clip number " + std::to_string(i)));
    // The panel is built by hand here because show() would also show the window, and the selection
    // has to be made while it is hidden.
    panel = new LibraryPanel(model, repository, fileActions, &window);
    panel->resize(window.size());
    const Uuid kept = record("the clip just kept");
    model.setSelection(LibrarySelection::clip(kept));
    // Lets pending events run while the list is still hidden, so a scroll worked out at the wrong
    // size would happen now and be caught below.
    QTest::qWait(50);

    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const int row = rowOf(LibrarySelection::clip(kept));
    ASSERT_EQ(row, 0);
    EXPECT_TRUE(eventually([&] { return list().viewport()->rect().contains(rectOf(row)); }));
    // The newest clip is the first row, which cannot be moved down to the middle, so the list
    // stays at its start.
    EXPECT_EQ(list().verticalScrollBar()->value(), 0);

    // Out of sight again, a clip further down is selected: it shows in the middle.
    window.hide();
    model.setSelection(LibrarySelection::clip(ids[30]));
    QTest::qWait(50);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The extra clip moved the others down by one: of 61 clips, ids[30] is now in row 30.
    const int middle = rowOf(LibrarySelection::clip(ids[30]));
    EXPECT_TRUE(eventually([&] {
        return std::abs(rectOf(middle).center().y() - list().viewport()->height() / 2) <= 2;
    }));
}

TEST_F(LibraryPanelTest, CollectionChipsFilterAndToggle)
{
    const auto clip = record("starred");
    record("plain");
    repository.toggleFavorite(clip);
    show();
    auto *bar = panel->collectionBar();
    // Chips and collections are matched by position below, so their numbers have to agree.
    ASSERT_EQ(bar->chips().size(), repository.collections().size());
    ASSERT_FALSE(bar->chips().empty());
    // The favourites are found by their rule, so the test does not depend on the name or the place
    // of that collection.
    const auto favourites =
        std::find_if(repository.collections().begin(), repository.collections().end(),
                     [](const ClipCollection &c) { return c.rule == CollectionRule::favorites(); });
    const auto at = static_cast<std::size_t>(favourites - repository.collections().begin());
    auto *chip = bar->chips()[at];

    QTest::mouseClick(chip, Qt::LeftButton);
    EXPECT_EQ(model.selectedCollectionID(), favourites->id);
    EXPECT_TRUE(chip->isSelected());
    EXPECT_EQ(listedTitles(), std::vector<std::string>{"starred"});
    EXPECT_EQ(model.selection(), LibrarySelection::clip(clip)) << "the first clip is selected";

    // A second click on the selected chip turns the filter off, and both clips are listed again.
    QTest::mouseClick(chip, Qt::LeftButton);
    EXPECT_EQ(model.selectedCollectionID(), std::nullopt);
    EXPECT_FALSE(chip->isSelected());
    EXPECT_EQ(listedTitles().size(), 2u);

    // A collection chosen by key or from the palette is scrolled into the strip.
    const auto shows = [&](const CollectionChip *shown) {
        // Both rectangles are put in screen coordinates, since the chip's own position is relative
        // to its parent and says nothing about what the strip shows.
        const QRect strip(bar->mapToGlobal(QPoint(0, 0)), bar->size());
        return strip.contains(QRect(shown->mapToGlobal(QPoint(0, 0)), shown->size()));
    };
    const auto &collections = repository.collections();
    // First, last, first: the strip has to scroll forward and then back.
    for (const std::size_t index : {std::size_t{0}, collections.size() - 1, std::size_t{0}}) {
        model.setSelectedCollectionID(collections[index].id);
        EXPECT_TRUE(bar->chips()[index]->isSelected());
        EXPECT_TRUE(shows(bar->chips()[index])) << index;
        // With the first chip in view the last must be outside the strip; if all fitted, the
        // checks would pass without any scrolling.
        if (index == 0) {
            ASSERT_FALSE(shows(bar->chips().back())) << "the strip is too wide to test";
        }
    }
}

TEST_F(LibraryPanelTest, NewCollectionPopoverTrimsAndRefusesBlankNames)
{
    show();
    auto *bar = panel->collectionBar();
    const auto before = repository.collections().size();
    QTest::mouseClick(bar->newCollectionButton(), Qt::LeftButton);
    auto *popover = bar->popover();
    ASSERT_TRUE(popover->isVisible());
    EXPECT_FALSE(popover->createButton()->isEnabled());

    QTest::keyClicks(popover->nameField(), "   ");
    EXPECT_FALSE(popover->createButton()->isEnabled());
    // The Create button is disabled, but Return is a second way in and has to refuse the blank
    // name as well.
    QTest::keyClick(popover->nameField(), Qt::Key_Return);
    EXPECT_TRUE(popover->isVisible()) << "a blank name keeps the popover open";
    EXPECT_EQ(repository.collections().size(), before);

    // The three spaces are still in the field, so the name has blanks before and after it, and
    // both ends have to be trimmed.
    QTest::keyClicks(popover->nameField(), "Client work \t");
    EXPECT_TRUE(popover->createButton()->isEnabled());
    QTest::keyClick(popover->nameField(), Qt::Key_Return);
    EXPECT_FALSE(popover->isVisible());
    ASSERT_EQ(repository.collections().size(), before + 1);
    const auto made = repository.collections().back();
    EXPECT_EQ(made.name, "Client work");
    // Indexes count from 0, so the number of collections before is the index of the one added at
    // the end.
    EXPECT_EQ(made.sortIndex, static_cast<std::int64_t>(before));
    EXPECT_EQ(bar->chips().back()->name(), "Client work");
    // Creating a collection does not switch the filter to it, so the list the user was looking at
    // stays.
    EXPECT_FALSE(bar->chips().back()->isSelected());
    EXPECT_EQ(model.selectedCollectionID(), std::nullopt);
    // Once the row has room for it, the new chip is scrolled into the strip.
    QTest::qWait(20);
    const auto *chip = bar->chips().back();
    // Measured in screen coordinates, as the chip lies inside a part that scrolls.
    const QRect strip(bar->mapToGlobal(QPoint(0, 0)), bar->size());
    EXPECT_TRUE(strip.contains(QRect(chip->mapToGlobal(QPoint(0, 0)), chip->size())));
}

TEST_F(LibraryPanelTest, ClearEntriesAsksWithTheNumberOfClipsFirst)
{
    const auto a = record("one");
    const auto b = record("two");
    record("three");
    show();
    auto collections = repository.collections();
    collections.push_back({Uuid::generate(), "Drafts", "folder", CollectionRule::custom(), 0});
    repository.saveCollections(collections);
    // Read back from the repository, so the test goes on with the collection as it was stored.
    const auto drafts = repository.collections().back();
    // Two of the three clips are filed; the third shows that clearing stays within the collection.
    model.assign(drafts, a);
    model.assign(drafts, b);

    auto *bar = panel->collectionBar();
    std::vector<std::string> asked;
    bool answer = false;
    // Takes the place of the real dialog, which would wait for a user. It keeps the question and
    // returns an answer the test can change between two uses of the same menu.
    bar->setConfirmClear([&](const CollectionBarRules::ClearQuestion &question) {
        asked.push_back(question.question);
        return answer;
    });
    std::unique_ptr<QMenu> menu(bar->makeChipMenu(drafts.id, nullptr));
    ASSERT_TRUE(menu);
    EXPECT_EQ(actionTitles(*menu),
              (std::vector<QString>{"Rename\u2026", "Clear entries", "—", "Delete collection"}));
    actionNamed(*menu, "Clear entries")->trigger();
    EXPECT_EQ(asked, std::vector<std::string>{"Delete all 2 clips in \u201cDrafts\u201d?"});
    EXPECT_EQ(repository.summaries().size(), 3u) << "cancelled";

    answer = true;
    actionNamed(*menu, "Clear entries")->trigger();
    // Three clips less the two in the collection leave one.
    EXPECT_EQ(repository.summaries().size(), 1u);
    EXPECT_EQ(repository.collections().back().id, drafts.id) << "the collection stays";

    // Built-in collections have no delete.
    const auto builtIn = repository.collections().front();
    menu.reset(bar->makeChipMenu(builtIn.id, nullptr));
    EXPECT_EQ(actionTitles(*menu), (std::vector<QString>{"Rename\u2026", "Clear entries"}));
}

TEST_F(LibraryPanelTest, ClearQuestionDefaultsToCancel)
{
    // The box is built but not shown, so its buttons can be checked without anyone answering it.
    const auto box = ClearLibraryConfirmation::makeQuestion(
        CollectionBarRules::clearQuestion(ClipCollection{}, 3), nullptr);
    ASSERT_TRUE(box->defaultButton());
    // Return presses the default button and Escape the escape button. Both are the rejecting one,
    // so a key pressed in haste deletes nothing.
    EXPECT_EQ(box->buttonRole(box->defaultButton()), QMessageBox::RejectRole);
    EXPECT_EQ(box->escapeButton(), box->defaultButton());
}

TEST_F(LibraryPanelTest, DeletingTheFilteredCollectionUnfilesItsClipsAndTurnsTheFilterOff)
{
    const auto clip = record("filed");
    show();
    auto collections = repository.collections();
    collections.push_back({Uuid::generate(), "Drafts", "folder", CollectionRule::custom(), 0});
    repository.saveCollections(collections);
    const auto drafts = repository.collections().back();
    model.assign(drafts, clip);
    // The collection is made the active filter first; without that, its deletion would have no
    // filter to turn off.
    model.setSelectedCollectionID(drafts.id);

    std::unique_ptr<QMenu> menu(panel->collectionBar()->makeChipMenu(drafts.id, nullptr));
    actionNamed(*menu, "Delete collection")->trigger();
    EXPECT_EQ(model.selectedCollectionID(), std::nullopt);
    // The local copy still includes "Drafts", so the repository must hold one fewer.
    EXPECT_EQ(repository.collections().size(), collections.size() - 1);
    ASSERT_TRUE(repository.summary(clip)) << "the clip stays in the library";
    EXPECT_EQ(repository.summary(clip)->item.collectionID, std::nullopt);
    // After the deletion the indexes still run from 0 without a gap, each equal to its place in
    // the list.
    for (std::size_t i = 0; i < repository.collections().size(); ++i)
        EXPECT_EQ(repository.collections()[i].sortIndex, static_cast<std::int64_t>(i));
}

TEST_F(LibraryPanelTest, RenameSheetStartsFromTheNameAndSavesItTrimmed)
{
    show();
    auto *bar = panel->collectionBar();
    // A copy, so the id and the rule can be compared after the rename has changed the stored
    // collection.
    const auto first = repository.collections().front();
    std::unique_ptr<QMenu> menu(bar->makeChipMenu(first.id, nullptr));
    actionNamed(*menu, "Rename\u2026")->trigger();
    auto *sheet = bar->renameSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->nameField()->text().toStdString(), first.name);

    // Emptied first, because typed keys would be added to the old name.
    sheet->nameField()->clear();
    QTest::keyClicks(sheet->nameField(), "  Everything  ");
    QTest::keyClick(sheet->nameField(), Qt::Key_Return);
    EXPECT_EQ(repository.collections().front().name, "Everything");
    // Renaming changes the name in place: the id must stay, as clips refer to their collection by
    // it, and so must the rule that decides what is listed.
    EXPECT_EQ(repository.collections().front().id, first.id);
    EXPECT_EQ(repository.collections().front().rule, first.rule);

    // A blank name closes the sheet and changes nothing; so does Cancel.
    for (const char *typed : {"   ", "Ignored"}) {
        menu.reset(bar->makeChipMenu(first.id, nullptr));
        actionNamed(*menu, "Rename\u2026")->trigger();
        // The sheet is fetched again after the menu action rather than using the pointer from the
        // previous round.
        sheet = bar->renameSheet();
        ASSERT_TRUE(sheet);
        sheet->nameField()->clear();
        QTest::keyClicks(sheet->nameField(), typed);
        // The blank name goes through Save, to show that saving refuses it. The valid one goes
        // through Cancel, where only the button can keep it from being stored.
        if (std::string(typed) == "Ignored")
            QTest::mouseClick(sheet->cancelButton(), Qt::LeftButton);
        else
            QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
        EXPECT_FALSE(sheet->isVisible());
        EXPECT_EQ(repository.collections().front().name, "Everything");
    }
}

} // namespace morvane
