/*
 * Drives the writer that queues store changes and hands them over in lists from the event loop.
 * Most tests use a scripted store, whose calls can be held open, finished one by one or refused,
 * and pump the main thread's events so that drains and completions run. The last writer test uses
 * the persistent store in a temporary folder and waits for its thread. Together they fix the order
 * of writes, what is merged, and what happens to a list that was refused.
 */
#include "app/claude/store/ClaudeStoreWriter.hpp"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <SQLiteCpp/Database.h>

#include <gtest/gtest.h>

#include "app/claude/store/PersistentClaudeStore.hpp"
#include "app/support/ScriptedClaudeStore.hpp"
#include "core/shared/Error.hpp"
#include "support/ClaudeStoreValues.hpp"
#include "support/TempDir.hpp"

namespace claude_store_writer_test {

using namespace morvane;
using namespace morvane::test;
using W = ClaudeStoreWrite;

namespace {

// Runs the main thread's events until `done` holds (or fails the test after 5 s).
void runUntil(const std::function<bool()> &done)
{
    // The deadline turns a condition that never comes true into a test failure instead of a hang.
    QDeadlineTimer deadline(5000);
    while (!done()) {
        // A fatal assertion leaves just this function, so the caller carries on after a timeout.
        ASSERT_FALSE(deadline.hasExpired()) << "timed out";
        QCoreApplication::processEvents();
        QThread::usleep(50);
    }
}

// Handling one event may queue another, so a single pass could stop halfway through a drain. This
// suits work that completes on the main thread; work on another thread needs runUntil.
void settleEvents()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// Events are processed while waiting, so completions that need the main thread can still arrive;
// result() then has nothing left to block on.
template <typename T> T awaitFuture(QFuture<T> future)
{
    runUntil([&] { return future.isFinished(); });
    return future.result();
}

// An exception_ptr can be inspected only by rethrowing it, and it must not be null here. Any other
// type yields a fixed text, so a comparison with the expected message fails visibly.
std::string describe(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const Failure<ClaudeSessionStoreError> &failure) {
        return failure.error().description();
    } catch (...) {
        return "not a session store failure";
    }
}

// The project path is what tells two states of the same session apart in the expected lists.
ClaudeSession state(const std::string &id, const std::string &project)
{
    auto session = bareSession(id);
    session.projectPath = project;
    return session;
}

// The store is shared between fixture and writer, so a test can script it and read its calls while
// the writer uses it. Errors are kept as text, which makes them easy to compare.
class ClaudeStoreWriterTest : public ::testing::Test {
protected:
    std::shared_ptr<ScriptedClaudeStore> store = std::make_shared<ScriptedClaudeStore>();
    std::unique_ptr<ClaudeStoreWriter> writer = std::make_unique<ClaudeStoreWriter>(store);
    std::vector<std::string> errors;

    void SetUp() override
    {
        writer->onError = [this](std::exception_ptr error) { errors.push_back(describe(error)); };
    }
};

} // namespace

