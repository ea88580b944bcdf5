// The program as it is put together at start: the real environment, its windows, menus and
// settings window over temporary folders, a fake desktop and fake global keys.

#include "ui/shell/Composition.hpp"

#include <algorithm>
#include <set>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTest>

#include <gtest/gtest.h>

#include "app/claude/sessions/ClaudeSessionsCoordinator.hpp"
#include "app/claude/store/ClaudeSessionStore.hpp"
#include "app/clipboard/ClipboardMonitor.hpp"
#include "app/clipboard/ClipboardRepository.hpp"
#include "app/clipboard/PendingCaptureController.hpp"
#include "app/library/LibraryModel.hpp"
#include "app/palette/CommandRegistry.hpp"
#include "app/sessions/SessionsWorkspacePresenter.hpp"
#include "app/settings/AppearanceModel.hpp"
#include "app/settings/SettingsStore.hpp"
#include "app/settings/ViewEnvironment.hpp"
#include "app/shell/ShellFixture.hpp"
#include "app/shell/Updater.hpp"
#include "app/watching/ClaudeTranscriptWatcher.hpp"
#include "core/codable/RawEnum.hpp"
#include "core/settings/ThemeCatalog.hpp"
#include "core/watching/ClaudeTranscript.hpp"
#include "platform/watching/TemporaryClaudeFileWatcher.hpp"
#include "support/AwaitTask.hpp"
#include "ui/settings/AutomaticPasteControls.hpp"
#include "ui/settings/ClaudeFolderField.hpp"
#include "ui/settings/ClaudeIntegrationSettings.hpp"
#include "ui/settings/DefaultReaderControl.hpp"
#include "ui/settings/ExcludedApplicationsList.hpp"
#include "ui/settings/LibraryTransferControls.hpp"
#include "ui/settings/SessionSummaryControls.hpp"
#include "ui/settings/SettingsWindow.hpp"
#include "ui/shared/KitSupport.hpp"
#include "ui/shell/AppDelegate.hpp"
#include "ui/shell/MainMenuBar.hpp"
#include "ui/shell/MainWindow.hpp"
#include "ui/shell/MenuBarView.hpp"
#include "ui/shell/MorvaneWindowController.hpp"
#include "ui/support/UiApplication.hpp"

namespace morvane::test {
namespace {

// Milliseconds. qWaitFor runs the event loop and returns as soon as its condition holds, so the
// full 20 seconds are spent only when a wait fails.
constexpr int deadline = 20'000;

// One running program per test, built by the constructor and shut down by the destructor. Members
// are destroyed in reverse order, so the composition goes before the two settings stores and the
// folder it was given. Keep `composition` declared after them, or it would outlive what it points
// to.
struct Program {
    Program()
    {
        // The application object has to exist before QApplication::palette() is read below and
        // before the composition builds widgets.
        uiApplication();
        std::filesystem::create_directories(folder / "answers");
        // permissions() replaces the mode by default, so the folder ends up as exactly 0700
        // whatever the umask made of it.
        std::filesystem::permissions(folder / "answers", std::filesystem::perms::owner_all);
        Composition::Options options;
        options.environment.supportFolder = folder / "support";
        // Both stores are lent by address, not handed over: Program keeps them and they must
        // outlive the composition.
        options.environment.defaults = &defaults;
        options.environment.earlierDefaults = &earlier;
        options.environment.workspace = std::make_unique<FakeWorkspace>();
        auto keys = std::make_unique<FakeGrabber>();
        // The raw pointer is taken before the move, since `keys` is null afterwards. The tests
        // press hot keys through it while the options, and whatever takes the grabber from them,
        // own the object.
        grabber = keys.get();
        options.environment.hotKeyGrabber = std::move(keys);
        options.environment.answerRoot = folder / "answers";
        options.environment.home = folder / "home";
        options.desktopPalette = QApplication::palette();
        options.connectsToPortal = false;
        composition = std::make_unique<Composition>(std::move(options));
        // The clearing question is a modal dialog; here the user always declines.
        environment().libraryModel().confirmClearing = [](std::size_t) { return false; };
        // Set before launch so that the lower length limit stays out of the way of short samples
        // such as "short copy".
        settings().setMinimumCharacterCount(1);
        composition->delegate().didFinishLaunching();
        // Starting up may need turns of the event loop, hence the wait. The outcome is stored
        // because ASSERT_* returns from its function and cannot be used in a constructor; each
        // test asserts `started` first.
        started = QTest::qWaitFor([this] { return composition->delegate().hasStarted(); },
                                  deadline);
    }

