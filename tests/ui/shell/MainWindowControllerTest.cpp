#include "ui/shell/MorvaneWindowController.hpp"

#include <fstream>
#include <functional>
#include <set>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include "app/clipboard/ClipboardRepository.hpp"
#include "app/files/OpenFileStore.hpp"
#include "app/library/LibraryModel.hpp"
#include "app/palette/CommandPalette.hpp"
#include "app/settings/SettingsStore.hpp"
#include "app/settings/ViewEnvironment.hpp"
#include "app/shell/ShellFixture.hpp"
#include "app/shell/Updater.hpp"
#include "support/SessionStates.hpp"
#include "ui/documents/DocumentViewer.hpp"
#include "ui/documents/SelectableTextView.hpp"
#include "ui/editor/FileEditorSplit.hpp"
#include "ui/library/LibraryPanel.hpp"
#include "ui/palette/CommandPaletteOverlay.hpp"
#include "ui/palette/CommandPaletteView.hpp"
#include "ui/sessions/SessionSidebar.hpp"
#include "ui/sessions/SessionsRoot.hpp"
#include "ui/shared/KitSupport.hpp"
#include "ui/shell/ErrorBanner.hpp"
#include "ui/shell/MainMenuBar.hpp"
#include "ui/shell/MainWindow.hpp"
#include "ui/shell/MainWindowView.hpp"
#include "ui/support/UiApplication.hpp"

namespace morvane {
namespace {

int count(const std::vector<std::string> &calls, const std::string &call)
{
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

struct Window {
    Window()
    {
        test::uiApplication();
        shell.settings().setShowsLibraryPanel(true);
        shell.settings().setWorkspaceMode(WorkspaceMode::library);
        controller = std::make_unique<MorvaneWindowController>(*shell.environment);
        controller->show();
        QTest::qWait(10);
    }

    MainWindow &window() { return controller->window(); }
    QWidget *target() { return controller->view()->readingPane(); }

    test::Shell shell;
    std::unique_ptr<MorvaneWindowController> controller;
};

// A saved file, open in the window's library.
TextFile openSavedFile(Window &w)
{
    TextFile file;
    file.id = Uuid::generate();
    file.url = w.shell.folder / "notes.md";
    file.displayName = "notes.md";
    file.buffer = file.savedBuffer = "saved";
    w.shell.environment->files().setFiles({file});
    return file;
}

// A clip recorded now, selected and shown in `mode`.
bool showClip(Window &w, const std::string &text, DisplayMode mode)
{
    ClipCapture capture;
    capture.rawText = text;
    capture.capturedAt = w.shell.now;
    const auto clip = w.shell.repository().record(capture);
    if (!clip) {
        return false;
    }
    auto &library = w.shell.environment->libraryModel();
    library.setSelection(LibrarySelection::clip(clip->item.id));
    library.setDisplayMode(mode, *clip);
    return true;
}

TEST(MainWindowController, RoutedKeysRunTheirCommandOnceAndTheRestReachTheViews)
{
    Window w;
    auto &calls = w.shell.library.calls;
    QTest::keyClick(w.target(), Qt::Key_Down);
    EXPECT_EQ(count(calls, "moveSelection 1"), 1);
    // The arrows read the shown document's sections: with the reading pane focused on a
    // clip of several sections, they move between sections instead of clips.
    w.shell.library.currentFocus = FocusTarget::content;
    w.shell.library.sections = 3;
    QTest::keyClick(w.target(), Qt::Key_Up);
    EXPECT_EQ(count(calls, "moveSection -1"), 1);
    w.shell.library.currentFocus = FocusTarget::library;
    QTest::keyClick(w.target(), Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(count(calls, "toggleFavoriteSelected"), 1);

    QTest::keyClick(w.target(), Qt::Key_K, Qt::ControlModifier);
    EXPECT_TRUE(w.shell.environment->isPaletteOpen());
    ASSERT_NE(w.controller->view()->paletteOverlay(), nullptr);
    // With the palette open only Escape is routed: it closes the palette.
    QTest::keyClick(w.target(), Qt::Key_Down);
    EXPECT_EQ(count(calls, "moveSelection 1"), 1);
    QTest::keyClick(w.target(), Qt::Key_Escape);
    EXPECT_FALSE(w.shell.environment->isPaletteOpen());
    EXPECT_EQ(w.controller->view()->paletteOverlay(), nullptr);

    // Escape with an empty search hides the window.
    w.shell.library.query.clear();
    QTest::keyClick(w.target(), Qt::Key_Escape);
    EXPECT_FALSE(w.window().isVisible());
}

TEST(MainWindowController, CtrlAInAShownTextSelectsItsTextNotTheMenusDocument)
{
    Window w;
    Updater updater;
    MainMenuBar menus(w.window(), *w.shell.environment, updater, {});
    ASSERT_TRUE(showClip(w, "First line of the clip\nand its second line", DisplayMode::text));
    QTest::qWait(20);
    auto *text = w.controller->view()->readingPane()->textView();
    ASSERT_NE(text, nullptr);
    w.window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.window()));
    text->setFocus();
    QTest::keyClick(text, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(text->textCursor().selectedText().size(), text->document()->characterCount() - 1);
    EXPECT_EQ(count(w.shell.library.calls, "selectEverything"), 0);
}

// Ctrl+Backspace deletes the word before the cursor in a field that takes typing; it is also
// the Clip menu's Delete Clip, which must not take it from the field.
TEST(MainWindowController, CtrlBackspaceInATextFieldDeletesAWordAndNeverTheClip)
{
    Window w;
    Updater updater;
    MainMenuBar menus(w.window(), *w.shell.environment, updater, {});
    w.window().menuBar()->show();
    w.shell.library.currentSelection = LibrarySelection::clip(Uuid::generate());
    w.window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.window()));
    auto &calls = w.shell.library.calls;
    auto *panel = qobject_cast<LibraryPanel *>(w.controller->view()->libraryPanel());
    ASSERT_NE(panel, nullptr);
    auto *editor = new QPlainTextEdit(w.target());
    editor->show();

