/*
 * Checks the session store against a real SQLite file: records must come back equal after
 * reopening, repeated keys must merge rather than multiply, and a failed operation must leave
 * nothing behind. The fixture holds a store open in a temporary folder, while raw() gives a second
 * connection that inspects committed rows, damages them or plants triggers. Those triggers make a
 * chosen statement fail, so rollback and error texts are tested without a real disk fault. raw()
 * opens the file without creating it, so the store must have made it first. The tests rely on the
 * value helpers giving equal records for equal arguments.
 */
#include "store/claude/SqliteClaudeStore.hpp"

#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <optional>

#include <SQLiteCpp/Database.h>
#include <gtest/gtest.h>

#include "core/shared/Error.hpp"
#include "support/ClaudeStoreValues.hpp"
#include "support/TempDir.hpp"

using namespace morvane;
using namespace morvane::test;

namespace {

// The members depend on each other in the order they are declared: the path needs the folder and
// the store needs the path. They are destroyed in reverse, so the store closes its file before the
// folder object goes.
class SqliteClaudeStoreTest : public ::testing::Test {
protected:
    TempDir folder;
    std::filesystem::path path = folder / "support" / SqliteClaudeStore::fileName;
    std::unique_ptr<SqliteClaudeStore> store = std::make_unique<SqliteClaudeStore>(path);

    // Stands in for a restart of the program. The reset comes first because make_unique would
    // otherwise open the new store while the old one still held the file.
    void reopen()
    {
        store.reset();
        store = std::make_unique<SqliteClaudeStore>(path);
    }

    // Another connection to the same file, as a test's way to reach under the store.
    SQLite::Database raw() { return SQLite::Database(path.string(), SQLite::OPEN_READWRITE); }

    // Counts rows as they lie in the file, including those a load would skip as unreadable. The
    // table name is joined into the SQL because SQLite cannot bind a name as a parameter, so pass
    // literals only.
    int count(const std::string &table)
    {
        auto db = raw();
        return db.execAndGet("SELECT count(*) FROM " + table).getInt();
    }
};

// The description of the store failure the operation throws; empty when it succeeds.
std::string failureText(const std::function<void()> &operation)
{
    // An exception of another type is not caught here; it reaches GoogleTest and fails the test
    // instead of passing for a store failure.
    try {
        operation();
    } catch (const Failure<ClaudeSessionStoreError> &failure) {
        return failure.error().description();
    }
    return {};
}

std::vector<std::int64_t> sequences(const std::vector<ClaudeEvent> &events)
{
    std::vector<std::int64_t> out;
    for (const auto &event : events)
        out.push_back(event.sequence);
    return out;
}

} // namespace

// Writes one record of each kind, or two for events, and compares whole values after a reopen, so
// that a field lost on the way to the file or back shows up as a difference.
TEST_F(SqliteClaudeStoreTest, KeepsEveryRecordKindAcrossReopening)
{
    const auto session = fullSession("s-1");
    std::vector<ClaudeEvent> events{storeEvent("s-1", 1), storeEvent("s-1", 2)};
    // The second event gets a clip, another origin and a prompt, so the two rows differ in more
    // than their numbers and a load that mixed up their columns would not compare equal.
    events[1].payload.clipID = storeUuid(77);
    events[1].origin = ClaudeEventOrigin::statusLine();
    events[1].promptID = "p";
    const auto task = storeTask("s-1", "t-1");
    const auto sample = storeSample("s-1", 1);
    const auto compaction = storeCompaction("s-1", 1);
    const auto instruction = storeInstruction("s-1", 1);

    store->upsertSession(session);
    store->appendEvents(events);
    store->upsertTask(task);
    store->appendContextSample(sample);
    store->upsertCompaction(compaction);
    store->upsertInstruction(instruction);
    reopen();

    EXPECT_EQ(store->loadSessions(), std::vector{session});
    EXPECT_EQ(store->loadEvents({"s-1"}), events);
    EXPECT_EQ(store->loadTasks({"s-1"}), std::vector{task});
    EXPECT_EQ(store->loadContextSamples({"s-1"}), std::vector{sample});
    EXPECT_EQ(store->loadCompactions({"s-1"}), std::vector{compaction});
    EXPECT_EQ(store->loadInstructions({"s-1"}), std::vector{instruction});
    EXPECT_EQ(store->skippedRecordCount(), 0);

    // The file is private and versioned.
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // The mask drops the file type bits that st_mode also carries. What remains must be read and
    // write for the owner alone, and for the folder below also the owner's right to enter it.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(path.parent_path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(raw().execAndGet("PRAGMA user_version").getInt(), SqliteClaudeStore::schemaVersion);
}

