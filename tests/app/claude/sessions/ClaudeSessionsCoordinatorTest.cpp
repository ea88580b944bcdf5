/*
 * Takes the sessions coordinator through start-up, spool draining, ingest, storing and quitting,
 * with a scripted store, a hand-fed event source and a set clock. Events come from a spool folder
 * or through ingest(), show in the model, and reach the store through a writer that runTime in the
 * event loop has to drive; runUntil() and Fixture::written() pump that loop. Until the store has
 * taken a batch, its lines stay in the spool folder as a claim, so many tests check that folder's
 * entries. A second Fixture on the same folder plays the program's next start.
 */
#include "app/claude/sessions/ClaudeSessionsCoordinator.hpp"

#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QThread>
#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include "app/claude/sessions/ClaudeSessionsModel.hpp"
#include "app/claude/summary/ClaudeSummaryEngine.hpp"
#include "app/support/ScriptedClaudeStore.hpp"
#include "app/support/TestSettings.hpp"
#include "core/claude/ingest/ClaudeSpoolReader.hpp"
#include "core/claude/store/ClaudeSessionStoreError.hpp"
#include "core/shared/Error.hpp"
#include "platform/claude/ingest/ClaudeSpoolClaim.hpp"
#include "support/AwaitTask.hpp"
#include "support/ClaudeStoreValues.hpp"
#include "support/FileBytes.hpp"
#include "support/ScriptedGenerator.hpp"
#include "support/TempDir.hpp"

namespace claude_sessions_coordinator_test {

using namespace morvane;
using namespace morvane::test;
using W = ClaudeStoreWrite;

namespace {

// Later than the default times of the events built below, so they are in the past unless a test
// wants otherwise.
const Date testNow = storeDate(1000);
// Sessions running in or below this folder are the program's own and must not be recorded. Tests
// build working directories from it.
const std::string generationFolder = "/home/dev/.local/share/Morvane/generation";

// Pumps the event loop until the condition holds, for at most 20 seconds. The condition is tested
// before the first turn, so one that is already true runs no events. On a timeout ASSERT leaves
// just this helper, and the test goes on marked as failed.
void runUntil(const std::function<bool()> &done)
{
    QDeadlineTimer deadline(20000);
    while (!done()) {
        ASSERT_FALSE(deadline.hasExpired()) << "timed out";
        QCoreApplication::processEvents();
        QThread::usleep(100);
    }
}

// Pastes its arguments into the JSON without escaping, so they must not hold quotes or
// backslashes. `extra` has to bring its own leading comma, as in ,"prompt":"hi".
std::string payload(const std::string &session, const std::string &hook,
                    const std::string &cwd = "/work/shop", const std::string &extra = {})
{
    return R"({"session_id":")" + session + R"(","cwd":")" + cwd + R"(","hook_event_name":")" +
           hook + "\"" + extra + "}";
}

// Wraps the text unparsed, so a test can also pass something that is not JSON at all.
ClaudeRawEvent hook(const std::string &json, Date at = storeDate(100))
{
    ClaudeRawEvent raw;
    raw.receivedAt = at;
    raw.channel = ClaudeRawEvent::Channel::hook;
    raw.payloadJSON = json;
    return raw;
}

// `at` counts seconds on the same scale as storeDate(). The text goes into the payload as it is,
// so it must need no escaping.
ClaudeRawEvent prompt(const std::string &session, const std::string &text, double at = 100,
                      const std::string &cwd = "/work/shop")
{
    return hook(payload(session, "UserPromptSubmit", cwd, R"(,"prompt":")" + text + "\""),
                storeDate(at));
}

// The payload is a JSON text stored as a string inside another JSON object, so dump() escapes its
// quotes. dump() throws on invalid UTF-8, so a line with broken bytes has to be written by hand.
std::string spoolLine(const std::string &json, double secondsSince1970 = 1.7e9)
{
    nlohmann::json line{
        {"v", 1}, {"event", "hook"}, {"receivedAt", secondsSince1970}, {"payload", json}};
    return line.dump() + "\n";
}

// Keeps the writes of one case in the order they came, so a test can ignore the others in between.
template <typename Case> std::vector<W> only(const std::vector<W> &writes)
{
    std::vector<W> kept;
    for (const auto &w : writes)
        if (w.is<Case>())
            kept.push_back(w);
    return kept;
}

// An event source the test feeds, or one that will not start.
class FakeSource : public ClaudeEventSource {
public:
    // The test and the stream share this channel; a test yields batches into it after start().
    std::shared_ptr<ClaudeEventChannel> channel = std::make_shared<ClaudeEventChannel>();
    bool fails = false;
    // Runs inside start(), before it fails or returns, so a test can act while the source is still
    // starting.
    std::function<void()> onStart;

    QCoro::Task<ClaudeEventStream> start() override
    {
        if (onStart) {
            onStart();
        }
        if (fails) {
            // This function is a coroutine, so the exception travels inside the task and appears
            // where the coordinator awaits it, not at the call.
            throw Failure(ClaudeSessionStoreError::operationFailed("listen", "refused"));
        }
        co_return ClaudeEventStream(channel);
    }
    QCoro::Task<> stop() override
    {
        // Ends the stream, so a reader waiting for the next batch is not left waiting.
        channel->finish();
        co_return;
    }
};

