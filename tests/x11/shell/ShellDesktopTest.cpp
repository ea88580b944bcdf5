// The tray menu and the menu bar on a real X11 desktop with a window manager and, where
// one can run, a tray host.

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSystemTrayIcon>
#include <QTest>

#include <gtest/gtest.h>

#include "app/clipboard/ClipboardRepository.hpp"
#include "app/files/OpenFileStore.hpp"
#include "app/library/LibraryModel.hpp"
#include "app/settings/SettingsStore.hpp"
#include "app/shell/ShellFixture.hpp"
#include "app/shell/Updater.hpp"
#include "ui/library/LibraryPanel.hpp"
#include "ui/shell/MainMenuBar.hpp"
#include "ui/shell/MainWindow.hpp"
#include "ui/shell/MainWindowView.hpp"
#include "ui/shell/MenuBarView.hpp"
#include "ui/shell/MorvaneWindowController.hpp"
#include "x11/support/DesktopSession.hpp"

// Xlib's macros (None, Bool, KeyPress, …) clash with Qt's names: included last.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

using namespace morvane;

namespace {

constexpr int deadline = 30'000;

QStringList titles(const QMenu &menu)
{
    QStringList texts;
    for (const auto *action : menu.actions()) {
        texts << (action->isSeparator() && action->text().isEmpty() ? QStringLiteral("—")
                                                                    : action->text());
    }
    return texts;
}

// The library workspace with its panel, and no transcript reading to answer Ctrl+Shift+J.
void showLibrary(test::Shell &shell)
{
    shell.settings().setReadsClaudeTranscript(false);
    shell.settings().setShowsLibraryPanel(true);
    shell.settings().setWorkspaceMode(WorkspaceMode::library);
}

QLineEdit *librarySearch(MorvaneWindowController &controller)
{
    for (auto *field : controller.view()->libraryPanel()->findChildren<QLineEdit *>()) {
        if (field->accessibleName() == "Search") {
            return field;
        }
    }
    return nullptr;
}

} // namespace

TEST(TrayMenu, ListsTheSixNewestClipsAndFollowsItsSettingLive)
{
    ASSERT_TRUE(test::desktopSessionRuns());
    if (!test::startTrayHost() ||
        !QTest::qWaitFor([] { return QSystemTrayIcon::isSystemTrayAvailable(); }, deadline)) {
        GTEST_SKIP() << "no system tray host on this desktop";
    }
    test::Shell shell;
    shell.settings().setShowsMenuBarIcon(false);
    Updater updater;
    int opened = 0;
    MenuBarView tray(*shell.environment, updater, {[&] { ++opened; }, {}}, QColor(Qt::darkRed));
    EXPECT_FALSE(tray.isShown());

    // An empty library: no recent section and nothing to clear.
    EXPECT_EQ(
        titles(*tray.menu()),
        (QStringList{"Open Morvane\tSuper+Shift+V", "—", "Keep Claude's Last Answer\tSuper+Shift+J",
                     "—", "Pause monitoring", "Clear history", "—", "Check for Updates…",
                     "Settings…", "Quit Morvane\tCtrl+Q"}));

    for (int i = 1; i <= 7; ++i) {
        shell.advance(1);
        ClipCapture capture;
        capture.rawText = "Clip number " + std::to_string(i);
        capture.capturedAt = shell.now;
        ASSERT_TRUE(shell.repository().record(capture));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return titles(*tray.menu()).contains("Recent"); }, deadline));
    const auto texts = titles(*tray.menu());
    const auto recent = texts.indexOf("Recent");
    EXPECT_EQ(texts.mid(recent + 1, 6),
              (QStringList{"Clip number 7", "Clip number 6", "Clip number 5", "Clip number 4",
                           "Clip number 3", "Clip number 2"}));
    EXPECT_FALSE(texts.contains("Clip number 1"));

    shell.settings().setShowsMenuBarIcon(true);
    EXPECT_TRUE(tray.isShown());

    // Choosing a clip copies it without adding a clip or opening the window.
    QAction *third = nullptr;
    for (auto *action : tray.menu()->actions()) {
        if (action->text() == "Clip number 5") {
            third = action;
        }
    }
    ASSERT_NE(third, nullptr);
    third->trigger();
    EXPECT_TRUE(QTest::qWaitFor(
        [] { return QApplication::clipboard()->text() == QStringLiteral("Clip number 5"); },
        deadline));
    EXPECT_EQ(shell.repository().summaries().size(), 7U);
    EXPECT_EQ(opened, 0);

    // A sensitive clip is listed under the library's name for it, never by its text.
    shell.advance(1);
    ClipCapture secret;
    secret.rawText = "OPENAI_API_KEY=sk-proj-4fJ8kL2mN9pQ3rS7tU1vW5xY0zA6bC2dE8fG4hI";
    secret.capturedAt = shell.now;
    ASSERT_TRUE(shell.repository().record(secret));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return titles(*tray.menu()).contains("Sensitive clip"); }, deadline));
    EXPECT_EQ(titles(*tray.menu()).filter("sk-proj").size(), 0);

    shell.settings().setShowsMenuBarIcon(false);
    EXPECT_FALSE(tray.isShown());
}