    // The body runs before any member is destroyed, so the program terminates while its settings
    // and folder still exist.
    ~Program() { composition->delegate().willTerminate(); }

    AppEnvironment &environment() { return composition->environment(); }
    SettingsStore &settings() { return environment().settings(); }
    // The optional is compared directly with the expected text; an empty one equals no text, so
    // waiting on it is fine before a message is set.
    const std::optional<std::string> &status() { return environment().libraryModel().statusMessage(); }

    TempDir folder;
    UserDefaults defaults{folder / "config" / "defaults.json"};
    UserDefaults earlier{folder / "config" / "earlier.json"};
    FakeGrabber *grabber = nullptr;
    std::unique_ptr<Composition> composition;
    bool started = false;
};

// Glues a hook payload together as text: session "s-old", hook "SessionStart" and cwd "/work/shop"
// give {"session_id":"s-old","cwd":"/work/shop","hook_event_name":"SessionStart"}. Nothing is
// escaped, so the arguments must hold no quotes or backslashes. `extra` goes in before the closing
// brace and must begin with its own comma.
ClaudeRawEvent hookEvent(const std::string &session, const std::string &hook,
                         const std::string &cwd, Date at, const std::string &extra = {})
{
    ClaudeRawEvent raw;
    raw.receivedAt = at;
    raw.channel = ClaudeRawEvent::Channel::hook;
    raw.payloadJSON = R"({"session_id":")" + session + R"(","cwd":")" + cwd +
                      R"(","hook_event_name":")" + hook + "\"" + extra + "}";
    return raw;
}

ClipCapture copyOf(std::string text)
{
    ClipCapture capture;
    capture.rawText = std::move(text);
    capture.capturedAt = Clock::now();
    return capture;
}

// Loads the session's events and returns their number, blocking the test until the coroutine is
// done.
std::size_t storedEvents(ClaudeSessionStore &store, const std::string &session)
{
    // The store and id are passed as parameters, not captured: parameters live in the coroutine's
    // frame, while captures would live in the lambda object, which a suspended coroutine can
    // outlast.
    return awaitTask([](ClaudeSessionStore &store, ClaudeSessionID id) -> QCoro::Task<std::size_t> {
               auto loading = store.loadEvents(id);
               const auto events = co_await loading;
               co_return events.size();
           }(store, ClaudeSessionID{session}));
}

TEST(Composition, EverySettingReachesWhatItGovernsWhileTheProgramRuns)
{
    Program program;
    ASSERT_TRUE(program.started);
    auto &environment = program.environment();
    auto &settings = program.settings();
    auto *coordinator = environment.sessionsCoordinator();
    ASSERT_NE(coordinator, nullptr);

    // Intake policy: the privacy mode and an excluded project, from the next batch on.
    settings.setClaudePrivacyMode(ClaudePrivacyMode::metadataOnly);
    // Read straight after the setter with no wait: the coordinator must have the new policy by the
    // time the setter returns.
    EXPECT_EQ(coordinator->policy().privacy, ClaudePrivacyMode::metadataOnly);
    settings.setClaudePrivacyMode(ClaudePrivacyMode::structured);
    EXPECT_EQ(coordinator->policy().privacy, ClaudePrivacyMode::structured);
    const Date now = Clock::now();
    coordinator->ingest({hookEvent("s-secret", "SessionStart", "/work/secret", now)});
    // Read after the first event, which came in before the project was excluded, so the difference
    // below counts the second event alone.
    const auto droppedBefore = coordinator->droppedByPolicy();
    settings.setClaudeExcludedProjectGlobs({"/work/secret"});
    // Same session and folder as before; only the new glob, here a plain path without wildcards,
    // can make this event fare differently.
    coordinator->ingest({hookEvent("s-secret", "UserPromptSubmit", "/work/secret", now,
                                   R"(,"prompt":"hidden")")});
    EXPECT_EQ(coordinator->droppedByPolicy(), droppedBefore + 1);

    // Retention: a shorter window prunes what it no longer keeps, without a restart.
    settings.setClaudeRetentionWindow(ClaudeRetentionWindow::forever);
    // Twenty days old: kept under "forever", and thirteen days past the limit once the window is
    // seven days.
    coordinator->ingest(
        {hookEvent("s-old", "SessionStart", "/work/shop", now - std::chrono::hours(24 * 20))});
    // The flush has to finish before the store is read, as the count of one below is about what is
    // stored, not what is still queued. That count also proves there was something to prune.
    ASSERT_EQ(coordinator->flushBeforeQuitting(std::chrono::seconds(10)), 0u);
    ASSERT_EQ(storedEvents(*environment.sessionStore(), "s-old"), 1u);
    settings.setClaudeRetentionWindow(ClaudeRetentionWindow::sevenDays);
    // Pruning is waited for, not expected at once. Each round of the wait loads the session's
    // events afresh until none are left.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return storedEvents(*environment.sessionStore(), "s-old") == 0; }, deadline));

    // Capture policy and the capture prompt.
    settings.setMaximumCharacterCount(20);
    // This text has 39 characters against the limit of 20, and "short copy" below has 10, so the
    // two lie on either side of the new maximum.
    environment.offerIfAllowed(copyOf("a copy well over twenty characters long"));
    EXPECT_FALSE(environment.pendingCaptures().pending().has_value());
    environment.offerIfAllowed(copyOf("short copy"));
    // An accepted copy may become pending only after some turns of the event loop, so it is polled
    // for.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return environment.pendingCaptures().pending().has_value(); }, deadline));
    settings.setCapturePromptSeconds(12);
    // The new lifetime must show on the controller while a capture is already pending, not only
    // for later ones.
    EXPECT_EQ(environment.pendingCaptures().lifetime(), PendingCaptureLifetime::seconds(12));

    // Monitoring pause.
    ASSERT_NE(environment.monitor(), nullptr);
    settings.setMonitoringPaused(true);
    // Pausing stops the monitor but leaves the object in place, as the calls through monitor()
    // after each switch show.
    EXPECT_FALSE(environment.monitor()->isRunning());
    settings.setMonitoringPaused(false);
    EXPECT_TRUE(environment.monitor()->isRunning());

    // Watchers.
    settings.setWatchesClaudeResponseFiles(true);
    // Unlike the monitor, this watcher exists only while its setting is on: the accessor gives
    // null again once it is off. Fetch it anew after each change and do not hold on to the
    // pointer.
    ASSERT_NE(environment.fileWatcher(), nullptr);
    EXPECT_TRUE(environment.fileWatcher()->isRunning());
    settings.setWatchesClaudeResponseFiles(false);
    EXPECT_EQ(environment.fileWatcher(), nullptr);
    settings.setReadsClaudeTranscript(false);
    EXPECT_EQ(environment.transcriptWatcher(), nullptr);
    settings.setReadsClaudeTranscript(true);
    EXPECT_NE(environment.transcriptWatcher(), nullptr);

    // The keep-answer hot key follows the transcript switch.
    settings.setReadsClaudeTranscript(false);
    // Pressing the fake key takes the route of a real global hot key. With transcript reading off,
    // the outcome is a status message saying so.
    program.grabber->press(AppEnvironment::keepAnswerHotKey);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return program.status() == AppEnvironment::transcriptOffMessage(); }, deadline));
    settings.setReadsClaudeTranscript(true);
    program.grabber->press(AppEnvironment::keepAnswerHotKey);
    // The expected text comes from the reader's own failure, so rewording that message does not
    // break the test.
    const auto noSession =
        ClaudeTranscriptReader::Failure{ClaudeTranscriptReader::Failure::Case::noSession}
            .description();
    // The status still holds the "off" message from the first press, so this wait can end only
    // when the second press has replaced it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return program.status() == noSession; }, deadline));

    // Text scale and theme reach the main window.
    auto &look = program.composition->window().viewEnvironment();
    // An empty name matches children of whatever name. The search stops at direct children, so a
    // ViewEnvironment deeper in the tree is not picked up by mistake.
    auto *views = program.composition->controller().view()->findChild<ViewEnvironment *>(
        QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(views, nullptr);
    settings.setTextScale(TextScale{5});
    EXPECT_EQ(views->textScale().index, 5);
    const auto &themes = ThemeCatalog::themes();
    // Looks for a theme other than the current one, because setting the same id again would change
    // nothing and the palette comparison would fail.
    const auto other = std::find_if(themes.begin(), themes.end(), [&](const MorvaneTheme &theme) {
        return theme.id != settings.themeID();
    });
    ASSERT_NE(other, themes.end());
    // A copy on purpose: `look` is a reference and shows the new palette once the theme changes.
    const MorvanePalette before = look.palette();
    settings.setThemeID(other->id);
    // Two checks are needed: the window agrees with the appearance model, and the palette really
    // changed. The first alone would also pass if neither had moved.
    EXPECT_EQ(look.palette(), program.composition->appearance().palette());
    EXPECT_FALSE(look.palette() == before);

    // Summaries: the sessions workspace stops saying that nothing leaves the machine.
    auto &sessions = program.composition->controller().view()->sessionsPresenter();
    settings.setGeneratesClaudeSummaries(false);
    EXPECT_FALSE(sessions.summariesSendText());
    settings.setGeneratesClaudeSummaries(true);
    EXPECT_TRUE(sessions.summariesSendText());
    settings.setGeneratesClaudeSummaries(false);
}