// Everything one run of the coordinator needs. The coordinator is declared last and so destroyed
// first, while the model, store and clock it uses still exist. Several callbacks hold `this`, so a
// Fixture must not be copied or moved.
struct Fixture {
    ClaudeSessionsModel model;
    std::shared_ptr<ScriptedClaudeStore> store = std::make_shared<ScriptedClaudeStore>();
    // Read through the clock callbacks at the time of each call, so both the engine and the
    // coordinator see a change to it.
    Date now = testNow;
    std::shared_ptr<ScriptedGenerator> generator = std::make_shared<ScriptedGenerator>();
    std::shared_ptr<ClaudeSummaryEngine> summaries = std::make_shared<ClaudeSummaryEngine>(
        generator, claudeGenerationModel, [this] { return now; });
    std::vector<std::string> errors;
    std::unique_ptr<ClaudeSessionsCoordinator> coordinator;

    Fixture(ClaudeIngestPolicy policy = {})
    {
        // Replaces the home folder of the policy passed in, so paths do not depend on the machine
        // running the test.
        policy.homeFolder = "/home/dev";
        coordinator = std::make_unique<ClaudeSessionsCoordinator>(model, store, policy, summaries,
                                                                  [this] { return now; });
        coordinator->setGenerationFolder(generationFolder);
        // The error comes as an exception_ptr, whose type can only be found by throwing it again.
        // Store errors are kept as the sentence shown to the user; anything else becomes "other",
        // which makes a comparison with the expected sentence fail.
        coordinator->setOnStoreError([this](std::exception_ptr error) {
            try {
                std::rethrow_exception(error);
            } catch (const Failure<ClaudeSessionStoreError> &failure) {
                errors.push_back(failure.error().description());
            } catch (...) {
                errors.push_back("other");
            }
        });
    }

    void start(FakeSource &source, const std::filesystem::path &spool = "/nonexistent/spool")
    {
        // Waits until start() is done, with stored sessions restored and the spool drained.
        awaitTask(coordinator->start(source, spool));
    }
    // Lets the writer hand everything to the store.
    std::vector<W> written()
    {
        // The store must be answering: while it holds its writes back the writer stays busy and
        // this runs into the timeout.
        runUntil([&] { return !coordinator->writer().isDraining(); });
        return store->received();
    }
};

} // namespace

// --- start-up ------------------------------------------------------------------------

TEST(ClaudeSessionsCoordinator, RestoresStoredSessionsCompletedFromTheirRecords)
{
    Fixture f;
    auto ended = bareSession("ended", 30);
    // The end is set on the stored record alone, and so is the branch below; the test is about
    // whether they outlast a rebuild of the session from its events.
    ended.endedAt = storeDate(40);
    ended.gitBranch = "stored-branch";
    f.store->sessions = {ended, bareSession("other", 20)};
    // The two sessions get different numbers of events, and the largest stored number is given
    // separately from them.
    for (int i = 0; i < 42; ++i)
        f.store->events["ended"].push_back(storeEvent("ended", i));
    for (int i = 0; i < 100; ++i)
        f.store->events["other"].push_back(storeEvent("other", i));
    f.store->largest = 99;

    FakeSource source;
    f.start(source);

    // One past the largest stored number, 99, so new events cannot collide with stored ones.
    EXPECT_EQ(f.coordinator->nextSequence(), 100);
    ASSERT_EQ(f.model.states().size(), 2u);
    // The iterator is used without a check, which would be undefined if the session were missing.
    const auto restored =
        *std::find_if(f.model.states().begin(), f.model.states().end(),
                      [](const auto &s) { return s.session.id.rawValue == "ended"; });
    // Here "other" is a reason for ending and has nothing to do with the session of that name.
    EXPECT_EQ(restored.session.status, ClaudeSessionStatus::ended("other"));
    EXPECT_EQ(restored.session.gitBranch, "stored-branch");
    EXPECT_TRUE(f.coordinator->isPumping());
}

TEST(ClaudeSessionsCoordinator, EmptyStoreLeavesTheModelAloneAndAFailedLoadStillSkipsStoredNumbers)
{
    {
        Fixture f;
        QSignalSpy published(&f.model, &ClaudeSessionsModel::statesChanged);
        FakeSource source;
        f.start(source);
        // With nothing restored the model is not told to publish an empty list.
        EXPECT_EQ(published.count(), 0);
        EXPECT_EQ(f.coordinator->nextSequence(), 0);
    }
    {
        Fixture f;
        // Loading the sessions fails while the largest number can still be read. Numbering then
        // starts at 42, so events recorded now do not reuse the numbers of those that could not be
        // loaded.
        f.store->loadFailure = "disk gone";
        f.store->largest = 41;
        FakeSource source;
        f.start(source);
        EXPECT_TRUE(f.model.states().empty());
        EXPECT_EQ(f.coordinator->nextSequence(), 42);
    }
}

TEST(ClaudeSessionsCoordinator, ASourceThatWillNotStartIsReportedOnceAndKeepsWhatWasRestored)
{
    Fixture f;
    f.store->sessions = {bareSession("kept")};
    FakeSource source;
    source.fails = true;
    f.start(source);
    // Comparing the whole list also shows that the error was reported once and not again by the
    // pump.
    EXPECT_EQ(f.errors, (std::vector<std::string>{"Morvane could not listen: refused"}));
    // Stored sessions are in the model although the source failed, so the user still sees earlier
    // work.
    EXPECT_EQ(f.model.states().size(), 1u);
    EXPECT_FALSE(f.coordinator->isPumping());
}