    // Each field is shown, then found: the sessions workspace is made when first shown.
    struct Field {
        const char *name;
        WorkspaceMode workspace;
        std::function<QWidget *()> widget;
        std::function<QString()> text;
    };
    auto *view = w.controller->view();
    const auto filter = [view] { return view->sessionsRoot()->sidebar()->filterField(); };
    const Field fields[] = {
        {"the library's search", WorkspaceMode::library, [panel] { return panel->searchField(); },
         [panel] { return panel->searchField()->text(); }},
        {"an editor", WorkspaceMode::library, [editor] { return editor; },
         [editor] { return editor->toPlainText(); }},
        {"the sessions filter", WorkspaceMode::sessions, filter,
         [filter] { return filter()->text(); }},
    };
    auto &settings = w.shell.settings();
    for (const auto &field : fields) {
        settings.setWorkspaceMode(field.workspace);
        QTest::qWait(10);
        QWidget *widget = field.widget();
        widget->setFocus();
        QTest::keyClicks(widget, "passed in");
        QTest::keyClick(widget, Qt::Key_Backspace, Qt::ControlModifier);
        EXPECT_EQ(field.text(), QStringLiteral("passed ")) << field.name;
        EXPECT_EQ(count(calls, "delete"), 0) << field.name;
    }