// Tells whether a T sits at any depth below `root`; `root` itself is not looked at. It goes
// through all widgets with dynamic_cast because findChildren<T *>() would require T to carry
// Q_OBJECT.
template <typename T> bool holds(QWidget *root)
{
    const auto children = root->findChildren<QWidget *>();
    return std::any_of(children.begin(), children.end(),
                       [](QWidget *child) { return dynamic_cast<T *>(child) != nullptr; });
}

// The tray's flame is drawn in the theme's accent, which reads on a light and on a dark
// panel alike; the symbol's own near-black vanished on a dark one.
TEST(Composition, TheTrayFlameTakesTheThemesAccent)
{
    Program program;
    ASSERT_TRUE(program.started);
    ASSERT_NE(program.composition->tray(), nullptr);
    // The colour of the flame's most opaque pixel.
    const auto flame = [&] {
        // ARGB32 is not premultiplied, so a half-transparent edge pixel keeps its true colour
        // channels when read.
        const QImage image =
            program.composition->tray()->icon()->icon().pixmap(32, 32).toImage().convertToFormat(
                QImage::Format_ARGB32);
        QColor strongest(Qt::transparent);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                // Starting from alpha 0 with a strict comparison, the first pixel of the highest
                // alpha wins: alphas 0, 128, 255, 255 give the third. An empty icon yields the
                // transparent start colour.
                if (pixel.alpha() > strongest.alpha()) {
                    strongest = pixel;
                }
            }
        }
        return strongest;
    };
    const auto accent = [&] {
        // Looked up on each call, so the same lambda gives the old accent before a theme change
        // and the new one after it.
        return color(program.composition->window().viewEnvironment().palette().accent);
    };
    // rgb() leaves alpha out, so only the three colour channels are compared.
    EXPECT_EQ(flame().rgb(), accent().rgb());

    const QColor before = accent();
    // Themes may share an accent, and the list may hold the current one, so themes are applied
    // until the accent really differs. The assertion after the loop fails if none did.
    for (const auto &theme : ThemeCatalog::themes()) {
        program.settings().setThemeID(theme.id);
        if (accent() != before) {
            break;
        }
    }
    ASSERT_NE(accent(), before);
    // No wait: the tray icon must be redrawn by the time the theme setter has returned.
    EXPECT_EQ(flame().rgb(), accent().rgb());
}

