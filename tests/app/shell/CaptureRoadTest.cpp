/*
 * Sends clipboard copies and Claude answers through the AppEnvironment of a Shell fixture and
 * checks which become clips, which wait as a pending offer and which are dropped. Copies enter
 * through offerIfAllowed or the monitor's poll, answer-file changes through handle, and the last
 * transcript answer through offerLastClaudeAnswer. Answer-file lookups end asynchronously, so the
 * tests call settle or wait on a condition before they read an outcome that depends on one.
 * Outcomes are read from the repository, the pending capture controller and what the fixture
 * records: library calls, announcements and grabbed or released hot keys.
 */
#include <fstream>

#include <QClipboard>
#include <QCoreApplication>
#include <QSemaphore>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

#include "app/clipboard/ClipboardMonitor.hpp"
#include "app/clipboard/PendingCaptureController.hpp"
#include "app/shell/ShellFixture.hpp"
#include "core/clipboard/ClipboardItem.hpp"
#include "core/watching/ClaudeTranscript.hpp"
#include "support/AwaitTask.hpp"

namespace morvane::test::capture_road_test {
namespace {

// Callers pass the fixture's clock as the capture time, so the age rules compare times from one
// clock. The application name stays "Terminal" for any source; the default bundle identifier is
// the one the exclusion test later bars.
ClipCapture copy(std::string text, Date at, std::string source = "org.example.Terminal")
{
    ClipCapture capture;
    capture.rawText = std::move(text);
    capture.sourceApplicationName = "Terminal";
    capture.sourceBundleIdentifier = std::move(source);
    capture.capturedAt = at;
    return capture;
}

// Replaces any earlier answer in the same folder. The permissions call sets the folder's mode
// outright, leaving group and others no access whatever the umask was. The stream is a temporary,
// so the text is flushed and the file closed before a lookup can start.
void writeAnswer(const std::filesystem::path &root, const std::string &text)
{
    const auto folder = root / "claude-1234";
    std::filesystem::create_directories(folder);
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    std::ofstream(folder / "response.md") << text;
}

// The whole text of the newest clip (the library keeps its clips without their texts).
std::string newestText(ClipboardRepository &repository)
{
    // Needs at least one clip: at(0) has nothing to return from an empty list. The text has to be
    // fetched by id because the summaries lack it; a failed fetch gives a marker that no expected
    // text equals.
    const auto item = awaitTask(repository.fullItem(repository.summaries().at(0).item.id));
    return item ? item->rawText : "<no text>";
}

// Lets the answer-file lookups under way finish.
void settle(AppEnvironment &environment)
{
    // Events are processed while waiting, which lets finished lookups report back. It returns at
    // once when none is under way. A timeout is recorded as a failure, but the assertion leaves
    // only this helper, so the calling test runs on.
    ASSERT_TRUE(QTest::qWaitFor([&] { return environment.resolvingCount() == 0; }, 10000));
}

// Several tests copy the first 60 characters: 38 for the opening sentence, 2 newlines and the 20
// of "The linker needs the". The partial copy therefore crosses a paragraph break and stops in
// mid-sentence.
const std::string fullAnswer =
    "Here is the fix for the failing build.\n\nThe linker needs the library listed after the "
    "objects that use it, so move it to the end of the command.";

TEST(CaptureRoad, ACopyIsCompletedFromClaudesFreshAnswerFileAndKeptAtOnce)
{
    Shell shell;
    shell.settings().setKeepsClaudeResponsesAutomatically(true);
    writeAnswer(shell.answers.path(), fullAnswer);

    // Only the first 60 characters are offered, so finding the whole answer in the repository
    // proves that the text came from the file.
    shell.environment->offerIfAllowed(copy(fullAnswer.substr(0, 60), shell.now));
    settle(*shell.environment);

    ASSERT_EQ(shell.repository().summaries().size(), 1u);
    EXPECT_EQ(newestText(shell.repository()), fullAnswer);
    // A single "reveal" shows that the completed copy was kept once and then brought into view in
    // the library.
    EXPECT_EQ(shell.library.calls, std::vector<std::string>{"reveal"});
    EXPECT_FALSE(shell.environment->pendingCaptures().pending());

    // A copy equal to the answer is marked as Claude's and kept without the prompt too.
    Shell identical;
    // This shell leaves the automatic-keep setting at its default. The copy below ends in an extra
    // newline, so the match with the file has to overlook trailing white space.
    writeAnswer(identical.answers.path(), fullAnswer);
    identical.environment->offerIfAllowed(copy(fullAnswer + "\n", identical.now));
    settle(*identical.environment);
    EXPECT_EQ(identical.repository().summaries().size(), 1u);
}

TEST(CaptureRoad, ACompletedCopyIsCheckedAgainAndAStaleFileIsNotUsed)
{
    {
        // The copy is harmless; the answer it completes to holds a token.
        Shell shell;
        // Set before the offer, because the rules are applied while the copy is being resolved.
        shell.settings().setSkipsSensitiveContent(true);
        writeAnswer(shell.answers.path(), fullAnswer + " Use the token ghp_abcdefghijklmnopqrst.");
        shell.environment->offerIfAllowed(copy(fullAnswer.substr(0, 60), shell.now));
        settle(*shell.environment);
        // A refused completion drops the whole capture: there is no falling back to the 60
        // harmless characters, either as a clip or as an offer.
        EXPECT_TRUE(shell.repository().summaries().empty());
        EXPECT_FALSE(shell.environment->pendingCaptures().pending());
    }
    Shell shell;
    writeAnswer(shell.answers.path(), fullAnswer);
    // With the clock moved on by 31 the answer counts as old, so the copy goes on with its own
    // text.
    shell.advance(31);
    shell.environment->offerIfAllowed(copy(fullAnswer.substr(0, 60), shell.now));
    settle(*shell.environment);
    EXPECT_TRUE(shell.repository().summaries().empty());
    // Asserted rather than expected, since the next check dereferences the pending capture.
    ASSERT_TRUE(shell.environment->pendingCaptures().pending());
    // The offer holds the 60 copied characters unchanged, which shows that nothing was taken from
    // the stale file.
    EXPECT_EQ(shell.environment->pendingCaptures().pending()->capture.rawText,
              fullAnswer.substr(0, 60));
}

TEST(CaptureRoad, AnEnvironmentClosedWhileItsAnswerFileLookupRunsIsLeftAlone)
{
    // Held by pointer so that the environment can be destroyed in the middle of the test.
    auto shell = std::make_unique<Shell>();
    writeAnswer(shell->answers.path(), fullAnswer);
    // Every thread of the shared pool is held, so the lookup ends only once the environment
    // is gone.
    auto *const pool = QThreadPool::globalInstance();
    const int threads = pool->maxThreadCount();
    QSemaphore started;
    QSemaphore release;
    for (int i = 0; i < threads; ++i) {
        // Each task reports that it runs and then blocks. The semaphores are captured by
        // reference, so they have to outlive the tasks.
        pool->start([&] {
            started.release();
            release.acquire();
        });
    }
    // Succeeds only after as many tasks as the pool has threads have reported, so no thread is
    // left to take the lookup queued next.
    ASSERT_TRUE(started.tryAcquire(threads, 10000));
    shell->environment->offerIfAllowed(copy(fullAnswer.substr(0, 60), shell->now));
    // A lookup counts as under way from the moment it is queued, even though no thread has begun
    // it.
    EXPECT_EQ(shell->environment->resolvingCount(), 1u);
    // Destroys the environment while its lookup still waits in the queue.
    shell.reset();

    // The order matters: the held threads are freed, the lookup runs to its end, and then whatever
    // it posted to this thread is delivered. A result that still reached for the destroyed
    // environment would do so in one of these steps.
    release.release(threads);
    pool->waitForDone();
    QCoreApplication::sendPostedEvents();
}

TEST(CaptureRoad, OffersHoldTheAcceptKeyOnceAndKeepingSelectsTheClip)
{
    Shell shell;
    awaitTask(shell.environment->start());
    std::vector<std::string> prompt;
    // The two hooks write to one list, so the order of showing and hiding can be checked as a
    // single sequence.
    shell.environment->showPrompt = [&](const PendingCapture &p) {
        prompt.push_back("show " + p.capture.rawText);
    };
    shell.environment->hidePrompt = [&] { prompt.push_back("hide"); };
    auto &offers = shell.environment->pendingCaptures();

    shell.environment->offerIfAllowed(copy("first copy of text", shell.now));
    // Arrives while the first offer is still open and takes its place; the first copy is not kept.
    shell.environment->offerIfAllowed(copy("second copy of text", shell.now));
    settle(*shell.environment);
    // Two offers, one grab: the key stays held while one offer replaces another instead of being
    // released and grabbed again.
    EXPECT_EQ(shell.grabber->grabbed.size(), 1u);
    EXPECT_EQ(shell.grabber->grabbed[0], AppEnvironment::acceptCaptureHotKey);

    // Keeping selects the kept clip, also over an open file.
    shell.library.currentSelection = LibrarySelection::file(Uuid::generate());
    shell.grabber->press(AppEnvironment::acceptCaptureHotKey);
    // Accepting by key may finish later, so the test waits until the offer is gone before it
    // counts the clips.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !offers.pending(); }, 5000));
    ASSERT_EQ(shell.repository().summaries().size(), 1u);
    EXPECT_EQ(newestText(shell.repository()), "second copy of text");
    EXPECT_EQ(shell.library.currentSelection,
              LibrarySelection::clip(shell.repository().summaries()[0].item.id));
    // With no offer open the key is given back, so other programs can use it again.
    EXPECT_EQ(shell.grabber->released.size(), 1u);
    // The prompt goes once the store holds the kept clip.
    ASSERT_TRUE(QTest::qWaitFor([&] { return prompt.back() == "hide"; }, 5000));
    // Equal counts mean that no write is still queued when the prompt goes away, so hiding it
    // signals a finished save.
    EXPECT_EQ(shell.repository().writer().committedCount(),
              shell.repository().writer().enqueuedCount());
    // There is no "hide" between the two shows: a replaced offer changes the prompt without
    // closing it.
    EXPECT_EQ(prompt, (std::vector<std::string>{"show first copy of text",
                                                "show second copy of text", "hide"}));

    shell.environment->offerIfAllowed(copy("third copy of text", shell.now));
    settle(*shell.environment);
    // The count is cumulative: one grab for the first two offers and a second one for this offer,
    // after the release in between.
    EXPECT_EQ(shell.grabber->grabbed.size(), 2u);
}

TEST(CaptureRoad, KeepingACopyThatCannotBeKeptClosesThePromptAndSaysWhy)
{
    Shell shell;
    awaitTask(shell.environment->start());
    int hidden = 0;
    shell.environment->hidePrompt = [&] { ++hidden; };
    auto &offers = shell.environment->pendingCaptures();

    shell.environment->offerIfAllowed(copy("a copy to keep later", shell.now));
    settle(*shell.environment);
    // Paused after the offer was made, so the refusal below has to come from checking the rules
    // again on acceptance.
    shell.settings().setMonitoringPaused(true);
    offers.accept();
    EXPECT_TRUE(shell.repository().summaries().empty());
    EXPECT_EQ(shell.library.announcements,
              std::vector<std::string>{AppEnvironment::keptWhilePausedMessage});
    // The prompt closes after a refusal too, though not necessarily before accept returns, hence
    // the wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return hidden == 1; }, 5000));

    // Monitoring is resumed first so that exclusion is the one rule left to refuse the second
    // copy.
    shell.settings().setMonitoringPaused(false);
    shell.environment->offerIfAllowed(copy("another copy to keep", shell.now));
    settle(*shell.environment);
    // Matches the default source identifier of copy(), and is again set only once the offer is
    // open.
    shell.settings().setExcludedBundleIdentifiers({"org.example.Terminal"});
    offers.accept();
    EXPECT_TRUE(shell.repository().summaries().empty());
    // Only the last announcement is compared, because the paused message from the first half is
    // still in the list.
    EXPECT_EQ(shell.library.announcements.back(),
              "Not kept: copies from this application are excluded.");
}

TEST(CaptureRoad, WithoutAPromptToOfferItInACopyIsKeptAtOnce)
{
    Shell shell;
    // The fixture comes with a prompt hook. Without one nobody could accept an offer, so the copy
    // goes straight to the repository.
    shell.environment->showPrompt = nullptr;
    shell.environment->offerIfAllowed(copy("copied in another program", shell.now));
    settle(*shell.environment);
    ASSERT_EQ(shell.repository().summaries().size(), 1u);
    EXPECT_FALSE(shell.environment->pendingCaptures().pending());
}

TEST(CaptureRoad, WhatIsOnTheClipboardAtStartIsNotCapturedAndPausedCopiesAreNeverSeen)
{
    // Set before the environment exists, so start finds this text already there and takes it as
    // seen.
    QGuiApplication::clipboard()->setText("on the clipboard before start");
    Shell shell;
    awaitTask(shell.environment->start());
    ASSERT_NE(shell.environment->monitor(), nullptr);
    EXPECT_TRUE(shell.environment->monitor()->isRunning());
    // Polled by hand, so the result doesn't depend on when the monitor's own timer fires.
    shell.environment->monitor()->poll();
    settle(*shell.environment);
    EXPECT_FALSE(shell.environment->pendingCaptures().pending());

    // Goes through the command, not the bare setting, because the command also stops the monitor
    // and announces the change.
    shell.environment->perform(AppAction(AppAction::Case::toggleMonitoring));
    EXPECT_FALSE(shell.environment->monitor()->isRunning());
    QGuiApplication::clipboard()->setText("copied while paused");
    // A stopped monitor ignores even a direct poll.
    shell.environment->monitor()->poll();
    settle(*shell.environment);
    EXPECT_FALSE(shell.environment->pendingCaptures().pending());

    shell.environment->perform(AppAction(AppAction::Case::toggleMonitoring));
    EXPECT_TRUE(shell.environment->monitor()->isRunning());
    // Replaces the paused copy before the next poll, so the monitor has just this text to find.
    QGuiApplication::clipboard()->setText("the first copy after start");
    shell.environment->monitor()->poll();
    settle(*shell.environment);
    ASSERT_TRUE(shell.environment->pendingCaptures().pending());
    EXPECT_EQ(shell.environment->pendingCaptures().pending()->capture.rawText,
              "the first copy after start");
    EXPECT_EQ(shell.library.announcements,
              (std::vector<std::string>{"Monitoring paused.", "Monitoring on."}));
}

TEST(CaptureRoad, AnswerFileChangesCompleteTheNewestClipOrArriveAsNewCaptures)
{
    Shell shell;
    awaitTask(shell.environment->start());
    // Plays the part of the folder watcher: text and modification time are passed in directly and
    // no file is written. Settling after each change keeps one step from overlapping the next.
    auto change = [&](std::string text, Date modified) {
        shell.environment->handle(
            {shell.answers / "claude-1/response.md", std::move(text), modified});
        settle(*shell.environment);
    };
    const std::string start = fullAnswer.substr(0, 60);

    // No clip yet: the answer arrives as a Claude capture, kept at once.
    change(start, shell.now);
    ASSERT_EQ(shell.repository().summaries().size(), 1u);
    // Remembered to show later that completion rewrites this clip and doesn't replace it with a
    // new one.
    const Uuid id = shell.repository().summaries()[0].item.id;

    change(start, shell.now);                            // hashes like the newest clip
    // The same text completes the clip further down when it is fresh, so its age alone is what
    // refuses it here.
    change(fullAnswer, shell.now - secondsDuration(31)); // stale
    change("   \n", shell.now);                          // empty
    EXPECT_EQ(shell.repository().summaries().size(), 1u);
    EXPECT_EQ(newestText(shell.repository()), start);

    // Paused: the newest clip is not rewritten.
    shell.settings().setMonitoringPaused(true);
    // Fresh and a true extension of the clip; the pause is the only thing that stops it.
    change(fullAnswer, shell.now);
    EXPECT_EQ(newestText(shell.repository()), start);
    shell.settings().setMonitoringPaused(false);

    change(fullAnswer, shell.now);
    ASSERT_EQ(shell.repository().summaries().size(), 1u);
    // Same id with a longer text: the clip was completed in place.
    EXPECT_EQ(shell.repository().summaries()[0].item.id, id);
    EXPECT_EQ(newestText(shell.repository()), fullAnswer);

    // An older clip is not completed: the fuller answer becomes a clip of its own.
    shell.advance(40);
    // The answer is fresh and extends the newest clip, so the clip's own age, 40 on the moved
    // clock, is what prevents completion.
    change(fullAnswer + "\n\nThat is all.", shell.now);
    EXPECT_EQ(shell.repository().summaries().size(), 2u);

    // Auto-keep off: the answer is offered.
    shell.settings().setKeepsClaudeResponsesAutomatically(false);
    shell.advance(40);
    change("A different answer altogether, about tests.", shell.now);
    ASSERT_TRUE(shell.environment->pendingCaptures().pending());
    // The mark stays on an offered answer, so it is still known as Claude's if the user accepts
    // it.
    EXPECT_TRUE(shell.environment->pendingCaptures().pending()->capture.cameFromClaudeCode);
}

TEST(CaptureRoad, CompletingAClipInPlaceRecomputesItsSensitivityAndExpiry)
{
    Shell shell;
    awaitTask(shell.environment->start());
    shell.settings().setExpiresSensitiveContent(true);
    // Five minutes are the 300 seconds expected in the expiry check below.
    shell.settings().setSensitiveLifetimeMinutes(5);
    const std::string start = "Set the deploy key in the environment before the";
    shell.environment->handle({shell.answers / "claude-1/response.md", start, shell.now});
    settle(*shell.environment);
    ASSERT_EQ(shell.repository().summaries().size(), 1u);
    // The opening holds no token, so the clip starts without an expiry; any expiry found later
    // comes from the completion.
    EXPECT_FALSE(shell.repository().summaries()[0].item.expiresAt);

    // Begins with the stored text, which makes it a completion of that clip and not a capture of
    // its own.
    const std::string secret = start + " run with the token ghp_abcdefghijklmnopqrstuvwx set.";
    shell.environment->handle({shell.answers / "claude-1/response.md", secret, shell.now});
    settle(*shell.environment);
    const auto &item = shell.repository().summaries()[0].item;
    ASSERT_EQ(newestText(shell.repository()), secret);
    EXPECT_TRUE(item.isSensitive);
    ASSERT_TRUE(item.expiresAt);
    // The lifetime is counted from the fixture's current time: 5 minutes give now + 300 seconds.
    EXPECT_EQ(*item.expiresAt, shell.now + secondsDuration(300));

    // With sensitive copies skipped, such a completion is refused like a new capture.
    Shell skipping;
    awaitTask(skipping.environment->start());
    skipping.settings().setSkipsSensitiveContent(true);
    skipping.environment->handle({skipping.answers / "claude-1/response.md", start, skipping.now});
    skipping.environment->handle({skipping.answers / "claude-1/response.md", secret, skipping.now});
    settle(*skipping.environment);
    // The harmless opening was kept and the sensitive completion left it untouched: no second clip
    // and no changed text.
    ASSERT_EQ(skipping.repository().summaries().size(), 1u);
    EXPECT_EQ(newestText(skipping.repository()), start);
}

TEST(CaptureRoad, KeepingTheLastAnswerWithTranscriptsOffPointsToTheSetting)
{
    Shell shell;
    int shown = 0;
    int settingsOpened = 0;
    shell.environment->showWindow = [&] { ++shown; };
    shell.environment->openSettings = [&] { ++settingsOpened; };
    // Transcript reading is off by default in the fixture, so the command can only explain itself
    // and lead to the setting.
    shell.environment->perform(AppAction(AppAction::Case::keepLastClaudeAnswer));
    EXPECT_EQ(shell.library.announcements,
              std::vector<std::string>{AppEnvironment::transcriptOffMessage()});
    // One command shows the window and opens the settings once each, so the message isn't left
    // behind a hidden window.
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(settingsOpened, 1);

    // On, but no session under the projects folder: the reader's sentence.
    shell.settings().setReadsClaudeTranscript(true);
    // The transcript is read on a worker thread.
    shell.environment->offerLastClaudeAnswer();
    // Built from the reader's own description, so the check follows the sentence if its wording
    // changes.
    const auto noSession =
        ClaudeTranscriptReader::Failure{ClaudeTranscriptReader::Failure::Case::noSession}
            .description();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return shell.library.announcements.back() == noSession; }, 10'000));
}

// Keeping the last answer is the user's own request: an answer the capture rules refuse
// says why instead of nothing happening; one they allow is kept as before.
TEST(CaptureRoad, KeepingTheLastAnswerSaysWhyTheRulesRefuseIt)
{
    Shell shell;
    shell.settings().setReadsClaudeTranscript(true);
    // Sits between the two answers used below: 29 characters are refused and 240 are allowed.
    shell.settings().setMinimumCharacterCount(200);
    const auto project = shell.folder / "home" / ".claude" / "projects" / "-work-shop";
    std::filesystem::create_directories(project);
    // Rewrites the session as one JSON line, so the new text is also the last answer. The text
    // goes in unescaped and must hold no quotes, backslashes or line breaks.
    const auto answer = [&](const std::string &text) {
        std::ofstream(project / "session.jsonl")
            << R"({"type":"assistant","message":{"role":"assistant","content":[{"type":"text","text":")"
            << text << "\"}]}}\n";
    };
    const auto kept = [&] { return shell.repository().summaries().size(); };