    // Out of a field the key deletes the shown clip, as the menu says.
    settings.setWorkspaceMode(WorkspaceMode::library);
    QTest::qWait(10);
    if (QWidget *focused = QApplication::focusWidget()) {
        focused->clearFocus();
    }
    QTest::keyClick(w.target(), Qt::Key_Backspace, Qt::ControlModifier);
    EXPECT_EQ(count(calls, "delete"), 1);
}

TEST(MainWindowController, OnlyCtrlAInTheReaderSelectsTheShownDocument)
{
    Window w;
    ASSERT_TRUE(showClip(w, "Notes to read through", DisplayMode::document));
    w.shell.library.currentFocus = FocusTarget::content;
    auto &calls = w.shell.library.calls;
    QTest::keyClick(w.target(), Qt::Key_A);
    EXPECT_EQ(count(calls, "selectEverything"), 0);
    QTest::keyClick(w.target(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(count(calls, "selectEverything"), 1);
}

TEST(MainWindowController, ClosingAndShowingAgainLeavesOneMonitor)
{
    Window w;
    w.window().close();
    EXPECT_FALSE(w.controller->hasKeyMonitor());
    EXPECT_FALSE(w.controller->hasClickMonitor());
    QTest::keyClick(w.target(), Qt::Key_Down);
    EXPECT_EQ(count(w.shell.library.calls, "moveSelection 1"), 0);
    w.controller->show();
    w.controller->show();
    EXPECT_TRUE(w.window().isVisible());
    EXPECT_TRUE(w.controller->hasKeyMonitor());
    QTest::keyClick(w.target(), Qt::Key_Down);
    EXPECT_EQ(count(w.shell.library.calls, "moveSelection 1"), 1);
}

TEST(MainWindowController, CloseKeyWithUnsavedEditsAsksAndCancelKeepsTheFile)
{
    Window w;
    int asked = 0;
    auto answer = UnsavedWorkReview::Answer::cancel;
    w.shell.environment->filePrompts.askAboutUnsavedWork = [&](const TextFile &) {
        ++asked;
        return answer;
    };
    TextFile file;
    file.id = Uuid::generate();
    file.url = w.shell.folder / "notes.md";
    file.displayName = "notes.md";
    file.savedBuffer = "saved";
    file.buffer = "edited";
    w.shell.environment->files().setFiles({file});
    w.shell.environment->libraryModel().setSelection(LibrarySelection::file(file.id));

    QTest::keyClick(w.target(), Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(count(w.shell.library.calls, "closeFile"), 0);
    // An editor keeps its typing keys but not this one: from inside it the key closes the
    // file too, never the window.
    auto *editor = new QPlainTextEdit(w.target());
    editor->show();
    w.window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.window()));
    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(w.window().isVisible());
    answer = UnsavedWorkReview::Answer::discard;
    QTest::keyClick(editor, Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(count(w.shell.library.calls, "closeFile"), 1);
}

// Cancelling the question about a file changed on disk under unsaved edits leaves it for
// the next time the user comes back to the window. The focus coming back from the question
// itself is not that: asked again then, the question could never be cancelled.
TEST(MainWindowController, ACancelledQuestionAboutAChangeOnDiskWaitsForTheUsersReturn)
{
    Window w;
    const auto path = w.shell.folder / "notes.md";
    std::ofstream(path) << "saved";
    auto file = openSavedFile(w);
    file.buffer = "edited";
    file.fingerprint = FileFingerprint::read(path);
    w.shell.environment->files().setFiles({file});
    std::ofstream(path) << "changed on disk";

    int asked = 0;
    w.shell.environment->filePrompts.askAboutExternalChange = [&](const TextFile &) {
        if (++asked < 3) { // the question as the program asks it, cancelled at once
            QMessageBox box(QMessageBox::Warning, QStringLiteral("Morvane"),
                            QStringLiteral("notes.md changed on disk."), QMessageBox::Cancel,
                            &w.window());
            QTimer::singleShot(0, &box, &QMessageBox::reject);
            box.exec();
        }
        return ExternalChangeAnswer::cancel;
    };
    // The user comes back from another window and is asked; once the question is gone, the
    // window manager hands the focus back to the window.
    QWidget elsewhere;
    const auto comeBack = [&](int question) {
        elsewhere.show();
        elsewhere.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
        w.window().activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return asked == question; }));
        w.window().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w.window()));
        QCoreApplication::processEvents();
    };
    comeBack(1);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(w.shell.environment->files().file(file.id)->buffer, "edited");

    comeBack(2);
    EXPECT_EQ(asked, 2);
}