// Looks at the columns themselves, since a round trip through the store would not tell how an
// absent value is kept. An absent worktree or model is the JSON text null inside a blob, while an
// absent transcript path is a real SQL NULL.
TEST_F(SqliteClaudeStoreTest, StoresNullColumnsAndJsonAsTheRecordsSay)
{
    store->upsertSession(bareSession("s-1"));
    auto db = raw();
    SQLite::Statement query(db, "SELECT worktreeData, modelData, statusData, transcriptPath,"
                                " typeof(worktreeData) FROM sessions");
    ASSERT_TRUE(query.executeStep());
    EXPECT_EQ(query.getColumn(0).getString(), "null");
    EXPECT_EQ(query.getColumn(1).getString(), "null");
    EXPECT_EQ(query.getColumn(2).getString(), R"({"active":{}})");
    EXPECT_TRUE(query.isColumnNull(3));
    EXPECT_EQ(query.getColumn(4).getString(), "blob");
}

TEST_F(SqliteClaudeStoreTest, LoadsSessionsLatestFirstAndEmptyWhenNothingIsStored)
{
    EXPECT_TRUE(store->loadSessions().empty());
    EXPECT_TRUE(store->loadEvents({"nobody"}).empty());

    store->upsertSession(bareSession("old", 5));
    store->upsertSession(bareSession("new", 50));
    // The old session is written again with 500 against the new one's 50, so it must move to the
    // front. Two rows must remain, because the second write replaces the first one's record.
    auto updated = bareSession("old", 500);
    updated.status = ClaudeSessionStatus::idle();
    store->upsertSession(updated);

    const auto sessions = store->loadSessions();
    ASSERT_EQ(sessions.size(), 2u);
    EXPECT_EQ(sessions[0], updated);
    EXPECT_EQ(sessions[1].id.rawValue, "new");
}

TEST_F(SqliteClaudeStoreTest, KeepsOneEventPerDedupeKeyInTheOrderFirstSeen)
{
    store->appendEvents({storeEvent("s-1", 1, "a"), storeEvent("s-1", 2, "b")});
    // Reopening makes sure the repeated key is recognised from the file and not from something the
    // first store object remembered.
    reopen();
    // "a" arrives again later (a spool file read twice), from another origin and with a
    // later running number: it replaces the record but keeps its place.
    auto again = storeEvent("s-1", 7, "a");
    // The identifier, origin and time must be taken from the later arrival, while its sequence
    // number 7 must be dropped in favour of the stored 1. The load therefore gives 1, 2, 8 and the
    // table holds three rows, not four.
    again.id = storeUuid(700);
    again.origin = ClaudeEventOrigin::transcript();
    store->appendEvents({again, storeEvent("s-1", 8, "c")});

    const auto events = store->loadEvents({"s-1"});
    EXPECT_EQ(sequences(events), (std::vector<std::int64_t>{1, 2, 8}));
    EXPECT_EQ(events[0].id, storeUuid(700));
    EXPECT_EQ(events[0].origin, ClaudeEventOrigin::transcript());
    EXPECT_EQ(events[0].occurredAt, again.occurredAt);
    EXPECT_EQ(count("events"), 3);
}