TEST(ClaudeSessionsCoordinator, PumpsBatchesInOrderAndDropsThemOnceTheCoordinatorIsGone)
{
    Fixture f;
    FakeSource source;
    f.start(source);
    source.channel->yield({prompt("s1", "first")});
    source.channel->yield({prompt("s1", "second", 101)});
    // Both batches have to arrive in one session, so waiting for the session alone could stop
    // after the first.
    runUntil(
        [&] { return f.model.states().size() == 1 && f.model.states()[0].events.size() == 2; });
    // Numbers start at 0 in an empty store, so the second prompt has 1 only if the batches were
    // taken in order.
    EXPECT_EQ(f.model.states()[0].events[1].sequence, 1);

    f.coordinator.reset();
    // The pump returned at once and holds the source's stream no more.
    EXPECT_EQ(source.channel.use_count(), 1);
    source.channel->yield({prompt("s2", "after")});
    // There is no condition to wait for when nothing should happen, so a few turns of the loop
    // give a stray delivery the chance to show itself.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(f.model.states().size(), 1u);
}

TEST(ClaudeSessionsCoordinator, PrunesByTheRetentionWindowAtStartAndNeverForForever)
{
    struct Case {
        ClaudeRetentionWindow window;
        std::optional<Date> cutoff;
    };
    // The limits are counted back from the set clock: 168 hours for seven days and 2160 for
    // ninety. Keeping everything has no limit to compare with.
    for (const auto &c :
         {Case{ClaudeRetentionWindow::sevenDays, testNow - std::chrono::hours(7 * 24)},
          Case{ClaudeRetentionWindow::ninetyDays, testNow - std::chrono::hours(90 * 24)},
          Case{ClaudeRetentionWindow::forever, std::nullopt}}) {
        ClaudeIngestPolicy policy;
        policy.retention.window = c.window;
        Fixture f(policy);
        FakeSource source;
        f.start(source);
        // Pruning goes through the writer like other changes, so it shows among the writes once
        // that is idle.
        const auto prunes = only<W::PruneBefore>(f.written());
        if (c.cutoff) {
            // Exactly one prune per start, with exactly this limit.
            EXPECT_EQ(prunes, std::vector{W::pruneBefore(*c.cutoff)});
        } else {
            // No prune is sent at all, as opposed to one with a very early date.
            EXPECT_TRUE(prunes.empty());
        }
    }
}

// --- spool ---------------------------------------------------------------------------

TEST(ClaudeSessionsCoordinator, DrainsSpoolFilesOldestFirstAndLeavesOtherEntries)
{
    TempDir spool;
    // Written before the older file on purpose: the order has to come from the dates in the names
    // and not from when the files were made.
    writeBytes(spool / "2025-03-02.ndjson", spoolLine(payload("late", "SessionStart")));
    writeBytes(spool / "2025-03-01.ndjson", spoolLine(payload("early", "SessionStart")));
    // The ending is compared with its case, so this file is not taken for a spool file.
    writeBytes(spool / "2025-03-03.NDJSON", spoolLine(payload("upper", "SessionStart")));
    writeBytes(spool / "notes.txt", "keep me");
    // A folder with a matching name, which must be neither read nor removed.
    std::filesystem::create_directory(spool / "sub.ndjson");
    // Invalid UTF-8 inside a prompt: read with the bytes replaced, never skipped for ever.
    writeBytes(spool / "2025-03-04.ndjson", spoolLine(payload("bytes", "SessionStart")) +
                                                "{\"v\":1,\"event\":\"hook\",\"payload\":" +
                                                "\"{\\\"session_id\\\":\\\"bytes\\\",\\\"hook_"
                                                "event_name\\\":\\\"UserPromptSubmit\\\"," +
                                                "\\\"prompt\\\":\\\"caf\xe9\\\"}\"}\n");

    Fixture f;
    FakeSource source;
    f.start(source, spool.path());

    const auto appended = only<W::AppendEvents>(f.written());
    // Each drained file becomes one write, so three files give three, in the order of their dates.
    ASSERT_EQ(appended.size(), 3u);
    EXPECT_EQ(appended[0].as<W::AppendEvents>()->events[0].sessionID.rawValue, "early");
    EXPECT_EQ(appended[1].as<W::AppendEvents>()->events[0].sessionID.rawValue, "late");
    // Both lines of this file count, the one with the broken byte included. Were that line
    // refused, the file would hold it back at each start.
    EXPECT_EQ(appended[2].as<W::AppendEvents>()->events.size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(spool / "2025-03-01.ndjson"));
    EXPECT_FALSE(std::filesystem::exists(spool / "2025-03-02.ndjson"));
    EXPECT_FALSE(std::filesystem::exists(spool / "2025-03-04.ndjson"));
    EXPECT_TRUE(std::filesystem::exists(spool / "2025-03-03.NDJSON"));
    EXPECT_TRUE(std::filesystem::exists(spool / "notes.txt"));
    EXPECT_TRUE(std::filesystem::is_directory(spool / "sub.ndjson"));
}