TEST(MainWindowController, TheClickedPaneTakesTheFocus)
{
    using Target = std::optional<FocusTarget>;
    const struct {
        double x;
        bool panel;
        Target expected;
    } cases[] = {
        {40, true, std::nullopt},          {53.5, false, std::nullopt},
        {54, true, FocusTarget::content},  {700, true, FocusTarget::content},
        {781, true, FocusTarget::library}, {1000, false, FocusTarget::content},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(MorvaneWindowController::pane(c.x, 1080, c.panel), c.expected) << c.x;
    }

    Window w;
    auto &library = w.shell.environment->libraryModel();
    library.setEverythingSelected(true);
    auto *panel = w.controller->view()->libraryPanel();
    QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(20, panel->height() - 20));
    EXPECT_FALSE(library.isEverythingSelected());
    EXPECT_EQ(library.focus(), FocusTarget::library);
    QTest::mouseClick(w.target(), Qt::LeftButton, {}, QPoint(60, 200));
    EXPECT_EQ(library.focus(), FocusTarget::content);
    // A click in the menu bar, over the reading pane or the panel, leaves the focus and the
    // selection to the menu's command.
    library.setFocus(FocusTarget::library);
    library.setEverythingSelected(true);
    QMenuBar *menus = w.window().menuBar();
    for (const int x : {menus->width() / 2, menus->width() - 20}) {
        QTest::mouseClick(menus, Qt::LeftButton, {}, QPoint(x, menus->height() / 2));
    }
    EXPECT_EQ(library.focus(), FocusTarget::library);
    EXPECT_TRUE(library.isEverythingSelected());
}

TEST(MainWindowView, TheSmallestWindowLeavesTheContentItsMinimumBelowTheMenuBar)
{
    Window w;
    Updater updater;
    MainMenuBar menus(w.window(), *w.shell.environment, updater, {});
    w.window().menuBar()->show();
    w.window().resize(200, 200);
    QTest::qWait(10);
    EXPECT_GE(w.controller->view()->width(), MainWindowView::minimumWidth);
    EXPECT_GE(w.controller->view()->height(), MainWindowView::minimumHeight);
    EXPECT_GE(w.window().minimumSize().height(),
              MainWindowView::minimumHeight + w.window().menuBar()->height());
}

// At the smallest window the reading pane is narrower than a Markdown file's editor and
// its preview, each at least 300 wide: while the file is edited the window widens to hold
// both side by side, and once the editing ends it can be made as small as before.
TEST(MainWindowView, EditingBesideAPreviewWidensTheSmallestWindowToHoldBoth)
{
    Window w;
    w.window().resize(200, 200);
    QTest::qWait(10);
    const int smallest = w.window().width();
    TextFile file;
    file.id = Uuid::generate();
    file.url = w.shell.folder / "notes.md";
    file.displayName = "notes.md";
    file.format = ContentFormat::markdown;
    file.buffer = file.savedBuffer = "# Notes";
    auto &files = w.shell.environment->files();
    files.setFiles({file});
    w.shell.environment->libraryModel().setSelection(LibrarySelection::file(file.id));
    files.setEditing(true, file.id);
    QTest::qWait(10);

    auto *split = qobject_cast<FileEditorSplit *>(w.controller->view()->readingPane()->editor());
    ASSERT_NE(split, nullptr);
    ASSERT_NE(split->splitter(), nullptr);
    QWidget *editor = split->splitter()->widget(0);
    QWidget *preview = split->splitter()->widget(1);
    const QRect left(editor->mapTo(&w.window(), QPoint()), editor->size());
    const QRect right(preview->mapTo(&w.window(), QPoint()), preview->size());
    EXPECT_GE(left.width(), 300);
    EXPECT_GE(right.width(), 300);
    EXPECT_FALSE(left.intersects(right));
    EXPECT_LE(right.right(),
              w.controller->view()->libraryPanel()->mapTo(&w.window(), QPoint()).x());
    EXPECT_GT(w.window().width(), smallest);

    files.setEditing(false, file.id);
    QTest::qWait(10);
    w.window().resize(200, 200);
    QTest::qWait(10);
    EXPECT_EQ(w.window().width(), smallest);
}