TEST_F(SqliteClaudeStoreTest, StoresOneRecordForAKeyRepeatedWithinOneBatch)
{
    // Both events carry the key "same" in a single call. The second one's kind and identifier win,
    // yet the sequence stays 1 from the first, which is the same rule as for a key repeated across
    // calls.
    auto second = storeEvent("s-1", 2, "same");
    second.kind = ClaudeEventKind::fileWritten;
    store->appendEvents({storeEvent("s-1", 1, "same"), second});
    const auto events = store->loadEvents({"s-1"});
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, ClaudeEventKind::fileWritten);
    EXPECT_EQ(events[0].id, second.id);
    EXPECT_EQ(events[0].sequence, 1);
}

// A task is identified by its session and its task identifier together. With the task identifier
// alone as the key, the task "1" of s-2 would overwrite that of s-1, and the later renaming would
// reach both.
TEST_F(SqliteClaudeStoreTest, KeepsTasksOfTwoSessionsApartUnderOneTaskIdentifier)
{
    store->upsertTask(storeTask("s-1", "1", "first title"));
    store->upsertTask(storeTask("s-2", "1", "other session"));
    const auto updated = storeTask("s-1", "1", "renamed");
    store->upsertTask(updated);

    EXPECT_EQ(store->loadTasks({"s-1"}), std::vector{updated});
    EXPECT_EQ(store->loadTasks({"s-2"}), std::vector{storeTask("s-2", "1", "other session")});
}

TEST_F(SqliteClaudeStoreTest, StoresAContextSampleOncePerIdentifier)
{
    const auto sample = storeSample("s-1", 1);
    // Storing the same sample again must be harmless: three calls leave one row, and only the
    // sample numbered 2 adds another.
    for (int persist = 0; persist < 3; ++persist) {
        store->appendContextSample(sample);
    }
    store->appendContextSample(storeSample("s-1", 2));
    EXPECT_EQ(store->loadContextSamples({"s-1"}), (std::vector{sample, storeSample("s-1", 2)}));
}

TEST_F(SqliteClaudeStoreTest, RewritesOnlyTheToolsOfAStoredCompactionAndNothingOfAnInstruction)
{
    const auto compaction = storeCompaction("s-1", 1);
    store->upsertCompaction(compaction);
    auto again = compaction;
    // Three fields change, but the stored trigger and replaced event count must stay as first
    // written. Only the tool list may be rewritten, which is why the expected value is the first
    // record with the new tools put in.
    again.trigger = "auto";
    again.discoveredTools = {"Read", "Edit", "Grep"};
    again.replacedEventCount = 99;
    store->upsertCompaction(again);
    auto expected = compaction;
    expected.discoveredTools = again.discoveredTools;
    EXPECT_EQ(store->loadCompactions({"s-1"}), std::vector{expected});

    const auto instruction = storeInstruction("s-1", 1);
    store->upsertInstruction(instruction);
    auto bigger = instruction;
    // An instruction is fixed once stored: the second write with 9999 bytes must neither fail nor
    // change the record.
    bigger.byteCount = 9999;
    store->upsertInstruction(bigger);
    EXPECT_EQ(store->loadInstructions({"s-1"}), std::vector{instruction});
}