TEST_F(ClaudeStoreWriterTest, HandsTheStoreEverythingWaitingAsOneListInOrder)
{
    // Held calls stay open until finish(i), which lets the test add writes while a list is under
    // way.
    store->holds = true;
    writer->enqueue(W::appendEvents({storeEvent("s-1", 1)}));
    writer->enqueue(W::appendEvents({storeEvent("s-1", 2)}));
    writer->enqueue(W::upsertSession(state("s-1", "first")));
    EXPECT_TRUE(writer->isDraining());
    EXPECT_TRUE(store->calls.empty()) << "the drain starts from the event loop";

    settleEvents();
    // Three writes became two calls: the neighbouring event batches were joined, and the session
    // follows them.
    ASSERT_EQ(store->calls.size(), 2u) << "the merged queue, as one list";
    // The counters count writes as they were enqueued, so the merged pair still counts as two.
    EXPECT_EQ(writer->enqueuedCount(), 3u);
    EXPECT_EQ(writer->committedCount(), 0u);
    // A newer state of the session being written waits behind it instead of replacing it.
    writer->enqueue(W::upsertSession(state("s-1", "second")));
    writer->enqueue(W::upsertTask(storeTask("s-1", "t")));
    // Both calls of the first list must end before the next list goes out.
    store->finish(0);
    store->finish(1);
    settleEvents();
    EXPECT_EQ(writer->committedCount(), 3u) << "the first list is in; the later writes wait";
    ASSERT_EQ(store->calls.size(), 4u);
    store->finish(2);
    store->finish(3);
    settleEvents();
    EXPECT_EQ(store->received(),
              (std::vector{W::appendEvents({storeEvent("s-1", 1), storeEvent("s-1", 2)}),
                           W::upsertSession(state("s-1", "first")),
                           W::upsertSession(state("s-1", "second")),
                           W::upsertTask(storeTask("s-1", "t"))}));
    // Three writes from the first list and two from the second.
    EXPECT_EQ(writer->committedCount(), 5u);
    EXPECT_FALSE(writer->isDraining());
    EXPECT_TRUE(writer->inFlight().empty());

    // The next write after the drain ended starts a new one.
    writer->enqueue(W::pruneBefore(storeDate(1)));
    EXPECT_TRUE(writer->isDraining());
    settleEvents();
    store->finish(4);
    settleEvents();
    EXPECT_EQ(store->calls.size(), 5u);
    EXPECT_FALSE(writer->isDraining());
}

TEST_F(ClaudeStoreWriterTest, StartsNothingForAnEmptyEventBatch)
{
    // A batch without events must not even start a drain, since there would be nothing to commit.
    writer->enqueue(W::appendEvents({}));
    EXPECT_FALSE(writer->isDraining());
    settleEvents();
    EXPECT_TRUE(store->calls.empty());
}

TEST_F(ClaudeStoreWriterTest, KeepsARefusedListFirstAndStoresItWithTheNextChange)
{
    bool full = true;
    // The lambda reads full by reference, so flipping the flag later lets the same store accept
    // writes.
    store->failure = [&](const W &) -> std::optional<std::string> {
        return full ? std::optional<std::string>("database or disk is full") : std::nullopt;
    };
    std::vector<bool> saved;
    writer->onSaved = [&](bool recovered) { saved.push_back(recovered); };

    writer->enqueue(W::appendEvents({storeEvent("s-1", 1)}));
    writer->enqueue(W::upsertSession(state("s-1", "p")));
    settleEvents();
    // The list held two writes but is reported once, with the message for the events that came
    // first.
    EXPECT_EQ(errors,
              std::vector<std::string>{"Morvane could not save events: database or disk is full"});
    EXPECT_EQ(writer->queue().pending, (std::vector{W::appendEvents({storeEvent("s-1", 1)}),
                                                    W::upsertSession(state("s-1", "p"))}))
        << "kept whole, first in the queue";
    EXPECT_FALSE(writer->isDraining()) << "tried again with the next change, not in a loop";
    EXPECT_EQ(writer->committedCount(), 0u);

    // Still refused: kept, merged with the change that came since, reported again.
    writer->enqueue(W::appendEvents({storeEvent("s-1", 2)}));
    settleEvents();
    EXPECT_EQ(errors.size(), 2u);
    // The session write stands between the two event batches, so they stay separate: events 1,
    // session, events 2.
    EXPECT_EQ(writer->queue().pending.size(), 3u);

    full = false;
    // Refused attempts are among the recorded calls too, so the comparison starts after them.
    const auto before = store->calls.size();
    writer->enqueue(W::upsertSession(state("s-1", "q")));
    settleEvents();
    const auto received = store->received();
    // State "q" takes the place of "p" in the middle, not at the end, so the order of the other
    // writes is unchanged.
    EXPECT_EQ(
        std::vector<W>(received.begin() + static_cast<std::ptrdiff_t>(before), received.end()),
        (std::vector{W::appendEvents({storeEvent("s-1", 1)}), W::upsertSession(state("s-1", "q")),
                     W::appendEvents({storeEvent("s-1", 2)})}))
        << "the newest state of the session in the place of the refused one";
    // One call for the whole list, although it carried three writes.
    EXPECT_EQ(saved, std::vector<bool>{true}) << "a success after a failure is told as a recovery";
    EXPECT_EQ(writer->committedCount(), writer->enqueuedCount());
    EXPECT_TRUE(writer->queue().pending.empty());

    writer->enqueue(W::upsertTask(storeTask("s-1", "t")));
    settleEvents();
    // The recovery is told once; the next success is an ordinary one.
    EXPECT_EQ(saved, (std::vector<bool>{true, false}));
    EXPECT_EQ(errors.size(), 2u);
}