// Clearing the whole library cannot be undone, and the user is asked once: by the settings
// window, over itself, before its button clears; by the library for the palette and the tray.
TEST(Composition, ClearingTheLibraryAsksOnce)
{
    Program program;
    ASSERT_TRUE(program.started);
    auto &environment = program.environment();
    auto &repository = environment.repository();
    // Both variables are captured by reference: `asked` counts the questions, and changing
    // `clears` changes the reply to the next one. The callback replaces the declining one that
    // Program installs.
    int asked = 0;
    bool clears = false;
    environment.libraryModel().confirmClearing = [&](std::size_t) {
        ++asked;
        return clears;
    };
    // Records straight into the repository, past the capture prompt. ASSERT_TRUE leaves only this
    // lambda, not the test around it.
    const auto record = [&](const char *text) {
        ClipCapture capture = copyOf(text);
        ASSERT_TRUE(repository.record(capture));
    };

    record("kept until it is cleared");
    environment.perform(AppAction(AppAction::Case::clearLibrary));
    // Declining counts as a question but must leave the clip where it is, which the size of one
    // confirms.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(repository.summaries().size(), 1u);
    clears = true;
    environment.perform(AppAction(AppAction::Case::clearLibrary));
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(repository.summaries().empty());

    // The settings window's button asks through its own dialog, then clears.
    record("cleared from the settings");
    const auto context = program.composition->settingsContext();
    // Checked first, because an action nobody filled in cannot be called.
    ASSERT_TRUE(context.actions.clearEverything);
    context.actions.clearEverything();
    // The count stays at 2: this action clears without going through confirmClearing, so a user of
    // the settings window is not asked a second time.
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(repository.summaries().empty());
}