TEST_F(SqliteClaudeStoreTest, DeletesEverythingOfTheGivenSessionsOnly)
{
    for (const char *id : {"s-1", "s-2"}) {
        store->upsertSession(bareSession(id));
        store->appendEvents({storeEvent(id, 1), storeEvent(id, 2)});
        store->upsertTask(storeTask(id, "t"));
        // id[2] is the digit after "s-", so s-1 gets records numbered 1 and s-2 gets records
        // numbered 2. Samples are kept once per identifier, so the two sessions must not be given
        // the same one.
        store->appendContextSample(storeSample(id, id[2] == '1' ? 1 : 2));
        store->upsertCompaction(storeCompaction(id, id[2] == '1' ? 1 : 2));
        store->upsertInstruction(storeInstruction(id, id[2] == '1' ? 1 : 2));
        auto db = raw();
        SQLite::Statement link(db, "INSERT INTO clipSessionLinks (clipID, sessionID, capturedAt)"
                                   " VALUES (?, ?, 0)");
        link.bind(1, Uuid::generate().toString());
        link.bind(2, id);
        link.exec();
    }
    // An empty list must delete nothing. Taken as "no condition", it would clear both sessions,
    // and the two links would be gone.
    store->deleteSessions({});
    EXPECT_EQ(count("clipSessionLinks"), 2);

    // The unknown identifier must be passed over without a failure. Each table then keeps the one
    // row of s-2, and the events table its two.
    store->deleteSessions({{"s-1"}, {"unknown"}});
    for (const char *table : {"sessions", "tasks", "contextSamples", "compactions", "instructions",
                              "clipSessionLinks"}) {
        EXPECT_EQ(count(table), 1) << table;
    }
    EXPECT_EQ(count("events"), 2);
    EXPECT_EQ(store->loadSessions().at(0).id.rawValue, "s-2");
    ASSERT_EQ(store->loadClipLinks().size(), 1u);
    EXPECT_EQ(store->loadClipLinks()[0].sessionID.rawValue, "s-2");

    store->deleteAllSessions();
    for (const char *table : {"sessions", "events", "tasks", "contextSamples", "compactions",
                              "instructions", "clipSessionLinks"}) {
        EXPECT_EQ(count(table), 0) << table;
    }
}

TEST_F(SqliteClaudeStoreTest, DeletesMoreSessionsAtOnceThanOneStatementMayBind)
{
    // Beyond SQLite's default limit of 32766 bound parameters.
    std::vector<ClaudeSessionID> ids;
    // The identifiers run from gone-0 to gone-32999, which is 234 more than the limit, so the
    // deletion cannot bind them all in one statement.
    for (int i = 0; i < 33'000; ++i) {
        ids.push_back({"gone-" + std::to_string(i)});
    }
    // The stored sessions match the last and the first identifier of the list, so a deletion that
    // dropped either end of it would leave one of them behind. The third is not listed and must
    // survive.
    store->upsertSession(bareSession("gone-32999"));
    store->upsertSession(bareSession("gone-0"));
    store->upsertSession(bareSession("kept"));
    store->deleteSessions(ids);
    ASSERT_EQ(store->loadSessions().size(), 1u);
    EXPECT_EQ(store->loadSessions()[0].id.rawValue, "kept");
}

TEST_F(SqliteClaudeStoreTest, PrunesOnlyEventsStrictlyBeforeTheDate)
{
    store->upsertSession(bareSession("s-1"));
    store->appendEvents({storeEvent("s-1", 1), storeEvent("s-1", 2), storeEvent("s-1", 3)});
    // The cut-off equals the time of the second event. Events 2 and 3 stay and only event 1 goes,
    // which pins the comparison as strictly earlier; the session itself is not pruned.
    store->pruneEvents(storeDate(2));
    EXPECT_EQ(sequences(store->loadEvents({"s-1"})), (std::vector<std::int64_t>{2, 3}));
    EXPECT_EQ(store->loadSessions().size(), 1u);
}

