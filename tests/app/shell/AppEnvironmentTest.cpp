#include <algorithm>
#include <fstream>

#include <gtest/gtest.h>

#include "app/claude/sessions/ClaudeSessionsModel.hpp"
#include "app/clipboard/ClipboardMonitor.hpp"
#include "platform/watching/TemporaryClaudeFileWatcher.hpp"
#include "app/shell/ShellFixture.hpp"
#include "support/AwaitTask.hpp"

namespace morvane::test {
namespace {

// Fills in only the text and the time. Tests that want the capture treated as an answer set
// cameFromClaudeCode themselves.
ClipCapture copy(std::string text, Date at)
{
    ClipCapture capture;
    capture.rawText = std::move(text);
    capture.capturedAt = at;
    return capture;
}

TEST(AppEnvironment, StartsWithTheLibraryTheSessionsAndTheCaptureWiring)
{
    Shell shell;
    // The monitor does not exist until start() has run, so code that uses it earlier has to check
    // for null.
    EXPECT_EQ(shell.environment->monitor(), nullptr);
    EXPECT_FALSE(shell.environment->startupFailure());
    awaitTask(shell.environment->start());
    EXPECT_NE(shell.environment->monitor(), nullptr);
    EXPECT_NE(shell.environment->sessionStore(), nullptr);
    EXPECT_NE(shell.environment->sessionsCoordinator(), nullptr);
    EXPECT_TRUE(std::filesystem::exists(shell.supportFolder / "bridge.sock"));
    EXPECT_EQ(shell.environment->spoolDirectory(), shell.supportFolder / "spool");
    // The whole list of calls is compared, so start() may ask the library for a first selection
    // once and for nothing else.
    EXPECT_EQ(shell.library.calls, std::vector<std::string>{"selectFirstIfNeeded"});
}

TEST(AppEnvironment, KeptClipsSurviveARestart)
{
    TempDir support;
    Uuid kept;
    {
        // The inner scope ends this first run before the second Shell opens the same folder. Only
        // the id is carried out of it, to compare later.
        Shell shell(support.path());
        awaitTask(shell.environment->start());
        // The clip below is kept without a user's action because this setting is on and the
        // capture is marked as an answer.
        shell.settings().setKeepsClaudeResponsesAutomatically(true);
        auto capture = copy("an answer worth keeping", shell.now);
        capture.cameFromClaudeCode = true;
        shell.environment->offerIfAllowed(capture);
        ASSERT_EQ(shell.repository().summaries().size(), 1u);
        kept = shell.repository().summaries()[0].item.id;
        // Stopping comes first; the flush then waits up to ten seconds for changes still to be
        // written. The next run can read only what has reached the folder.
        shell.environment->stop();
        shell.environment->flushBeforeQuitting(std::chrono::seconds(10));
    }
    Shell restarted(support.path());
    awaitTask(restarted.environment->start());
    ASSERT_EQ(restarted.repository().summaries().size(), 1u);
    EXPECT_EQ(restarted.repository().summaries()[0].item.id, kept);
    EXPECT_FALSE(restarted.repository().lastErrorMessage());
}

TEST(AppEnvironment, AStoreThatWillNotOpenLeavesAWorkingLibraryAndABanner)
{
    TempDir folder;
    const auto notAFolder = folder / "support";
    // An ordinary file now stands where the support folder should be, so no store can be created
    // below it. The temporary stream closes at the end of the statement, before Shell looks at the
    // path.
    std::ofstream(notAFolder) << "in the way";

    Shell shell(notAFolder);
    // The failure is known as soon as the environment is built, before start() is called.
    ASSERT_TRUE(shell.environment->startupFailure());
    // Only the beginning is compared, because the rest depends on the error that occurred.
    EXPECT_TRUE(
        shell.environment->startupFailure()->starts_with("Morvane could not open its library: "));
    awaitTask(shell.environment->start());
    auto capture = copy("kept in memory only", shell.now);
    capture.cameFromClaudeCode = true;
    shell.environment->offerIfAllowed(capture);
    // The clip is still accepted, although there is no store to write it to.
    EXPECT_EQ(shell.repository().summaries().size(), 1u);

    // The session store cannot open either: the sessions stay off and the banner says so.
    EXPECT_EQ(shell.environment->sessionStore(), nullptr);
    EXPECT_EQ(shell.environment->sessionsCoordinator(), nullptr);
    ASSERT_TRUE(shell.repository().lastErrorMessage());
    EXPECT_TRUE(shell.environment->sessions().states().empty());
}

TEST(AppEnvironment, ChangesAQuitCouldNotSaveAreReportedAtTheNextStart)
{
    TempDir support;
    std::filesystem::create_directories(support.path());
    // The number in the file is the count of lost changes that the message repeats.
    std::ofstream(support / AppEnvironment::unsavedAtQuitFileName) << "3\n";
    Shell shell(support.path());
    EXPECT_EQ(shell.repository().lastErrorMessage(),
              "3 changes could not be saved when Morvane last quit.");
    // The note is removed once it has been read, so a later start does not report the same loss
    // again. All this happens at construction: start() is never called here.
    EXPECT_FALSE(std::filesystem::exists(support / AppEnvironment::unsavedAtQuitFileName));
}

TEST(AppEnvironment, ASettingThatCannotBeWrittenIsReportedInTheBanner)
{
    TempDir folder;
    std::ofstream(folder / "config") << "a file where the folder should be";
    // The parent of this path is a file, so writing the settings must fail. Both defaults objects
    // are passed on by pointer and are declared before the environment, so they outlive it.
    UserDefaults defaults(folder / "config" / "defaults.json");
    UserDefaults earlier(folder / "earlier.json");
    AppEnvironment::Options options;
    options.supportFolder = folder / "support";
    options.defaults = &defaults;
    options.earlierDefaults = &earlier;
    options.workspace = std::make_unique<FakeWorkspace>();
    options.hotKeyGrabber = std::make_unique<FakeGrabber>();
    options.answerRoot = folder / "answers";
    options.home = folder / "home";
    AppEnvironment environment(std::move(options));
    // Building the environment reports nothing; the failure shows only when a setting is to be
    // written.
    EXPECT_FALSE(environment.repository().lastErrorMessage());
    // Toggling the panel changes a stored setting, which sets off the write that fails.
    environment.perform(AppAction(AppAction::Case::toggleLibraryPanel));
    EXPECT_EQ(environment.repository().lastErrorMessage(), AppEnvironment::settingsWriteMessage);
}

TEST(AppEnvironment, StopBeforeStartStopsOnlyWhatExists)
{
    Shell shell;
    // Registered by hand because start() does not run here; stop() must still release it.
    auto registered =
        shell.environment->hotKeys().registerHotKey(AppEnvironment::toggleWindowHotKey, [] {});
    ASSERT_TRUE(registered);
    shell.environment->stop();
    EXPECT_EQ(shell.environment->hotKeys().registrationCount(), 0u);
    EXPECT_EQ(shell.environment->monitor(), nullptr);
    int applied = 0;
    // No applier is set yet, so this call must do nothing. Only the second call reaches the
    // counter, which gives 1.
    shell.environment->applyAppearance();
    shell.environment->appearanceApplier = [&](AppearanceMode, const MorvaneTheme &) { ++applied; };
    shell.environment->applyAppearance();
    EXPECT_EQ(applied, 1);
}

TEST(AppEnvironment, AStopWhileStartWaitsStartsNothingMore)
{
    using Stage = AppEnvironment::StartStage;
    for (const auto stage : {Stage::loadingLibrary, Stage::loadingSessions}) {
        SCOPED_TRACE(static_cast<int>(stage));
        // Declared before the Shell, so it outlives the environment whose signal handler writes to
        // it.
        std::vector<Stage> seen;
        Shell shell;
        auto &environment = *shell.environment;
        // Both watchers are switched on, so a start that carried on would create them. Otherwise
        // the null checks below would prove nothing.
        shell.settings().setWatchesClaudeResponseFiles(true);
        shell.settings().setReadsClaudeTranscript(true);
        ASSERT_TRUE(environment.hotKeys().registerHotKey(AppEnvironment::toggleWindowHotKey, [] {}));
        // The quit arrives while start() waits at this stage.
        QObject::connect(&environment, &AppEnvironment::startStageChanged, &environment, [&] {
            // The stage is recorded before stop() is called, because stop() changes the stage
            // itself and comes back into this handler. That nested call adds the stopped entry,
            // which is why it ends up last.
            seen.push_back(environment.startStage());
            if (environment.startStage() == stage) {
                environment.stop();
            }
        });
        awaitTask(environment.start());

        EXPECT_EQ(seen.back(), Stage::stopped);
        EXPECT_EQ(std::count(seen.begin(), seen.end(), Stage::running), 0);
        // Whether the monitor already exists depends on the stage at which the quit came, so
        // either no monitor or one that is not running will do.
        EXPECT_TRUE(environment.monitor() == nullptr || !environment.monitor()->isRunning());
        EXPECT_EQ(environment.fileWatcher(), nullptr);
        EXPECT_EQ(environment.transcriptWatcher(), nullptr);
        EXPECT_FALSE(environment.hasExpiryTimer());
        EXPECT_EQ(environment.hotKeys().registrationCount(), 0u);
        // The socket is closed again: what Claude Code sends now waits in the spool.
        EXPECT_FALSE(std::filesystem::exists(shell.supportFolder / "bridge.sock"));

        // Nothing starts later either, whoever changes the settings.
        shell.settings().setWatchesClaudeResponseFiles(false);
        // The setting was already on, so it is switched off first to make this a real change. The
        // direct calls below then try the same without a settings signal.
        shell.settings().setWatchesClaudeResponseFiles(true);
        environment.applyFileWatcherSetting();
        environment.applyTranscriptWatcherSetting();
        environment.applyMonitoringSetting();
        EXPECT_EQ(environment.fileWatcher(), nullptr);
        EXPECT_EQ(environment.transcriptWatcher(), nullptr);
        EXPECT_TRUE(environment.monitor() == nullptr || !environment.monitor()->isRunning());
    }
}

} // namespace
} // namespace morvane::test