TEST(ClaudeSessionsCoordinator, TakesBackAbandonedClaimsAndLeavesThoseOfARunningDrain)
{
    TempDir spool;
    // A pid far above any in use stands for a drain that died; pid 1 always runs.
    const auto abandoned = spool / ClaudeSpoolClaim::claimName("2025-03-01.ndjson", 999'999'999);
    const auto running = spool / ClaudeSpoolClaim::claimName("2025-03-01.ndjson", 1);
    writeBytes(abandoned, spoolLine(payload("older", "SessionStart")));
    writeBytes(running, spoolLine(payload("theirs", "SessionStart")));
    writeBytes(spool / "2025-03-01.ndjson", spoolLine(payload("newer", "SessionStart")));

    Fixture f;
    FakeSource source;
    f.start(source, spool.path());

    const auto appended = only<W::AppendEvents>(f.written());
    // The lines of the running process are missing here: taking them as well would record them
    // twice.
    ASSERT_EQ(appended.size(), 2u);
    // The abandoned claim comes before the new file of the same date, since its lines were spooled
    // earlier.
    EXPECT_EQ(appended[0].as<W::AppendEvents>()->events[0].sessionID.rawValue, "older");
    EXPECT_EQ(appended[1].as<W::AppendEvents>()->events[0].sessionID.rawValue, "newer");
    EXPECT_FALSE(std::filesystem::exists(abandoned));
    EXPECT_TRUE(std::filesystem::exists(running));
}

TEST(ClaudeSessionsCoordinator, DrainsOnlyAFolderAndFilesThisUserOwns)
{
    TempDir spool;
    writeBytes(spool / "2025-03-01.ndjson", spoolLine(payload("ours", "SessionStart")));
    writeBytes(spool / "2025-03-02.ndjson", spoolLine(payload("theirs", "SessionStart")));
    // Opens the folder to everyone, the state the drain is expected to correct.
    std::filesystem::permissions(spool.path(), std::filesystem::perms::all);
    const uid_t stranger = ::geteuid() + 4242;
    // A group of -1 leaves the group as it is. Giving a file away needs root, and the skip leaves
    // the test here, so the checks below run only for root.
    if (::chown((spool / "2025-03-02.ndjson").c_str(), stranger, static_cast<gid_t>(-1)) != 0) {
        GTEST_SKIP() << "giving a file to another user needs root";
    }

    // A folder others could write into is made private first, as the bridge does.
    Fixture f;
    FakeSource source;
    f.start(source, spool.path());
    const auto appended = only<W::AppendEvents>(f.written());
    // One write, although both names match: ownership is checked for each file and not just for
    // the folder.
    ASSERT_EQ(appended.size(), 1u);
    EXPECT_EQ(appended[0].as<W::AppendEvents>()->events[0].sessionID.rawValue, "ours");
    EXPECT_TRUE(std::filesystem::exists(spool / "2025-03-02.ndjson"));
    // Owner access alone, 0700, in place of the 0777 set above.
    EXPECT_EQ(std::filesystem::status(spool.path()).permissions(),
              std::filesystem::perms::owner_all);

    // Another user's folder is not drained at all.
    TempDir foreign;
    writeBytes(foreign / "2025-03-01.ndjson", spoolLine(payload("planted", "SessionStart")));
    // The file inside still belongs to this user; it is the owner of the folder that stops the
    // drain.
    ASSERT_EQ(::chown(foreign.path().c_str(), stranger, static_cast<gid_t>(-1)), 0);
    Fixture g;
    FakeSource other;
    g.start(other, foreign.path());
    EXPECT_TRUE(g.model.states().empty());
    EXPECT_TRUE(std::filesystem::exists(foreign / "2025-03-01.ndjson"));
}

TEST(ClaudeSessionsCoordinator, DrainsWhatWasSpooledWhileTheSourceStarted)
{
    TempDir spool;
    Fixture f;
    FakeSource source;
    // The file does not exist when start() is called, so a drain made only before the source is
    // listening would miss it until the next start.
    source.onStart = [&] {
        writeBytes(spool / "2025-03-01.ndjson", spoolLine(payload("late", "SessionStart")));
    };
    f.start(source, spool.path());
    EXPECT_EQ(f.model.states().size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(spool / "2025-03-01.ndjson"));
}