TEST_F(SqliteClaudeStoreTest, RollsBackAFailedOperationWhole)
{
    store->upsertSession(bareSession("s-1"));
    store->appendEvents({storeEvent("s-1", 1)});
    {
        // Triggers belong to the database file, so the store's own connection runs into them as
        // well. The inner scope closes this connection before the store writes again.
        auto db = raw();
        db.exec("CREATE TRIGGER refuseEvent BEFORE INSERT ON events WHEN NEW.dedupeKey = 'bad'"
                " BEGIN SELECT RAISE(ABORT, 'event refused'); END");
        // A delete trigger in SQLite fires once for each row removed, so without this link row the
        // refusal below would never happen.
        db.exec("INSERT INTO clipSessionLinks (clipID, sessionID) VALUES ('X', 's-1')");
        db.exec("CREATE TRIGGER refuseLink BEFORE DELETE ON clipSessionLinks"
                " BEGIN SELECT RAISE(ABORT, 'link refused'); END");
    }

    EXPECT_EQ(failureText([&] {
                  // Event 2 is accepted before "bad" is refused. The load afterwards must show
                  // event 1 alone, so the accepted insert has to be undone too.
                  store->appendEvents({storeEvent("s-1", 2), storeEvent("s-1", 3, "bad")});
              }),
              "Morvane could not save events: event refused");
    EXPECT_EQ(sequences(store->loadEvents({"s-1"})), (std::vector<std::int64_t>{1}));

    // The deletion reaches the clip links last, after sessions and events.
    EXPECT_EQ(failureText([&] { store->deleteSessions({{"s-1"}}); }),
              "Morvane could not delete sessions: link refused");
    EXPECT_EQ(store->loadSessions().size(), 1u);
    EXPECT_EQ(store->loadEvents({"s-1"}).size(), 1u);
    EXPECT_EQ(failureText([&] { store->deleteAllSessions(); }),
              "Morvane could not clear session data: link refused");
    EXPECT_EQ(count("events"), 1);

    // The store goes on working after a failure.
    store->appendEvents({storeEvent("s-1", 4)});
    // Event 4 can be stored and read, so the failed transactions above were ended and not left
    // open on the store's connection.
    EXPECT_EQ(sequences(store->loadEvents({"s-1"})), (std::vector<std::int64_t>{1, 4}));
}

TEST_F(SqliteClaudeStoreTest, StoresAListOfWritesWholeOrNotAtAll)
{
    using W = ClaudeStoreWrite;
    {
        auto db = raw();
        db.exec("CREATE TRIGGER refuseTask BEFORE INSERT ON tasks WHEN NEW.taskID = 'bad'"
                " BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END");
    }
    // The session and both events are accepted before the task is refused. count() reads through
    // another connection, so the zeros below show that nothing of the list was committed.
    const std::vector<W> refused{W::upsertSession(bareSession("s-1")),
                                 W::appendEvents({storeEvent("s-1", 1), storeEvent("s-1", 2)}),
                                 W::upsertTask(storeTask("s-1", "bad"))};
    EXPECT_EQ(failureText([&] { store->applyAll(refused); }),
              "Morvane could not save a task: database or disk is full")
        << "told by the write that failed";
    EXPECT_EQ(count("sessions"), 0);
    EXPECT_EQ(count("events"), 0);

    // The same events stored twice, as a batch found again after a restart is: one record
    // per key, the first sequence number kept.
    store->applyAll({W::upsertSession(bareSession("s-1")), W::appendEvents({storeEvent("s-1", 1)}),
                     W::upsertTask(storeTask("s-1", "t"))});
    // Event 1 comes again together with a new event 2, and this time the session follows its
    // events in the list. The outcome is still one session, sequences 1 and 2, and the single task
    // from before.
    store->applyAll({W::appendEvents({storeEvent("s-1", 1), storeEvent("s-1", 2)}),
                     W::upsertSession(bareSession("s-1"))});
    EXPECT_EQ(store->loadSessions().size(), 1u);
    EXPECT_EQ(sequences(store->loadEvents({"s-1"})), (std::vector<std::int64_t>{1, 2}));
    EXPECT_EQ(count("tasks"), 1);
}

TEST_F(SqliteClaudeStoreTest, TellsAWriteRefusedForGoodFromAFailureThatMayPass)
{
    using W = ClaudeStoreWrite;
    {
        auto db = raw();
        db.exec("CREATE TRIGGER refuseEvent BEFORE INSERT ON events WHEN NEW.dedupeKey = 'bad'"
                " BEGIN SELECT RAISE(ABORT, 'event refused'); END");
        db.exec("DROP TABLE tasks");
    }
    // Whether the failure is lasting; absent when the operation succeeds.
    const auto lasting = [](const std::function<void()> &operation) -> std::optional<bool> {
        // Three outcomes must stay apart: true for a lasting failure, false for a passing one, and
        // nullopt for success. A plain bool could not tell success from a failure that may pass.
        try {
            operation();
        } catch (const Failure<ClaudeSessionStoreError> &failure) {
            return failure.error().lasting;
        }
        return std::nullopt;
    };
    // RAISE(ABORT) reaches the caller as a constraint error, so trying again cannot help. The
    // dropped table in the next check gives an ordinary SQL error instead, which counts as
    // passing.
    EXPECT_EQ(lasting([&] {
                  store->applyAll({W::upsertSession(bareSession("s-1")),
                                   W::appendEvents({storeEvent("s-1", 1, "bad")})});
              }),
              true)
        << "a constraint refuses the same write every time";
    EXPECT_EQ(lasting([&] { store->applyAll({W::upsertTask(storeTask("s-1", "t"))}); }), false)
        << "a damaged store may be repaired";
    EXPECT_EQ(lasting([&] { store->applyAll({W::appendEvents({storeEvent("s-1", 2)})}); }),
              std::nullopt);
}