// A window larger than the screen (here made so while hidden, as a change of screens would)
// is brought within the screen's free area when shown, never below its minimum, and centred.
TEST(MainWindowView, AWindowLargerThanTheScreenIsBroughtWithinIt)
{
    Window w;
    w.window().hide();
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    w.window().resize(available.width() + 500, available.height() + 400);
    w.controller->show();
    const QRect frame = w.window().frameGeometry();
    EXPECT_EQ(frame.height(), available.height());
    EXPECT_EQ(w.window().width(), std::max(available.width() - (frame.width() - w.window().width()),
                                           w.window().minimumSizeHint().width()));
    EXPECT_EQ(frame.center().y(), available.center().y());

    w.window().hide();
    w.window().resize(100, 100);
    w.controller->show();
    EXPECT_GE(w.controller->view()->width(), MainWindowView::minimumWidth);
    EXPECT_GE(w.controller->view()->height(), MainWindowView::minimumHeight);
}

TEST(MainWindowView, WorkspaceAndPanelFollowTheSettings)
{
    Window w;
    auto *view = w.controller->view();
    EXPECT_FALSE(view->isShowingSessions());
    // The sessions workspace is made only once it is shown.
    EXPECT_EQ(view->sessionsRoot(), nullptr);
    EXPECT_TRUE(view->libraryPanel()->isVisible());
    w.shell.settings().setWorkspaceMode(WorkspaceMode::sessions);
    EXPECT_TRUE(view->isShowingSessions());
    EXPECT_NE(view->sessionsRoot(), nullptr);
    EXPECT_FALSE(view->readingPane()->isVisible());
    EXPECT_FALSE(view->libraryPanel()->isVisible());
    w.shell.settings().setWorkspaceMode(WorkspaceMode::library);
    EXPECT_TRUE(view->libraryPanel()->isVisible());
    w.shell.settings().setShowsLibraryPanel(false);
    EXPECT_FALSE(view->libraryPanel()->isVisible());
    EXPECT_TRUE(view->readingPane()->isVisible());
}