// The entries of a folder, sorted.
std::vector<std::string> entries(const std::filesystem::path &folder)
{
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    // A directory iterator promises no order, so the names are sorted to make comparisons stable.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> sessionsOf(const std::vector<W> &writes)
{
    // Gives one id per event and not per write, so a session appears as often as its events were
    // sent, repeated attempts included.
    std::vector<std::string> ids;
    for (const auto &write : only<W::AppendEvents>(writes)) {
        for (const auto &event : write.as<W::AppendEvents>()->events) {
            ids.push_back(event.sessionID.rawValue);
        }
    }
    return ids;
}

TEST(ClaudeSessionsCoordinator, KeepsSpooledLinesUntilTheirEventsAreStored)
{
    TempDir spool;
    writeBytes(spool / "2025-03-01.ndjson", spoolLine(payload("spooled", "SessionStart")));
    {
        Fixture f;
        // The store accepts calls but does not complete them until finishAll(), which keeps the
        // batch unstored.
        f.store->holds = true;
        FakeSource source;
        f.start(source, spool.path());
        // The user already sees the session, although nothing has been stored.
        EXPECT_EQ(f.model.states().size(), 1u);
        const auto claims = f.coordinator->unstoredClaims();
        ASSERT_EQ(claims.size(), 1u);
        // The file has been renamed to its claim: one entry, and no longer under the name it was
        // spooled with.
        EXPECT_EQ(entries(spool.path()), std::vector{claims[0].filename().string()})
            << "claimed, still on disk";
        // The program ends here, its writes never finished (killed).
    }

    // The next start finds the lines again; once the store has them, they leave the spool.
    Fixture g;
    // Held again, so the state between handing the batch over and having it stored can be looked
    // at.
    g.store->holds = true;
    FakeSource source;
    g.start(source, spool.path());
    runUntil([&] { return !g.store->calls.empty(); });
    // The store has been called but has not answered, so the lines must still be on disk.
    EXPECT_EQ(g.coordinator->unstoredBatchCount(), 1u);
    EXPECT_EQ(entries(spool.path()).size(), 1u);
    g.store->finishAll();
    // The claim is removed only after the store's answer has come back through the event loop.
    runUntil([&] { return g.coordinator->unstoredBatchCount() == 0; });
    // Once and not twice: the first run never got as far as storing the event.
    EXPECT_EQ(sessionsOf(g.store->received()), std::vector<std::string>{"spooled"});
    EXPECT_TRUE(entries(spool.path()).empty());
}

TEST(ClaudeSessionsCoordinator, KeepsSocketBatchesInTheSpoolUntilStored)
{
    TempDir spool;
    Fixture f;
    FakeSource source;
    f.start(source, spool.path());
    f.store->holds = true;
    f.coordinator->ingest({prompt("s1", "kept")});
    // Nothing has pumped the event loop since, so the claim was written by ingest() itself, before
    // the store was asked.
    ASSERT_EQ(entries(spool.path()).size(), 1u);
    // What a next start would read of it: the batch as it came.
    const auto kept =
        ClaudeSpoolReader::read(readBytes(f.coordinator->unstoredClaims().at(0)), testNow);
    // Reading the claim back gives the same raw event, receive time included, so a start after a
    // crash loses nothing of it.
    ASSERT_EQ(kept.events.size(), 1u);
    EXPECT_EQ(kept.events[0], prompt("s1", "kept"));

    // finishAll() can only complete calls already made, so the write has to reach the store first.
    runUntil([&] { return !f.store->calls.empty(); });
    f.store->finishAll();
    runUntil([&] { return f.coordinator->unstoredBatchCount() == 0; });
    EXPECT_TRUE(entries(spool.path()).empty());

    // Lines the listener kept already are not written again; their claims go once stored.
    f.store->holds = true;
    auto first = prompt("s1", "kept by the listener");
    auto second = prompt("s1", "with it", 101);
    // Does what a listener would have done: the lines are on disk before the coordinator sees the
    // events.
    const auto claim = ClaudeSpoolClaim::keep(spool.path(), "lines\n");
    ASSERT_TRUE(claim.has_value());
    // Both events name the same claim, since one file can hold the lines of several.
    first.keptIn = second.keptIn = claim->string();
    // Earlier calls are counted too, so the wait below is for a larger number and not just for any
    // call.
    const auto calls = f.store->calls.size();
    f.coordinator->ingest({first, second});
    // Listed once although two events point to it, and there is still a single file, so no second
    // copy was written.
    EXPECT_EQ(f.coordinator->unstoredClaims(), std::vector{*claim});
    EXPECT_EQ(entries(spool.path()).size(), 1u);
    runUntil([&] { return f.store->calls.size() > calls; });
    f.store->finishAll();
    runUntil([&] { return f.coordinator->unstoredBatchCount() == 0; });
    EXPECT_TRUE(entries(spool.path()).empty());

    // A batch whose events are all dropped keeps nothing once the writer is idle.
    f.store->holds = false;
    // The working directory lies below the generation folder, so the event is dropped and there is
    // nothing for the store to confirm.
    f.coordinator->ingest({hook(payload("gen", "SessionStart", generationFolder + "/run"))});
    EXPECT_EQ(f.coordinator->unstoredBatchCount(), 0u);
    EXPECT_TRUE(entries(spool.path()).empty());
}

TEST(ClaudeSessionsCoordinator, RetriesRefusedWritesAndTellsWhenTheStoreTakesThemAgain)
{
    TempDir spool;
    Fixture f;
    bool full = true;
    // Reads `full` at each write, so clearing it lets the same store accept what it refused
    // before.
    f.store->failure = [&](const W &) -> std::optional<std::string> {
        return full ? std::optional<std::string>("database or disk is full") : std::nullopt;
    };
    int recovered = 0;
    f.coordinator->setOnStoreRecovered([&] { ++recovered; });
    FakeSource source;
    f.start(source, spool.path());
    f.coordinator->ingest({prompt("s1", "while full")});
    runUntil([&] { return !f.errors.empty(); });
    EXPECT_EQ(f.errors[0], "Morvane could not save events: database or disk is full");
    // A refused batch is not given up: it stays counted, and its claim stays in the folder.
    EXPECT_EQ(f.coordinator->unstoredBatchCount(), 1u);
    EXPECT_EQ(entries(spool.path()).size(), 1u);

    full = false;
    const auto before = f.store->calls.size();
    // New work makes the writer try again, and the refused batch goes ahead of it.
    f.coordinator->ingest({prompt("s1", "after")});
    runUntil([&] { return f.coordinator->unstoredBatchCount() == 0; });
    // Told once when writes succeed again, not for each batch that gets through.
    EXPECT_EQ(recovered, 1);
    const auto all = f.store->received();
    EXPECT_EQ(sessionsOf({all.begin() + static_cast<std::ptrdiff_t>(before), all.end()}),
              (std::vector<std::string>{"s1", "s1"}))
        << "both prompts, the refused one first";
    EXPECT_TRUE(entries(spool.path()).empty());
}

TEST(ClaudeSessionsCoordinator, SetsAsideOnlyTheLinesOfEventsTheStoreRefusesForGood)
{
    TempDir spool;
    const auto refuses = [](const W &write) -> std::optional<std::string> {
        const auto *batch = write.as<W::AppendEvents>();
        // A write that is not an append gives a null batch, and the loop then ends before it
        // starts. A single event of the session "bad" is enough to have the whole write refused,
        // its good events included.
        for (std::size_t i = 0; batch && i < batch->events.size(); ++i) {
            if (batch->events[i].sessionID.rawValue == "bad") {
                return "CHECK constraint failed: refused";
            }
        }
        return std::nullopt;
    };
    // The lines now in the spool folder, each set-aside file's text.
    const auto setAside = [&] {
        // Also checks each name, so a claim left behind fails the test instead of being counted as
        // a line set aside.
        std::vector<std::string> texts;
        for (const auto &name : entries(spool.path())) {
            EXPECT_TRUE(name.ends_with(".claim.refused")) << name;
            texts.push_back(readBytes(spool / name));
        }
        return texts;
    };
    Fixture f;
    // Marks the refusals as lasting. The writer then looks for the event at fault instead of
    // keeping the list for a later attempt.
    f.store->refusesForGood = true;
    f.store->failure = refuses;
    FakeSource source;
    f.start(source, spool.path());
    // Two batches in one turn reach the store as one list, refused whole.
    f.coordinator->ingest({prompt("good", "first")});
    f.coordinator->ingest({prompt("bad", "never stored"), prompt("good", "second", 101)});
    // Waits for all three, since the report, the end of the writer's work and the release of the
    // claims are separate steps.
    runUntil([&] {
        return !f.errors.empty() && !f.coordinator->writer().isDraining() &&
               f.coordinator->unstoredBatchCount() == 0;
    });

    // The count is of lost events, so the good ones in the same list are not part of it, and the
    // sentence names the folder where the lines can be found.
    EXPECT_EQ(f.errors, std::vector<std::string>{
                            "Morvane could not save events: CHECK constraint failed: refused; 1 "
                            "event was not saved, and the lines that brought it are set aside in " +
                            spool.path().string()});
    // Three events sent together and refused, then the same three one by one, where only "bad" is
    // refused again: six in all.
    EXPECT_EQ(sessionsOf(f.store->received()),
              (std::vector<std::string>{"good", "bad", "good", "good", "bad", "good"}))
        << "the list once whole, then each event alone";
    // The stored events' lines are gone with their claims: only the refused one is aside.
    auto texts = setAside();
    ASSERT_EQ(texts.size(), 1u);
    // Kept to recognise this file later, when a second one lies beside it.
    const auto firstAside = texts[0];
    // The refused prompt shared its batch with "second", yet only its own line is in the file.
    EXPECT_EQ(ClaudeSpoolReader::read(firstAside, testNow).events,
              std::vector{prompt("bad", "never stored")});

    // Not tried again: the next change is stored at once, and a start leaves the line aside.
    const auto before = f.store->calls.size();
    f.coordinator->ingest({prompt("good", "third", 102)});
    runUntil([&] { return f.coordinator->unstoredBatchCount() == 0; });
    const auto all = f.store->received();
    EXPECT_EQ(sessionsOf({all.begin() + static_cast<std::ptrdiff_t>(before), all.end()}),
              std::vector<std::string>{"good"});
    // No new error: the line set aside is not sent to the store again.
    EXPECT_EQ(f.errors.size(), 1u);
    // Ends this run before another coordinator works on the same folder.
    f.coordinator.reset();

    // A spooled file split the same way: its good line stored, its claim gone, the refused
    // line set aside on its own.
    writeBytes(spool / "2025-03-01.ndjson", spoolLine(payload("good", "SessionStart")) +
                                                spoolLine(payload("bad", "SessionStart")) +
                                                spoolLine(payload("good", "Stop")));
    Fixture g;
    g.store->refusesForGood = true;
    g.store->failure = refuses;
    FakeSource restarted;
    g.start(restarted, spool.path());
    runUntil([&] {
        return !g.errors.empty() && !g.coordinator->writer().isDraining() &&
               g.coordinator->unstoredBatchCount() == 0;
    });
    // The three lines of the file go through the same steps as the batches did: once together,
    // then alone. The earlier refused line is not among them, so a start does not pick it up.
    EXPECT_EQ(sessionsOf(g.store->received()),
              (std::vector<std::string>{"good", "bad", "good", "good", "bad", "good"}));
    texts = setAside();
    ASSERT_EQ(texts.size(), 2u) << "the earlier line still aside, the spooled one beside it";
    // Which of the two names sorts first is not known, so the new file is the one whose text
    // differs from the earlier.
    const auto spooled =
        ClaudeSpoolReader::read(texts[0] == firstAside ? texts[1] : texts[0], testNow).events;
    ASSERT_EQ(spooled.size(), 1u);
    // The payload comes through unchanged, so the set-aside line could still be read in full.
    EXPECT_EQ(spooled[0].payloadJSON, payload("bad", "SessionStart"));
}

TEST(ClaudeSessionsCoordinator, AtQuitWhatCannotBeStoredGoesBackToTheSpool)
{
    TempDir home;
    const auto spool = home / "spool";
    Fixture f;
    // Refuses each write, but not for good, so the batches are kept and no line is set aside.
    f.store->failure = [](const W &) { return std::optional<std::string>("disk I/O error"); };
    FakeSource source;
    f.start(source, spool);
    // The folder can still be written, so this batch gets a claim at once.
    f.coordinator->ingest({prompt("s1", "in the spool")});
    // A spool folder that cannot be written for a while: the batch stays in memory.
    std::filesystem::permissions(spool, std::filesystem::perms::owner_read |
                                            std::filesystem::perms::owner_exec);
    f.coordinator->ingest({prompt("s2", "in memory")});
    // Writable again before the flush, which needs the folder to put down the batch held in
    // memory.
    std::filesystem::permissions(spool, std::filesystem::perms::owner_all);
    // Lets the failed attempts end, so that the flush starts with an idle writer.
    runUntil([&] { return !f.coordinator->writer().isDraining(); });

    // The number tells how many writes the store did not take; they are not lost, as the next
    // start shows.
    EXPECT_GT(f.coordinator->flushBeforeQuitting(std::chrono::milliseconds(2000)), 0u);
    f.coordinator.reset();

    // The next start, with a store that works, stores both.
    Fixture g;
    FakeSource restarted;
    g.start(restarted, spool);
    runUntil([&] { return g.coordinator->unstoredBatchCount() == 0; });
    auto stored = sessionsOf(g.store->received());
    // The test asks that both arrive, not in which order.
    std::sort(stored.begin(), stored.end());
    EXPECT_EQ(stored, (std::vector<std::string>{"s1", "s2"}));
    EXPECT_TRUE(entries(spool).empty());
}

// --- ingest --------------------------------------------------------------------------

TEST(ClaudeSessionsCoordinator, NumbersCountsAndWritesABatch)
{
    Fixture f;
    FakeSource source;
    f.store->largest = 99;
    f.start(source);

    // An empty batch uses up no number.
    f.coordinator->ingest({});
    EXPECT_EQ(f.coordinator->nextSequence(), 100);

    f.coordinator->ingest({hook(payload("s1", "Mystery")), hook(payload("s1", "Mystery"))});
    f.coordinator->ingest({hook(payload("s1", "Mystery")), hook("not json")});
    // Two in the first batch and one in the second make three; the count runs across batches. The
    // text that is not JSON adds nothing to it.
    EXPECT_EQ(f.coordinator->unknownHookCounts().at("Mystery"), 3);
    // Unknown hooks and unreadable text become no events, so they leave no gaps in the numbering.
    EXPECT_EQ(f.coordinator->nextSequence(), 100);

    QSignalSpy published(&f.model, &ClaudeSessionsModel::statesChanged);
    f.coordinator->ingest({prompt("s1", "a"), prompt("s2", "b"), prompt("s1", "c", 102)});
    EXPECT_EQ(f.coordinator->nextSequence(), 103);
    // One notice for the batch, although it brings three events and two sessions.
    EXPECT_EQ(published.count(), 1);
    EXPECT_EQ(f.model.selectedSessionID(), ClaudeSessionID{"s1"});

    const auto writes = f.written();
    const auto appended = only<W::AppendEvents>(writes);
    // The batch stays together in one write, in order, with the numbers that follow 99.
    ASSERT_EQ(appended.size(), 1u);
    std::vector<std::int64_t> numbers;
    for (const auto &event : appended[0].as<W::AppendEvents>()->events)
        numbers.push_back(event.sequence);
    EXPECT_EQ(numbers, (std::vector<std::int64_t>{100, 101, 102}));
    // Two of the prompts belong to s1, yet each touched session is written once.
    EXPECT_EQ(only<W::UpsertSession>(writes).size(), 2u);
}

TEST(ClaudeSessionsCoordinator, OffersEachReducedSessionToTheEngineAndPresentsItsSummaries)
{
    Fixture f;
    FakeSource source;
    f.start(source);
    const auto answer = [](const std::string &goal) {
        return R"({"goal": ")" + goal +
               R"(", "progress": "Half done.", "nextStep": "Finish it.", "blocker": null})";
    };
    // Used up in order, so each goal ending up with the right session shows that s1 is asked about
    // first.
    f.generator->replies = {answer("Fix the cart."), answer("Tidy the shop.")};

    // Prompts alone trigger nothing; the end of a turn does, once per session of the batch.
    f.coordinator->ingest({prompt("s1", "fix the cart"), prompt("s2", "tidy")});
    EXPECT_TRUE(f.generator->requests.empty());
    // Both turns end in the same batch, so each session of it has to be offered to the engine and
    // not just the last.
    f.coordinator->ingest(
        {hook(payload("s1", "Stop"), storeDate(101)), hook(payload("s2", "Stop"), storeDate(101))});
    runUntil([&] {
        return f.model.summary(ClaudeSessionID{"s1"}) && f.model.summary(ClaudeSessionID{"s2"});
    });
    // Two requests for two sessions: the prompts before did not lead to a further one.
    ASSERT_EQ(f.generator->requests.size(), 2u);
    EXPECT_NE(f.generator->requests[0].prompt.find("fix the cart"), std::string::npos);
    EXPECT_EQ(f.model.summary(ClaudeSessionID{"s1"})->goal, "Fix the cart.");
    EXPECT_EQ(f.model.summary(ClaudeSessionID{"s2"})->goal, "Tidy the shop.");
    EXPECT_EQ(f.model.summary(ClaudeSessionID{"s2"})->trigger, ClaudeSummaryTrigger::turnEnded);
}