TEST(Composition, EverySettingsControlIsLiveAndEveryCommandRuns)
{
    Program program;
    ASSERT_TRUE(program.started);
    auto &environment = program.environment();

    // "Check for Updates…" is there to choose, in both menus, and says where updates come from.
    auto *updates = program.composition->menus().updatesAction();
    ASSERT_NE(updates, nullptr);
    EXPECT_TRUE(updates->isEnabled());
    EXPECT_EQ(updates->toolTip(), QString::fromUtf8(Updater::packagedMessage));
    ASSERT_NE(program.composition->tray(), nullptr);
    // The window's icon comes with the tray, after the first paint, in each size handed over.
    EXPECT_EQ(program.composition->window().windowIcon().availableSizes(),
              (QList<QSize>{{16, 16}, {32, 32}, {64, 64}, {128, 128}}));
    // The list is kept in a variable so that begin() and end() belong to the same container; two
    // calls of actions() would return two separate lists.
    const auto trayItems = program.composition->tray()->menu()->actions();
    const auto trayUpdates =
        std::find_if(trayItems.begin(), trayItems.end(), [](QAction *action) {
            return action->text() == QString::fromUtf8(Updater::buttonTitle);
        });
    ASSERT_NE(trayUpdates, trayItems.end());
    EXPECT_TRUE((*trayUpdates)->isEnabled());
    (*trayUpdates)->trigger();
    EXPECT_EQ(program.status(), Updater::packagedMessage);

    // Every control of every pane is the working one, none a stand-in note.
    environment.perform(AppAction(AppAction::Case::openSettings));
    auto *settingsWindow = program.composition->settingsWindow();
    ASSERT_NE(settingsWindow, nullptr);
    std::set<std::string> controls;
    for (const auto tab : SettingsTabs::all) {
        settingsWindow->selectTab(tab);
        QWidget *pane = settingsWindow->pane();
        // Adds the tab's number to the message of a failure inside this round.
        SCOPED_TRACE(static_cast<int>(tab));
        EXPECT_TRUE(pane->findChildren<QWidget *>("settingsPlaceholder").isEmpty());
        // The names serve only as keys of the set, so a control found on two tabs still counts
        // once.
        const std::vector<std::pair<std::string, bool>> kinds{
            {"claude folder", holds<ClaudeFolderField>(pane)},
            {"library transfer", holds<LibraryTransferControls>(pane)},
            {"automatic paste", holds<AutomaticPasteControls>(pane)},
            {"default reader", holds<DefaultReaderControl>(pane)},
            {"session summaries", holds<SessionSummaryControls>(pane)},
            {"claude integration", holds<ClaudeIntegrationSettings>(pane)},
            {"excluded applications", holds<ExcludedApplicationsList>(pane)},
        };
        for (const auto &[name, present] : kinds) {
            if (present) {
                controls.insert(name);
            }
        }
    }
    // Seven names for seven kinds: each control was found on at least one tab. The check does not
    // say which tab it belongs to.
    EXPECT_EQ(controls.size(), 7u);

    // Every command of the palette's registry runs against the running program.
    ClipCapture capture = copyOf("a clip to act on");
    ASSERT_TRUE(environment.repository().record(capture));
    auto &library = environment.libraryModel();
    // The library was empty until the line above, so the first summary is the clip just recorded;
    // commands that need a selection have one.
    library.setSelection(LibrarySelection::clip(environment.repository().summaries()[0].item.id));
    CommandRegistry::State state;
    state.hasSelection = true;
    state.currentThemeID = environment.settings().themeID();
    state.displayModes = {DisplayMode::document, DisplayMode::text, DisplayMode::raw};
    // All content formats go in, so that the registry can offer its commands for each of them.
    for (const auto &[format, name] : RawEnumTraits<ContentFormat>::cases) {
        state.formats.push_back(format);
    }
    // The list is built once, before the loop: commands that change the theme, the selection or
    // the library do not alter what is still to be run.
    const auto commands = CommandRegistry::commands(state);
    ASSERT_FALSE(commands.empty());
    for (const auto &command : commands) {
        SCOPED_TRACE(command.id);
        environment.perform(command.action);
        // A short turn of the event loop lets work queued by one command run before the next. If a
        // command asks to clear the library, Program's callback declines.
        QTest::qWait(1);
    }
    // The last theme and the last appearance of the list are the ones in force.
    EXPECT_EQ(environment.settings().appearance(), AppearanceMode::dark);
    EXPECT_EQ(environment.settings().themeID(), ThemeCatalog::themes().back().id);
    EXPECT_EQ(program.composition->window().viewEnvironment().palette(),
              program.composition->appearance().palette());
}

} // namespace
} // namespace morvane::test