// The sessions workspace shows Ctrl+F beside its filter: the key goes there, and the
// library's search, hidden behind the workspace, never takes the keys.
TEST(MainWindowController, CtrlFInTheSessionsWorkspaceFindsSessions)
{
    Window w;
    auto &focus = w.shell.library.currentFocus;
    focus = FocusTarget::library;
    w.shell.settings().setWorkspaceMode(WorkspaceMode::sessions);
    QTest::keyClick(w.controller->view(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(focus, FocusTarget::library);

    w.shell.environment->sessions().setStates({test::sessionState(
        "qa", "/home/dev/projects/shop", "main", ClaudeSessionStatus::active(), w.shell.now)});
    QTest::qWait(10);
    QLineEdit *filter = w.controller->view()->sessionsRoot()->sidebar()->filterField();
    ASSERT_TRUE(filter->isVisible());
    w.window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.window()));
    QTest::keyClick(w.controller->view(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(filter->hasFocus());
    EXPECT_EQ(focus, FocusTarget::library);
    // Escape clears a filter that holds text; then it hides the window, as anywhere.
    QTest::keyClicks(filter, "zz");
    auto &sessions = w.shell.environment->sessions();
    EXPECT_EQ(sessions.filterText(), "zz");
    QTest::keyClick(filter, Qt::Key_Escape);
    EXPECT_TRUE(sessions.filterText().empty());
    EXPECT_TRUE(filter->text().isEmpty());
    EXPECT_TRUE(w.window().isVisible());
    QTest::keyClick(filter, Qt::Key_Escape);
    EXPECT_FALSE(w.window().isVisible());
    w.controller->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.window()));

    // In the library the key is the search's, as before.
    w.shell.settings().setWorkspaceMode(WorkspaceMode::library);
    QTest::keyClick(w.target(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(focus, FocusTarget::search);
}

TEST(MainWindowController, TheHiddenLibraryTakesNoKeysInTheSessionsWorkspace)
{
    Window w;
    auto &library = w.shell.library;
    library.currentSelection = LibrarySelection::clip(Uuid::generate());
    auto &sessions = w.shell.environment->sessions();
    sessions.setStates(
        {test::sessionState("new", "/home/dev/shop", "main", ClaudeSessionStatus::active(),
                            w.shell.now),
         test::sessionState("old", "/home/dev/docs", std::nullopt, ClaudeSessionStatus::idle(),
                            w.shell.now - std::chrono::minutes(5))});
    w.shell.settings().setWorkspaceMode(WorkspaceMode::sessions);
    QTest::qWait(10);
    w.window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.window()));
    QListView *list = w.controller->view()->sessionsRoot()->sidebar()->list();
    list->setFocus();
    ASSERT_EQ(sessions.selected()->session.id.rawValue, "new");

    // The arrows move through the sessions, not through the clips out of sight.
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(sessions.selected()->session.id.rawValue, "old");
    QTest::keyClick(list, Qt::Key_Up);
    EXPECT_EQ(sessions.selected()->session.id.rawValue, "new");
    // The clip keys, whether the routing or the menus see them, leave the hidden clip alone.
    const std::pair<Qt::Key, Qt::KeyboardModifiers> clipKeys[] = {
        {Qt::Key_D, Qt::ControlModifier},      {Qt::Key_Backspace, Qt::ControlModifier},
        {Qt::Key_R, Qt::ControlModifier},      {Qt::Key_BracketRight, Qt::ControlModifier},
        {Qt::Key_Return, Qt::ControlModifier}, {Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier},
        {Qt::Key_3, Qt::ControlModifier},      {Qt::Key_Tab, Qt::NoModifier},
    };
    for (const auto &[key, modifiers] : clipKeys) {
        QTest::keyClick(list, key, modifiers);
    }
    EXPECT_EQ(library.calls, std::vector<std::string>{});
    EXPECT_EQ(library.currentFocus, FocusTarget::library);
    // Escape hides the window though the library holds a query.
    library.query = "kept";
    w.shell.environment->libraryModel().setQuery("kept");
    QTest::keyClick(list, Qt::Key_Escape);
    EXPECT_FALSE(w.window().isVisible());
    EXPECT_EQ(library.query, "kept");

    // Back in the library the same keys act on it.
    w.controller->show();
    w.shell.settings().setWorkspaceMode(WorkspaceMode::library);
    QTest::keyClick(w.target(), Qt::Key_D, Qt::ControlModifier);
    QTest::keyClick(w.target(), Qt::Key_Backspace, Qt::ControlModifier);
    EXPECT_EQ(library.calls, (std::vector<std::string>{"toggleFavoriteSelected", "delete"}));
}

TEST(MainWindowController, ThePaletteInTheSessionsWorkspaceOffersWhatActsThereAndShowsAPickedClip)
{
    Window w;
    ClipCapture capture;
    capture.rawText = "Notes from the sessions";
    capture.capturedAt = w.shell.now;
    const auto clip = w.shell.repository().record(capture);
    ASSERT_TRUE(clip);
    w.shell.settings().setWorkspaceMode(WorkspaceMode::sessions);
    QTest::keyClick(w.controller->view(), Qt::Key_K, Qt::ControlModifier);
    ASSERT_NE(w.controller->view()->paletteOverlay(), nullptr);
    auto *palette = qobject_cast<CommandPalette *>(
        w.controller->view()->paletteOverlay()->panel()->results()->model());
    ASSERT_NE(palette, nullptr);
    std::set<std::string> ids;
    for (const auto &row : palette->rows()) {
        ids.insert(row.id);
    }
    for (const char *offered : {"action.Show Library", "action.Zoom In", "action.Settings"}) {
        EXPECT_TRUE(ids.contains(offered)) << offered;
    }
    for (const char *hidden : {"action.Toggle Favourite", "action.Delete Clip", "action.Next Clip",
                               "action.Clear Search", "collection.all", "display.raw"}) {
        EXPECT_FALSE(ids.contains(hidden)) << hidden;
    }
    // A clip picked there is shown in the library.
    ASSERT_EQ(palette->rows().front().id, "clip." + clip->item.id.toString());
    palette->run(0);
    QTest::qWait(10);
    EXPECT_EQ(w.shell.settings().workspaceMode(), WorkspaceMode::library);
    EXPECT_EQ(w.shell.environment->libraryModel().selection(),
              LibrarySelection::clip(clip->item.id));
}