TEST(ClaudeSessionsCoordinator, DropsTheProgramsOwnGenerationRunsFromSocketAndSpool)
{
    TempDir spool;
    const auto run = generationFolder + "/run-1";
    // One line to drop and one to keep in the same file, so the decision has to be made for each
    // line.
    writeBytes(spool / "2025-03-01.ndjson", spoolLine(payload("gen-spooled", "SessionStart", run)) +
                                                spoolLine(payload("s1", "SessionStart")));
    Fixture f;
    FakeSource source;
    f.start(source, spool.path());
    // The first runs in a folder below the generation folder, the second in that folder itself;
    // both have to be recognised.
    f.coordinator->ingest({hook(payload("gen-live", "UserPromptSubmit", run)),
                           hook(payload("gen-live", "Stop", generationFolder)),
                           prompt("s2", "hi")});

    std::vector<std::string> sessions;
    for (const auto &state : f.model.states())
        sessions.push_back(state.session.id.rawValue);
    EXPECT_EQ(sessions, (std::vector<std::string>{"s2", "s1"}));
    // Two events were kept, with the numbers 0 and 1; the dropped ones took none.
    EXPECT_EQ(f.coordinator->nextSequence(), 2);
    // A dropped line does not keep the file in the spool, or it would be read again at each start.
    EXPECT_FALSE(std::filesystem::exists(spool / "2025-03-01.ndjson"));
}