TEST(TrayMenu, TheIconDocksInATrayHostThatStartsLaterAndAClickOpensItsMenu)
{
    // At login the program may start before the panel that holds the tray.
    ASSERT_TRUE(test::desktopSessionRuns());
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        GTEST_SKIP() << "a tray host runs already";
    }
    test::Shell shell;
    shell.settings().setShowsMenuBarIcon(true);
    Updater updater;
    MenuBarView tray(*shell.environment, updater, {}, QColor(Qt::darkRed));
    QSystemTrayIcon *icon = tray.icon();
    EXPECT_FALSE(icon->geometry().isValid());

    if (!test::startTrayHost() ||
        !QTest::qWaitFor([] { return QSystemTrayIcon::isSystemTrayAvailable(); }, deadline)) {
        GTEST_SKIP() << "no system tray host on this desktop";
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return icon->geometry().isValid(); }, deadline));
    EXPECT_TRUE(tray.isShown());

    // A left click on the docked icon, as the X server delivers it, opens the menu. The
    // host may still move an icon it has just docked (on a loaded machine, after the click
    // was aimed): a click that finds no menu is aimed again where the icon is now.
    Display *display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    bool opened = false;
    for (int attempt = 0; attempt < 5 && !opened; ++attempt) {
        const QPoint at = icon->geometry().center();
        XTestFakeMotionEvent(display, -1, at.x(), at.y(), CurrentTime);
        XTestFakeButtonEvent(display, 1, True, CurrentTime);
        XTestFakeButtonEvent(display, 1, False, CurrentTime);
        XFlush(display);
        opened = QTest::qWaitFor([&] { return tray.menu()->isVisible(); }, deadline / 5);
    }
    EXPECT_TRUE(opened);
    tray.menu()->hide();
    XCloseDisplay(display);
}

TEST(MenuBar, AMenuShortcutReachesTheModelThroughTheDispatcher)
{
    ASSERT_TRUE(test::desktopSessionRuns());
    test::Shell shell;
    shell.settings().setReadsClaudeTranscript(false);
    MorvaneWindowController controller(*shell.environment);
    Updater updater;
    MainMenuBar menus(controller.window(), *shell.environment, updater, {});
    controller.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&controller.window(), deadline));
    // Ctrl+Shift+J is no key of the window's own table: the Clip menu's item takes it.
    QTest::keyClick(&controller.window(), Qt::Key_J, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(shell.library.announcements,
              std::vector<std::string>{AppEnvironment::transcriptOffMessage()});
}

// The window first shows its content at its full size below the menu bar, on a screen with
// room for it.
TEST(MainWindow, TheFirstShowingGivesTheContentItsSizeBelowTheMenuBar)
{
    ASSERT_TRUE(test::desktopSessionRuns());
    test::Shell shell;
    showLibrary(shell);
    MorvaneWindowController controller(*shell.environment);
    Updater updater;
    MainMenuBar menus(controller.window(), *shell.environment, updater, {});
    controller.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&controller.window(), deadline));
    EXPECT_EQ(controller.view()->size(),
              QSize(MorvaneWindowController::contentWidth, MorvaneWindowController::contentHeight));
    EXPECT_GT(controller.window().menuBar()->height(), 0);
}

TEST(MainWindow, AClickIntoTheSearchFieldLeavesTheKeyboardThere)
{
    ASSERT_TRUE(test::desktopSessionRuns());
    test::Shell shell;
    showLibrary(shell);
    MorvaneWindowController controller(*shell.environment);
    controller.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&controller.window(), deadline));
    auto &library = shell.environment->libraryModel();
    library.setFocus(FocusTarget::content);
    QLineEdit *search = librarySearch(controller);
    ASSERT_NE(search, nullptr);

    // A real click and real keys, as the X server delivers them to the window.
    Display *display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const QPoint at = search->mapToGlobal(QPoint(10, search->height() / 2));
    XTestFakeMotionEvent(display, -1, at.x(), at.y(), CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XFlush(display);
    EXPECT_TRUE(QTest::qWaitFor([&] { return search->hasFocus(); }, deadline));
    EXPECT_EQ(library.focus(), FocusTarget::search);
    // The stand-in library commands keep a focus of their own; the program's follow the model.
    shell.library.currentFocus = library.focus();
    for (const char *name : {"m", "i", "g"}) {
        const KeyCode key = XKeysymToKeycode(display, XStringToKeysym(name));
        XTestFakeKeyEvent(display, key, True, CurrentTime);
        XTestFakeKeyEvent(display, key, False, CurrentTime);
    }
    XFlush(display);
    EXPECT_TRUE(QTest::qWaitFor([&] { return library.query() == "mig"; }, deadline))
        << library.query();
    XCloseDisplay(display);
}

TEST(MainWindow, TheEditKeyReachesTheShownFileFromTheSearchField)
{
    ASSERT_TRUE(test::desktopSessionRuns());
    test::Shell shell;
    showLibrary(shell);
    TextFile file;
    file.id = Uuid::generate();
    file.url = shell.folder / "notes.md";
    file.displayName = "notes.md";
    file.buffer = file.savedBuffer = "# Notes";
    auto &files = shell.environment->files();
    files.setFiles({file});
    shell.environment->libraryModel().setSelection(LibrarySelection::file(file.id));
    MorvaneWindowController controller(*shell.environment);
    controller.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&controller.window(), deadline));
    QLineEdit *search = librarySearch(controller);
    ASSERT_NE(search, nullptr);
    search->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return search->hasFocus(); }, deadline));

    // The desktop's text fields take Ctrl+E for the end of the line; here it edits the file.
    QTest::keyClick(search, Qt::Key_E, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return files.file(file.id)->isEditing; }, deadline));
    // With no file shown the field keeps the key.
    files.setFiles({});
    shell.environment->libraryModel().setSelection(std::nullopt);
    QTest::qWait(20);
    search->setFocus();
    QTest::keyClicks(search, "abc");
    search->setCursorPosition(0);
    QTest::keyClick(search, Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(search->cursorPosition(), 3);
}