TEST(MainWindowView, BannerShowsOneFailureAtATimeAndDismissTakesOnlyThatOne)
{
    Window w;
    auto *banner = w.controller->view()->banner();
    EXPECT_FALSE(banner->isVisible());
    w.shell.repository().setLastErrorMessage(std::string("Morvane could not save a clip."));
    w.shell.environment->setFileFailure(std::string("Morvane could not read that."));
    ASSERT_TRUE(banner->isVisible());
    EXPECT_EQ(banner->messageLabel()->text(), QStringLiteral("Morvane could not save a clip."));
    EXPECT_EQ(banner->width(), w.controller->view()->width());
    QTest::mouseClick(banner->dismissButton(), Qt::LeftButton);
    EXPECT_EQ(banner->messageLabel()->text(), QStringLiteral("Morvane could not read that."));
    QTest::mouseClick(banner->dismissButton(), Qt::LeftButton);
    EXPECT_FALSE(banner->isVisible());
    EXPECT_FALSE(w.shell.environment->fileFailure());
}

// A hidden banner is styled only when it shows: it must then wear the theme of that moment,
// its symbol drawn, whatever theme changes came while it was hidden.
TEST(MainWindowView, BannerShownAfterThemeChangesWearsTheCurrentTheme)
{
    Window w;
    auto *banner = w.controller->view()->banner();
    auto &environment = w.window().viewEnvironment();
    const MorvanePalette &other = environment.palette().textPrimary == MorvanePalette::dark().textPrimary
                                      ? MorvanePalette::light()
                                      : MorvanePalette::dark();
    environment.setPalette(other);
    ASSERT_FALSE(banner->isVisible());
    w.shell.environment->setFileFailure(std::string("Morvane could not read that."));
    ASSERT_TRUE(banner->isVisible());
    EXPECT_EQ(banner->messageLabel()->palette().color(QPalette::WindowText),
              color(other.textPrimary));
    const auto *symbol = banner->findChild<QLabel *>(QString(), Qt::FindChildrenRecursively);
    ASSERT_NE(symbol, nullptr);
    const QImage drawn = symbol->pixmap().toImage();
    bool painted = false;
    for (int y = 0; y < drawn.height() && !painted; ++y) {
        for (int x = 0; x < drawn.width() && !painted; ++x) {
            painted = drawn.pixelColor(x, y).alpha() > 0;
        }
    }
    EXPECT_TRUE(painted) << "the banner's symbol is blank";

    // A theme change while it shows reaches it at once.
    const MorvanePalette &back =
        &other == &MorvanePalette::light() ? MorvanePalette::dark() : MorvanePalette::light();
    environment.setPalette(back);
    EXPECT_EQ(banner->messageLabel()->palette().color(QPalette::WindowText),
              color(back.textPrimary));
}

TEST(MainMenuBar, ItemsReachTheModelAndFileItemsFollowTheSelection)
{
    Window w;
    Updater updater;
    MainMenuBar menus(w.window(), *w.shell.environment, updater, {});
    const auto find = [](QMenu *menu, const QString &title) -> QAction * {
        for (auto *action : menu->actions()) {
            if (action->text().section(QLatin1Char('\t'), 0, 0) == title) {
                return action;
            }
        }
        return nullptr;
    };
    auto *favourite = find(menus.clipMenu(), QStringLiteral("Toggle Favourite"));
    ASSERT_NE(favourite, nullptr);
    EXPECT_TRUE(favourite->isEnabled());
    favourite->trigger();
    EXPECT_EQ(count(w.shell.library.calls, "toggleFavoriteSelected"), 1);
    auto *panel = find(menus.viewMenu(), QStringLiteral("Toggle Library Panel"));
    ASSERT_NE(panel, nullptr);
    panel->trigger();
    EXPECT_FALSE(w.shell.settings().showsLibraryPanel());

    EXPECT_FALSE(menus.saveAction()->isEnabled());
    EXPECT_FALSE(menus.closeAllAction()->isEnabled());
    const TextFile file = openSavedFile(w);
    EXPECT_TRUE(menus.closeAllAction()->isEnabled());
    w.shell.environment->libraryModel().setSelection(LibrarySelection::file(file.id));
    EXPECT_FALSE(menus.saveAction()->isEnabled());
    EXPECT_TRUE(menus.reloadAction()->isEnabled());
    EXPECT_TRUE(menus.closeFileAction()->isEnabled());
    w.shell.environment->files().setBuffer("edited", file.id);
    EXPECT_TRUE(menus.saveAction()->isEnabled());
}