TEST(ClaudeSessionsCoordinator, FollowsPrivacyAndExcludedProjectsFromTheNextBatch)
{
    TestSettings settings;
    Fixture f;
    // Called before the start, so the policy already reflects the settings when the first events
    // come in.
    f.coordinator->followSettings(settings.store());
    FakeSource source;
    f.start(source);

    f.coordinator->ingest({hook(payload("s1", "SessionStart", "/work/secret"))});
    // The folder is not excluded yet, so this first event is kept.
    EXPECT_EQ(f.coordinator->droppedByPolicy(), 0);

    settings.store().setClaudeExcludedProjectGlobs({"/work/secret"});
    f.coordinator->ingest({prompt("s1", "hidden", 101, "/work/secret")});
    // The change reached the coordinator without a restart, and the count covers the one prompt
    // sent after it.
    EXPECT_EQ(f.coordinator->droppedByPolicy(), 1);

    settings.store().setClaudePrivacyMode(ClaudePrivacyMode::metadataOnly);
    // No batch is needed for this: the policy changes as soon as the setting does.
    EXPECT_EQ(f.coordinator->policy().privacy, ClaudePrivacyMode::metadataOnly);

    // A later run seeds the path from the stored session: still excluded without a new start.
    Fixture later;
    later.coordinator->followSettings(settings.store());
    auto stored = bareSession("s1");
    stored.projectPath = "/work/secret";
    later.store->sessions = {stored};
    FakeSource again;
    later.start(again);
    // The working directory is empty, so the event alone does not say which project it belongs to;
    // the path has to come from the stored session.
    later.coordinator->ingest({hook(payload("s1", "Stop", ""))});
    EXPECT_EQ(later.coordinator->droppedByPolicy(), 1);
}