TEST_F(SqliteClaudeStoreTest, SkipsAndCountsUnreadableRecordsAndLeavesThemStored)
{
    store->upsertSession(bareSession("good"));
    store->upsertSession(bareSession("broken"));
    store->appendEvents({storeEvent("good", 1), storeEvent("good", 2), storeEvent("good", 3),
                         storeEvent("good", 4)});
    {
        auto db = raw();
        // Each statement spoils a different column, one in the session and one in each of three
        // events, so that every one of these faults must lead to a skipped record and not to a
        // failed load.
        db.exec("UPDATE sessions SET statusData = x'' WHERE sessionID = 'broken'");
        db.exec("UPDATE events SET kindRawValue = 'FileEdited' WHERE sequence = 1");
        db.exec("UPDATE events SET payloadData = x'7b7d' WHERE sequence = 2");
        db.exec("UPDATE events SET eventID = 'not-a-uuid' WHERE sequence = 3");
    }
    reopen();
    const auto sessions = store->loadSessions();
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_EQ(sessions[0].id.rawValue, "good");
    EXPECT_EQ(sequences(store->loadEvents({"good"})), (std::vector<std::int64_t>{4}));
    // The count adds up over both loads since the reopening: one session and three events make 4.
    // The rows are still in the tables, as the next two checks show.
    EXPECT_EQ(store->skippedRecordCount(), 4);
    EXPECT_EQ(count("sessions"), 2);
    EXPECT_EQ(count("events"), 4);

    // A later write of the same key makes the record whole again.
    store->upsertSession(bareSession("broken"));
    store->appendEvents({storeEvent("good", 1)});
    EXPECT_EQ(store->loadSessions().size(), 2u);
    EXPECT_EQ(sequences(store->loadEvents({"good"})), (std::vector<std::int64_t>{1, 4}));
}

TEST_F(SqliteClaudeStoreTest, RefusesAFileItCannotOpen)
{
    // The fixture's store is closed before the version is raised, so the refusal can come only
    // from the new opening.
    store.reset();
    raw().exec("PRAGMA user_version=99");
    EXPECT_EQ(failureText([&] { SqliteClaudeStore later(path); }),
              "Morvane could not open the sessions store: the sessions were written by a later "
              "version of Morvane");

    // The parent of the wanted path is a regular file, so no folder can be made there. Only the
    // opening words of the message are compared, because the rest depends on the cause.
    const auto blocked = folder / "file-not-folder";
    {
        std::ofstream(blocked) << "x";
    }
    EXPECT_NE(failureText([&] {
                  SqliteClaudeStore nowhere(blocked / "store");
              }).find("Morvane could not open the sessions store: "),
              std::string::npos);
}

TEST(SqliteClaudeStoreInMemory, KeepsNothingAcrossOpenings)
{
    {
        // A store made with a default path keeps its data for the life of the object: the session
        // is readable here, and the store opened after this scope finds none.
        SqliteClaudeStore store({});
        store.upsertSession(bareSession("s-1"));
        EXPECT_EQ(store.loadSessions().size(), 1u);
    }
    SqliteClaudeStore again({});
    EXPECT_TRUE(again.loadSessions().empty());
}