// Ctrl+M and Ctrl+W, which the palette shows beside its window commands, work from the
// window; with a file shown Ctrl+W closes the file instead, after its review.
TEST(MainMenuBar, TheWindowKeysTheCommandsShowWork)
{
    Window w;
    Updater updater;
    MainMenuBar menus(w.window(), *w.shell.environment, updater, {});
    ASSERT_NE(menus.windowMenu(), nullptr);
    // Made after the window was shown here; the program shows them together.
    w.window().menuBar()->show();
    w.window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.window()));

    const TextFile file = openSavedFile(w);
    w.shell.environment->libraryModel().setSelection(LibrarySelection::file(file.id));
    QTest::keyClick(w.target(), Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(count(w.shell.library.calls, "closeFile"), 1);
    EXPECT_TRUE(w.window().isVisible());
    w.shell.environment->files().setFiles({});
    w.shell.environment->libraryModel().setSelection(std::nullopt);

    // The states the desktop is asked for are the native window's.
    QWindow *native = w.window().windowHandle();
    native->setWindowStates(Qt::WindowMaximized);
    QTest::keyClick(w.target(), Qt::Key_M, Qt::ControlModifier);
    EXPECT_TRUE(native->windowStates() & Qt::WindowMinimized);
    // The hot key brings a minimised window back, as it was (a minimised window is not the
    // active one, so the hot key's toggle shows it).
    w.controller->show();
    EXPECT_EQ(native->windowStates(), Qt::WindowMaximized);
    EXPECT_TRUE(w.window().isVisible());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.window()));
    QTest::keyClick(w.target(), Qt::Key_W, Qt::ControlModifier);
    EXPECT_FALSE(w.window().isVisible());
}

// Alt and the underlined letter of a title open that menu, from the reading pane and from
// the search field alike; the key reaches neither the routing nor the field.
TEST(MainMenuBar, AltAndATitlesLetterOpenItsMenu)
{
    Window w;
    Updater updater;
    MainMenuBar menus(w.window(), *w.shell.environment, updater, {});
    w.window().menuBar()->show();
    w.window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.window()));
    auto *search = w.controller->view()->libraryPanel()->findChild<QLineEdit *>();
    ASSERT_NE(search, nullptr);

    const struct {
        Qt::Key key;
        QMenu *menu;
    } titles[] = {{Qt::Key_F, menus.fileMenu()},
                  {Qt::Key_V, menus.viewMenu()},
                  {Qt::Key_C, menus.clipMenu()},
                  {Qt::Key_W, menus.windowMenu()}};
    for (QWidget *from : {w.target(), static_cast<QWidget *>(search)}) {
        for (const auto &title : titles) {
            SCOPED_TRACE(title.menu->title().toStdString());
            from->setFocus();
            QTest::keyClick(from, title.key, Qt::AltModifier);
            EXPECT_TRUE(QTest::qWaitFor([&] { return title.menu->isVisible(); }, 2'000));
            title.menu->close();
            EXPECT_TRUE(QTest::qWaitFor([&] { return !title.menu->isVisible(); }, 2'000));
        }
    }
    EXPECT_TRUE(search->text().isEmpty());
    EXPECT_TRUE(w.shell.library.calls.empty());
    EXPECT_TRUE(w.window().isVisible());
}

} // namespace
} // namespace morvane