    answer("Done. The command printed hi.");
    shell.environment->offerLastClaudeAnswer();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // The list starts empty and the wait tests it from the first round, so back() needs
            // this guard.
            return !shell.library.announcements.empty() &&
                   shell.library.announcements.back() ==
                       "Not kept: the copy is shorter than the capture minimum.";
        },
        10'000));
    settle(*shell.environment);
    EXPECT_EQ(kept(), 0u);

    const std::string longer(240, 'a');
    answer(longer);
    // Taken after the refusal message, so an equal count at the end shows that a successful keep
    // announces nothing.
    const auto before = shell.library.announcements.size();
    shell.environment->offerLastClaudeAnswer();
    EXPECT_TRUE(QTest::qWaitFor([&] { return kept() == 1u; }, 10'000));
    EXPECT_EQ(newestText(shell.repository()), longer);
    EXPECT_EQ(shell.library.announcements.size(), before);
}

TEST(CaptureRoad, TurningTranscriptReadingOffClearsTheUnseenAnswer)
{
    Shell shell;
    shell.settings().setReadsClaudeTranscript(true);
    // Reading is switched on first, because start creates the transcript watcher only if the
    // setting asks for it.
    awaitTask(shell.environment->start());
    ASSERT_NE(shell.environment->transcriptWatcher(), nullptr);
    EXPECT_TRUE(shell.environment->hasExpiryTimer());
    shell.environment->setHasUnseenClaudeAnswer(true);
    shell.settings().setReadsClaudeTranscript(false);
    // Brings the watcher in line with the stored setting, so the write has to come first. The
    // unseen mark goes too, as nothing would be watching that answer any more.
    shell.environment->applyTranscriptWatcherSetting();
    EXPECT_EQ(shell.environment->transcriptWatcher(), nullptr);
    EXPECT_FALSE(shell.environment->hasUnseenClaudeAnswer());

    shell.environment->stop();
    // Stopping halts the monitor but keeps the object, so its pointer can still be used here.
    EXPECT_FALSE(shell.environment->monitor()->isRunning());
    EXPECT_FALSE(shell.environment->hasExpiryTimer());
}

} // namespace
} // namespace morvane::test::capture_road_test