TEST_F(ClaudeStoreWriterTest, WritesThroughThePersistentStoreOnItsOwnThread)
{
    TempDir folder;
    auto persistent = PersistentClaudeStore::open(folder.path());
    ClaudeStoreWriter realWriter(persistent);
    realWriter.onError = [this](std::exception_ptr error) { errors.push_back(describe(error)); };

    realWriter.enqueue(W::upsertSession(fullSession("s-1")));
    realWriter.enqueue(W::appendEvents({storeEvent("s-1", 1), storeEvent("s-1", 2)}));
    realWriter.enqueue(W::upsertTask(storeTask("s-1", "t")));
    // Completion depends on another thread here, so a fixed number of event passes would not be
    // enough.
    runUntil([&] { return !realWriter.isDraining(); });
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(awaitFuture(persistent->loadSessions()), std::vector{fullSession("s-1")});
    EXPECT_EQ(awaitFuture(persistent->loadEvents({"s-1"})).size(), 2u);
    EXPECT_EQ(awaitFuture(persistent->loadTasks({"s-1"})), std::vector{storeTask("s-1", "t")});

    // A failure on the store's thread reaches onError as the store's own error.
    {
        // A second connection changes the database behind the store's back. The block closes it
        // before the writer goes on.
        SQLite::Database raw((folder / SqliteClaudeStore::fileName).string(),
                             SQLite::OPEN_READWRITE);
        raw.exec("CREATE TRIGGER refuse BEFORE INSERT ON tasks"
                 " BEGIN SELECT RAISE(ABORT, 'no room'); END");
    }
    // Both writes are enqueued before any event runs, so they travel in one list and the refused
    // task also keeps event 3 out.
    realWriter.enqueue(W::upsertTask(storeTask("s-1", "new")));
    realWriter.enqueue(W::appendEvents({storeEvent("s-1", 3)}));
    runUntil([&] { return !realWriter.isDraining(); });
    EXPECT_EQ(errors, std::vector<std::string>{"Morvane could not save a task: no room"});
    EXPECT_EQ(awaitFuture(persistent->loadEvents({"s-1"})).size(), 2u)
        << "the list is stored whole or not at all";

    // Room again: the kept list goes in with the next change.
    {
        SQLite::Database raw((folder / SqliteClaudeStore::fileName).string(),
                             SQLite::OPEN_READWRITE);
        raw.exec("DROP TRIGGER refuse");
    }
    bool recovered = false;
    // The flag stays set once a recovery was seen, even if a later ordinary save reports false.
    realWriter.onSaved = [&](bool afterFailure) { recovered = recovered || afterFailure; };
    realWriter.enqueue(W::appendEvents({storeEvent("s-1", 4)}));
    // Waiting for the drain alone could also end after another refusal, so the recovery is awaited
    // as well.
    runUntil([&] { return recovered && !realWriter.isDraining(); });
    // Events 1 and 2 were stored at first, 3 was kept from the refused list and 4 is new; the
    // tasks are "t" and "new".
    EXPECT_EQ(awaitFuture(persistent->loadEvents({"s-1"})).size(), 4u);
    EXPECT_EQ(awaitFuture(persistent->loadTasks({"s-1"})).size(), 2u);
    EXPECT_EQ(errors.size(), 1u);
}

TEST(PersistentClaudeStore, RefusesToOpenWithoutASupportFolder)
{
    try {
        // An empty path must be refused with its own error kind, not opened somewhere else.
        PersistentClaudeStore::open({});
        FAIL() << "opened";
    } catch (const Failure<ClaudeSessionStoreError> &failure) {
        EXPECT_EQ(failure.error().kind, ClaudeSessionStoreError::Kind::containerUnavailable);
    }
}

} // namespace claude_store_writer_test