TEST(ClaudeSessionsCoordinator, ATouchedRestoredSessionKeepsWhatOnlyItsRecordHeld)
{
    Fixture f;
    auto stored = bareSession("s1", 30);
    stored.endedAt = storeDate(40);
    stored.endReason = "logout";
    stored.gitBranch = "stored-branch";
    f.store->sessions = {stored};
    // The events cannot be loaded, so the record is the only source for the end and the branch.
    f.store->unreadableEvents = {"s1"};
    FakeSource source;
    f.start(source);

    f.coordinator->ingest({prompt("s1", "late line")});
    const auto &session = f.model.states().at(0).session;
    // A further prompt does not reopen the session or clear the reason it ended with.
    EXPECT_EQ(session.status, ClaudeSessionStatus::ended("logout"));
    EXPECT_EQ(session.gitBranch, "stored-branch");
    const auto upserts = only<W::UpsertSession>(f.written());
    ASSERT_EQ(upserts.size(), 1u);
    // The write replaces the stored record, so without the end time in it the next start would
    // show the session as still open.
    EXPECT_EQ(upserts[0].as<W::UpsertSession>()->session.endedAt, storeDate(40));
}

TEST(ClaudeSessionsCoordinator, TakesAReceiveTimeInTheFutureAsNow)
{
    Fixture f;
    FakeSource source;
    f.start(source);
    // One day, 86400 seconds, after the set clock.
    f.coordinator->ingest({prompt("s1", "from the future", 1000 + 86400)});
    // The time is cut to the present, so a wrong clock on the sending side cannot put the session
    // ahead of later ones.
    EXPECT_EQ(f.model.states().at(0).events.at(0).occurredAt, testNow);
}

TEST(ClaudeSessionsCoordinator, ReportsWritesThatCannotBeFlushedAtQuit)
{
    Fixture f;
    FakeSource source;
    f.start(source);
    // Set after the start, so only the writes of the batch below are held back.
    f.store->holds = true;
    f.coordinator->ingest({prompt("s1", "unsaved")});
    // The store will not answer at all, so the flush uses its full limit; 50 milliseconds keep the
    // test short.
    const auto unapplied = f.coordinator->flushBeforeQuitting(std::chrono::milliseconds(50));
    EXPECT_GT(unapplied, 0u);
    // One sentence for the whole flush, however many writes were left.
    ASSERT_EQ(f.errors.size(), 1u);
    EXPECT_NE(f.errors[0].find("before quitting"), std::string::npos);
}

} // namespace claude_sessions_coordinator_test
