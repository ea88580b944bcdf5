/*
 * Keeps Claude sessions and the records that belong to them in one SQLite file. A write turns a
 * domain object into a stored record and binds its fields to a statement; a load fills the same
 * kind of record from a row and turns it back, counting unreadable rows in m_skippedRecords
 * instead of failing. The constructor has to put the schema in place before anything else can run.
 * Loads and writes go through sessionStoreFailingAs, which translates exceptions into store
 * failures, and writes also run in a transaction. applyAll replays a list of writes through the
 * single operations within one outer transaction.
 */
#include "store/claude/SqliteClaudeStore.hpp"

#include <algorithm>
#include <limits>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

#include "core/claude/store/StoredClaudeDetails.hpp"
#include "core/claude/store/StoredClaudeEvent.hpp"
#include "core/claude/store/StoredClaudeSession.hpp"
#include "core/shared/Error.hpp"
#include "core/shared/Overloaded.hpp"
#include "store/shared/SqliteColumns.hpp"
#include "store/shared/SqliteDatabase.hpp"

namespace morvane {

namespace Op = ClaudeSessionStoreOperation;
using namespace SqliteColumns;

namespace {

// Whether the same write, tried again, cannot succeed: SQLite refused the write itself (a
// constraint, a value too large or of the wrong kind), or it could not be put in the
// store's form. A full disk, a busy, locked, read-only or damaged file may pass.
bool refusedForGood(const std::exception &error)
{
    // SQLite puts the primary result code in the low byte and details above it. A unique index
    // violation may arrive as 2067, which is 19 + 8 * 256; masked with 0xff it becomes 19,
    // SQLITE_CONSTRAINT, and matches the case below.
    if (const auto *sqlite = dynamic_cast<const SQLite::Exception *>(&error)) {
        switch (sqlite->getErrorCode() & 0xff) {
        case SQLITE_CONSTRAINT:
        case SQLITE_TOOBIG:
        case SQLITE_MISMATCH:
        case SQLITE_RANGE:
            return true;
        default:
            return false;
        }
    }
    // Reached only by errors that are not SQLite's own. A std::logic_error, such as
    // std::invalid_argument or std::length_error, depends on the value given and would come again;
    // other kinds, std::bad_alloc among them, count as passing.
    return dynamic_cast<const std::logic_error *>(&error) != nullptr;
}

// Runs the body and hands back its result, so loads return their vectors through it and writes
// return nothing. What the body throws leaves as a ClaudeSessionStoreError carrying the
// operation's name, either as a lasting refusal or as a failure that may be tried again.
template <typename Body> auto sessionStoreFailingAs(const char *operation, Body &&body)
{
    try {
        return body();
    } catch (const Failure<ClaudeSessionStoreError> &) {
        // A failure already in the store's form passes unchanged. This matters when calls nest, as
        // in applyAll: a failing upsertTask keeps its own operation name instead of being wrapped
        // again as appendEvents.
        throw;
    } catch (const std::exception &error) {
        if (refusedForGood(error)) {
            throw Failure(ClaudeSessionStoreError::lastingRefusal(operation, error.what()));
        }
        throw Failure(ClaudeSessionStoreError::operationFailed(operation, error.what()));
    }
}

// Absent when the text is no UUID, which lets the loads skip that one row and go on; throwing here
// would lose the whole list.
std::optional<Uuid> uuidColumn(SQLite::Statement &query, int index)
{
    return Uuid::parse(query.getColumn(index).getString());
}

// SQLiteCpp builds the string from the column's byte count, so zero bytes inside a blob are kept.
// A NULL column gives an empty string.
std::string blobColumn(SQLite::Statement &query, int index)
{
    return query.getColumn(index).getString();
}

// The tables in the order a deletion clears them.
constexpr std::array sessionTables{"sessions",        "events",      "tasks",
                                   "contextSamples",  "compactions", "instructions",
                                   "clipSessionLinks"};

// The smallest 64-bit integer as decimal text, to be spliced into the DEFAULT clauses of the
// schema. A date left at this default sorts before every other value, so such a session comes last
// in loadSessions.
const std::string distantPastText = std::to_string(std::numeric_limits<std::int64_t>::min());

// The order of these names is a contract with loadSessions and upsertSession. A name at position
// n, counted from 0, is read as column n and bound as parameter n + 1: gitBranch is column 3 and
// ?4. Inserting a name in the middle shifts all later numbers in both methods, and the count of 17
// given to placeholders must follow.
const char *const sessionColumns =
    "sessionID, projectPath, transcriptPath, gitBranch, worktreeData, repositoryData, modelData,"
    " entrypoint, sessionKind, permissionMode, startedAt, lastActivityAt, endedAt, endReason,"
    " lineageParentID, lineageReason, statusData";

// The same numbering rule holds for loadEvents and appendEvents. dedupeKey stands last, as column
// 10 and ?11, and is what a repeated event is recognised by.
const char *const eventColumns = "eventID, sessionID, promptID, sequence, occurredAt, kindRawValue,"
                                 " payloadData, originData, agentID, agentType, dedupeKey";

// taskID comes before sessionID here, while the unique index and the ON CONFLICT clause name them
// the other way round. Only this order decides the parameter numbers: taskID is ?1 and sessionID
// ?2.
const char *const taskColumns =
    "taskID, sessionID, title, detail, statusRawValue, relatedFilesData, blocker, createdAt,"
    " startedAt, completedAt, lastActivityAt, confidenceRawValue";

// Nine names, matched by placeholders(9) in appendContextSample and by columns 0 to 8 in
// loadContextSamples.
const char *const sampleColumns =
    "sampleID, sessionID, sampledAt, contextWindowSize, totalInputTokens, totalOutputTokens,"
    " cacheCreationTokens, cacheReadTokens, costUSD";

// Eight names; discoveredToolsData is column 6 and ?7, the one parameter that upsertCompaction
// uses a second time in its update.
const char *const compactionColumns = "compactionID, sessionID, occurredAt, trigger, preTokens,"
                                      " durationMs, discoveredToolsData, replacedEventCount";

// Eight names, read by loadInstructions as columns 0 to 7 and bound by upsertInstruction as ?1 to
// ?8.
const char *const instructionColumns = "instructionID, sessionID, path, kindRawValue, loadReason,"
                                       " loadedAt, byteCount, contentHash";

// "?1, ?2, …, ?n"
std::string placeholders(int count)
{
    // Numbered parameters let a value that is bound once serve both the VALUES list and the DO
    // UPDATE clause; a plain "?" would take a new number at each use. A count of 0 gives an empty
    // text.
    std::string text;
    for (int i = 1; i <= count; ++i) {
        text += (i > 1 ? ", ?" : "?") + std::to_string(i);
    }
    return text;
}

} // namespace

// Opens the file, sets the mapping limit (268435456 bytes, which is 256 MiB) and makes the tables.
// A failure in any of these steps leaves as containerUnavailable, and since the constructor
// throws, no store with a partly prepared database comes into being.
SqliteClaudeStore::SqliteClaudeStore(const std::filesystem::path &path)
{
    try {
        m_database = std::make_unique<SqliteDatabase>(path);
        // A session's events lie spread over the whole file; mapping it spares the start-up
        // load a system call per page.
        m_database->db().exec("PRAGMA mmap_size=268435456");
        createSchema();
    } catch (const Failure<ClaudeSessionStoreError> &) {
        // createSchema reports a file of a later schema version in the store's own form; passing
        // it on keeps that message as it is.
        throw;
    } catch (const std::exception &error) {
        throw Failure(ClaudeSessionStoreError::containerUnavailable(error.what()));
    }
}

// Defined here because SqliteDatabase is a complete type in this file, which destroying it through
// its owning pointer requires.
SqliteClaudeStore::~SqliteClaudeStore() = default;

// Compares the file's user_version, which is 0 in a new SQLite file, with schemaVersion. The
// CREATE statements carry no IF NOT EXISTS, so they expect a file that has none of these tables
// yet.
void SqliteClaudeStore::createSchema()
{
    const int version = m_database->userVersion();
    // Refused before any statement touches the tables, so a file with a higher version keeps its
    // contents unchanged.
    if (version > schemaVersion) {
        throw Failure(ClaudeSessionStoreError::containerUnavailable(
            "the sessions were written by a later version of Morvane"));
    }
    if (version == schemaVersion) {
        return;
    }
    // The defaults are the values of a record that was never filled. The unique indexes
    // hold each record's key, so a key is stored once however the file is written.
    m_database->transaction([&](SQLite::Database &db) {
        db.exec("CREATE TABLE sessions ("
                " sessionID TEXT NOT NULL DEFAULT '',"
                " projectPath TEXT NOT NULL DEFAULT '',"
                " transcriptPath TEXT, gitBranch TEXT,"
                " worktreeData BLOB, repositoryData BLOB, modelData BLOB,"
                " entrypoint TEXT, sessionKind TEXT, permissionMode TEXT,"
                " startedAt INTEGER NOT NULL DEFAULT " +
                distantPastText + ", lastActivityAt INTEGER NOT NULL DEFAULT " + distantPastText +
                ", endedAt INTEGER, endReason TEXT, lineageParentID TEXT, lineageReason TEXT,"
                " statusData BLOB NOT NULL DEFAULT x'')");
        // ON CONFLICT (sessionID) in upsertSession needs a unique index on exactly this column;
        // without it SQLite rejects the statement. The other upserts depend on their unique
        // indexes in the same way.
        db.exec("CREATE UNIQUE INDEX sessions_sessionID ON sessions (sessionID)");
        // Lets loadSessions read the rows in the order of their last activity without sorting
        // them.
        db.exec("CREATE INDEX sessions_lastActivityAt ON sessions (lastActivityAt)");

        db.exec("CREATE TABLE events ("
                " eventID TEXT NOT NULL,"
                " sessionID TEXT NOT NULL DEFAULT '',"
                " promptID TEXT,"
                " sequence INTEGER NOT NULL DEFAULT 0,"
                " occurredAt INTEGER NOT NULL DEFAULT " +
                distantPastText +
                ", kindRawValue TEXT NOT NULL DEFAULT 'apiError',"
                " payloadData BLOB NOT NULL DEFAULT x'',"
                " originData BLOB NOT NULL DEFAULT x'',"
                " agentID TEXT, agentType TEXT,"
                " dedupeKey TEXT NOT NULL DEFAULT '')");
        // Serves both halves of the query in loadEvents: the session picks a range of the index,
        // and within it the entries already lie by sequence, then by rowid, which SQLite appends
        // to index entries.
        db.exec("CREATE INDEX events_sessionID_sequence ON events (sessionID, sequence)");
        // The key is unique across the whole table and not per session. eventID has no unique
        // index, so an arriving event with a known key can replace the stored identifier.
        db.exec("CREATE UNIQUE INDEX events_dedupeKey ON events (dedupeKey)");

        db.exec("CREATE TABLE tasks ("
                " taskID TEXT NOT NULL DEFAULT '',"
                " sessionID TEXT NOT NULL DEFAULT '',"
                " title TEXT NOT NULL DEFAULT '',"
                " detail TEXT,"
                " statusRawValue TEXT NOT NULL DEFAULT 'pending',"
                " relatedFilesData BLOB NOT NULL DEFAULT x'',"
                " blocker TEXT,"
                " createdAt INTEGER NOT NULL DEFAULT " +
                distantPastText + ", startedAt INTEGER, completedAt INTEGER," +
                " lastActivityAt INTEGER NOT NULL DEFAULT " + distantPastText +
                ", confidenceRawValue INTEGER NOT NULL DEFAULT 1)");
        // A task's identifier is unique only within its session: sessions A and B may both hold a
        // task "1", and each keeps its own row.
        db.exec("CREATE UNIQUE INDEX tasks_sessionID_taskID ON tasks (sessionID, taskID)");

        db.exec("CREATE TABLE contextSamples ("
                " sampleID TEXT NOT NULL,"
                " sessionID TEXT NOT NULL DEFAULT '',"
                " sampledAt INTEGER NOT NULL DEFAULT " +
                distantPastText +
                ", contextWindowSize INTEGER NOT NULL DEFAULT 0,"
                " totalInputTokens INTEGER NOT NULL DEFAULT 0,"
                " totalOutputTokens INTEGER NOT NULL DEFAULT 0,"
                " cacheCreationTokens INTEGER NOT NULL DEFAULT 0,"
                " cacheReadTokens INTEGER NOT NULL DEFAULT 0,"
                " costUSD REAL)");
        db.exec("CREATE UNIQUE INDEX contextSamples_sampleID ON contextSamples (sampleID)");
        // Besides the load by session, deleteSessions looks rows up by this column; the sessionID
        // indexes of the tables below serve it too.
        db.exec("CREATE INDEX contextSamples_sessionID ON contextSamples (sessionID)");

        db.exec("CREATE TABLE compactions ("
                " compactionID TEXT NOT NULL,"
                " sessionID TEXT NOT NULL DEFAULT '',"
                " occurredAt INTEGER NOT NULL DEFAULT " +
                distantPastText +
                ", trigger TEXT NOT NULL DEFAULT 'auto',"
                " preTokens INTEGER, durationMs INTEGER,"
                " discoveredToolsData BLOB NOT NULL DEFAULT x'',"
                " replacedEventCount INTEGER NOT NULL DEFAULT 0)");
        db.exec("CREATE UNIQUE INDEX compactions_compactionID ON compactions (compactionID)");
        db.exec("CREATE INDEX compactions_sessionID ON compactions (sessionID)");

        db.exec("CREATE TABLE instructions ("
                " instructionID TEXT NOT NULL,"
                " sessionID TEXT NOT NULL DEFAULT '',"
                " path TEXT NOT NULL DEFAULT '',"
                " kindRawValue TEXT NOT NULL DEFAULT 'project',"
                " loadReason TEXT NOT NULL DEFAULT '',"
                " loadedAt INTEGER NOT NULL DEFAULT " +
                distantPastText +
                ", byteCount INTEGER NOT NULL DEFAULT 0,"
                " contentHash TEXT NOT NULL DEFAULT '')");
        db.exec("CREATE UNIQUE INDEX instructions_instructionID ON instructions (instructionID)");
        db.exec("CREATE INDEX instructions_sessionID ON instructions (sessionID)");

        // No unique index here, so the same clip can be linked more than once, and loadClipLinks
        // returns each of those rows.
        db.exec("CREATE TABLE clipSessionLinks ("
                " clipID TEXT NOT NULL,"
                " sessionID TEXT NOT NULL DEFAULT '',"
                " capturedAt INTEGER NOT NULL DEFAULT " +
                distantPastText + ")");
        db.exec("CREATE INDEX clipSessionLinks_sessionID ON clipSessionLinks (sessionID)");

        db.exec("PRAGMA user_version=" + std::to_string(schemaVersion));
    });
}

// --- Loads ------------------------------------------------------------------------

std::vector<ClaudeSession> SqliteClaudeStore::loadSessions()
{
    // Returns the most recently active session first. The column numbers below are the positions
    // in sessionColumns, counted from 0.
    return sessionStoreFailingAs(Op::loadSessions, [&] {
        SQLite::Statement query(m_database->db(), std::string("SELECT ") + sessionColumns +
                                                      " FROM sessions"
                                                      " ORDER BY lastActivityAt DESC");
        std::vector<ClaudeSession> sessions;
        while (query.executeStep()) {
            // A fresh record for each row, so a field that is absent in this row cannot keep the
            // value of the row before.
            StoredClaudeSession stored;
            stored.sessionID = query.getColumn(0).getString();
            stored.projectPath = query.getColumn(1).getString();
            stored.transcriptPath = text(query, 2);
            stored.gitBranch = text(query, 3);
            stored.worktreeData = text(query, 4);
            stored.repositoryData = text(query, 5);
            stored.modelData = text(query, 6);
            stored.entrypoint = text(query, 7);
            stored.sessionKind = text(query, 8);
            stored.permissionMode = text(query, 9);
            stored.startedAt = date(query, 10);
            stored.lastActivityAt = date(query, 11);
            stored.endedAt = optionalDate(query, 12);
            stored.endReason = text(query, 13);
            stored.lineageParentID = text(query, 14);
            stored.lineageReason = text(query, 15);
            stored.statusData = blobColumn(query, 16);
            // The record may hold fields that no longer make a session. Such a row is counted and
            // left out of the result, but it stays in the file.
            if (auto session = stored.session()) {
                sessions.push_back(std::move(*session));
            } else {
                // The counter belongs to the store and is shared by the loads. No load sets it
                // back, so it adds up over calls, and loading the same unreadable row twice counts
                // it twice.
                ++m_skippedRecords;
            }
        }
        return sessions;
    });
}

std::vector<ClaudeEvent> SqliteClaudeStore::loadEvents(const ClaudeSessionID &id)
{
    return sessionStoreFailingAs(Op::loadEvents, [&] {
        // Events with equal sequence numbers fall back to rowid. appendEvents updates a known
        // event in place, keeping rowid and sequence, so a repeated event does not move within its
        // session.
        SQLite::Statement query(m_database->db(), std::string("SELECT ") + eventColumns +
                                                      " FROM events WHERE sessionID = ?"
                                                      " ORDER BY sequence, rowid");
        // SQLite keeps only a pointer to this text. It stays valid because the caller's id
        // outlives the query, which ends with this lambda.
        query.bindNoCopy(1, id.rawValue);
        std::vector<ClaudeEvent> events;
        while (query.executeStep()) {
            // Parsed before the record is made, since StoredClaudeEvent is constructed from a
            // valid UUID. A row can therefore be skipped at two points: here for its identifier,
            // and below when event() gives nothing.
            const auto eventID = uuidColumn(query, 0);
            if (!eventID) {
                ++m_skippedRecords;
                continue;
            }
            StoredClaudeEvent stored(*eventID);
            stored.sessionID = query.getColumn(1).getString();
            stored.promptID = text(query, 2);
            stored.sequence = query.getColumn(3).getInt64();
            stored.occurredAt = date(query, 4);
            stored.kindRawValue = query.getColumn(5).getString();
            stored.payloadData = blobColumn(query, 6);
            stored.originData = blobColumn(query, 7);
            stored.agentID = text(query, 8);
            stored.agentType = text(query, 9);
            stored.dedupeKey = query.getColumn(10).getString();
            if (auto event = stored.event()) {
                events.push_back(std::move(*event));
            } else {
                ++m_skippedRecords;
            }
        }
        return events;
    });
}

std::vector<ClaudeTask> SqliteClaudeStore::loadTasks(const ClaudeSessionID &id)
{
    return sessionStoreFailingAs(Op::loadTasks, [&] {
        // Ordering by rowid gives the tasks in the order of their first insertion. An update
        // through upsertTask keeps the rowid, so a task that changes its status holds its place in
        // the list.
        SQLite::Statement query(m_database->db(), std::string("SELECT ") + taskColumns +
                                                      " FROM tasks WHERE sessionID = ?"
                                                      " ORDER BY rowid");
        query.bindNoCopy(1, id.rawValue);
        std::vector<ClaudeTask> tasks;
        while (query.executeStep()) {
            StoredClaudeTask stored;
            // Unlike the identifiers of events and samples, a task's is taken as plain text, so no
            // row is skipped for its form; only task() can turn one down.
            stored.taskID = query.getColumn(0).getString();
            stored.sessionID = query.getColumn(1).getString();
            stored.title = query.getColumn(2).getString();
            stored.detail = text(query, 3);
            stored.statusRawValue = query.getColumn(4).getString();
            stored.relatedFilesData = blobColumn(query, 5);
            stored.blocker = text(query, 6);
            stored.createdAt = date(query, 7);
            stored.startedAt = optionalDate(query, 8);
            stored.completedAt = optionalDate(query, 9);
            stored.lastActivityAt = date(query, 10);
            stored.confidenceRawValue = query.getColumn(11).getInt64();
            if (auto task = stored.task()) {
                tasks.push_back(std::move(*task));
            } else {
                ++m_skippedRecords;
            }
        }
        return tasks;
    });
}

std::vector<ClaudeContextSnapshot> SqliteClaudeStore::loadContextSamples(const ClaudeSessionID &id)
{
    return sessionStoreFailingAs(Op::loadContextSamples, [&] {
        // Oldest sample first; samples taken at the same stored time keep the order of their
        // rowids.
        SQLite::Statement query(m_database->db(), std::string("SELECT ") + sampleColumns +
                                                      " FROM contextSamples WHERE sessionID = ?"
                                                      " ORDER BY sampledAt, rowid");
        query.bindNoCopy(1, id.rawValue);
        std::vector<ClaudeContextSnapshot> samples;
        while (query.executeStep()) {
            const auto sampleID = uuidColumn(query, 0);
            if (!sampleID) {
                ++m_skippedRecords;
                continue;
            }
            StoredClaudeContextSample stored(*sampleID);
            stored.sessionID = query.getColumn(1).getString();
            stored.sampledAt = date(query, 2);
            stored.contextWindowSize = query.getColumn(3).getInt64();
            stored.totalInputTokens = query.getColumn(4).getInt64();
            stored.totalOutputTokens = query.getColumn(5).getInt64();
            stored.cacheCreationTokens = query.getColumn(6).getInt64();
            stored.cacheReadTokens = query.getColumn(7).getInt64();
            // The only measure in this table that may be NULL, so a cost that was never given
            // stays distinct from a cost of 0.
            stored.costUSD = optionalReal(query, 8);
            // sample() gives a value for any record, so an identifier that does not parse is the
            // only reason for this load to skip a row.
            samples.push_back(stored.sample());
        }
        return samples;
    });
}

std::vector<ClaudeCompactSummary> SqliteClaudeStore::loadCompactions(const ClaudeSessionID &id)
{
    return sessionStoreFailingAs(Op::loadCompactions, [&] {
        // Oldest compaction first, with rowid deciding between equal times. An update leaves
        // occurredAt alone, so it cannot change this order.
        SQLite::Statement query(m_database->db(), std::string("SELECT ") + compactionColumns +
                                                      " FROM compactions WHERE sessionID = ?"
                                                      " ORDER BY occurredAt, rowid");
        query.bindNoCopy(1, id.rawValue);
        std::vector<ClaudeCompactSummary> compactions;
        while (query.executeStep()) {
            const auto compactionID = uuidColumn(query, 0);
            if (!compactionID) {
                ++m_skippedRecords;
                continue;
            }
            StoredClaudeCompaction stored(*compactionID);
            stored.sessionID = query.getColumn(1).getString();
            stored.occurredAt = date(query, 2);
            stored.trigger = query.getColumn(3).getString();
            // preTokens and durationMs may be NULL in the table and are read as optional numbers;
            // a plain getInt64 would turn an absent value into 0.
            stored.preTokens = optionalInteger(query, 4);
            stored.durationMs = optionalInteger(query, 5);
            stored.discoveredToolsData = blobColumn(query, 6);
            stored.replacedEventCount = query.getColumn(7).getInt64();
            if (auto compaction = stored.compaction()) {
                compactions.push_back(std::move(*compaction));
            } else {
                ++m_skippedRecords;
            }
        }
        return compactions;
    });
}

std::vector<ClaudeInstructionSource> SqliteClaudeStore::loadInstructions(const ClaudeSessionID &id)
{
    return sessionStoreFailingAs(Op::loadInstructions, [&] {
        // Ordered by the time of loading, then by rowid, so sources loaded at the same stored time
        // come out in a fixed order.
        SQLite::Statement query(m_database->db(), std::string("SELECT ") + instructionColumns +
                                                      " FROM instructions WHERE sessionID = ?"
                                                      " ORDER BY loadedAt, rowid");
        query.bindNoCopy(1, id.rawValue);
        std::vector<ClaudeInstructionSource> instructions;
        while (query.executeStep()) {
            const auto instructionID = uuidColumn(query, 0);
            if (!instructionID) {
                ++m_skippedRecords;
                continue;
            }
            StoredClaudeInstruction stored(*instructionID);
            stored.sessionID = query.getColumn(1).getString();
            stored.path = query.getColumn(2).getString();
            stored.kindRawValue = query.getColumn(3).getString();
            stored.loadReason = query.getColumn(4).getString();
            stored.loadedAt = date(query, 5);
            stored.byteCount = query.getColumn(6).getInt64();
            stored.contentHash = query.getColumn(7).getString();
            // The raw kind and the other stored texts are interpreted only here. A row that yields
            // no instruction is counted like one with a bad identifier.
            if (auto instruction = stored.instruction()) {
                instructions.push_back(std::move(*instruction));
            } else {
                ++m_skippedRecords;
            }
        }
        return instructions;
    });
}

std::vector<ClipSessionLink> SqliteClaudeStore::loadClipLinks()
{
    return sessionStoreFailingAs(Op::loadClipLinks, [&] {
        // Reads the links of all sessions at once, with no filter, in rowid order. The three
        // columns are named in place, so the numbers 0 to 2 below follow this SELECT.
        SQLite::Statement query(m_database->db(), "SELECT clipID, sessionID, capturedAt"
                                                  " FROM clipSessionLinks ORDER BY rowid");
        std::vector<ClipSessionLink> links;
        while (query.executeStep()) {
            const auto clipID = uuidColumn(query, 0);
            if (!clipID) {
                ++m_skippedRecords;
                continue;
            }
            StoredClipSessionLink stored(*clipID);
            stored.sessionID = query.getColumn(1).getString();
            stored.capturedAt = date(query, 2);
            links.push_back(stored.link());
        }
        return links;
    });
}

// --- Writes -----------------------------------------------------------------------

void SqliteClaudeStore::upsertSession(const ClaudeSession &session)
{
    sessionStoreFailingAs(Op::upsertSession, [&] {
        // Built before the transaction begins, so an error in the conversion starts none. It also
        // has to outlive exec(), because bindNoCopy leaves SQLite pointing into its strings.
        const StoredClaudeSession stored(session);
        m_database->transaction([&](SQLite::Database &db) {
            // A known sessionID has all its other columns replaced, including those that are now
            // absent: a session written without a gitBranch clears the stored one. The row itself
            // is updated and not deleted and inserted again, so it keeps its rowid.
            SQLite::Statement upsert(
                db, std::string("INSERT INTO sessions (") + sessionColumns + ") VALUES (" +
                        placeholders(17) +
                        ") ON CONFLICT (sessionID) DO UPDATE SET"
                        " projectPath = ?2, transcriptPath = ?3, gitBranch = ?4,"
                        " worktreeData = ?5, repositoryData = ?6, modelData = ?7,"
                        " entrypoint = ?8, sessionKind = ?9, permissionMode = ?10,"
                        " startedAt = ?11, lastActivityAt = ?12, endedAt = ?13, endReason = ?14,"
                        " lineageParentID = ?15, lineageReason = ?16, statusData = ?17");
            upsert.bindNoCopy(1, stored.sessionID);
            upsert.bindNoCopy(2, stored.projectPath);
            bindText(upsert, 3, stored.transcriptPath);
            bindText(upsert, 4, stored.gitBranch);
            bindBlob(upsert, 5, stored.worktreeData);
            bindBlob(upsert, 6, stored.repositoryData);
            bindBlob(upsert, 7, stored.modelData);
            bindText(upsert, 8, stored.entrypoint);
            bindText(upsert, 9, stored.sessionKind);
            bindText(upsert, 10, stored.permissionMode);
            // Dates go into the table as integers through fromDate, which is what makes the
            // comparisons and ORDER BY clauses on these columns work by time.
            upsert.bind(11, fromDate(stored.startedAt));
            upsert.bind(12, fromDate(stored.lastActivityAt));
            bindDate(upsert, 13, stored.endedAt);
            bindText(upsert, 14, stored.endReason);
            bindText(upsert, 15, stored.lineageParentID);
            bindText(upsert, 16, stored.lineageReason);
            bindBlob(upsert, 17, stored.statusData);
            upsert.exec();
        });
    });
}

void SqliteClaudeStore::appendEvents(const std::vector<ClaudeEvent> &events)
{
    // An empty list returns before a transaction is opened or a statement prepared.
    if (events.empty()) {
        return;
    }
    sessionStoreFailingAs(Op::appendEvents, [&] {
        // One transaction for the whole list: the events are committed together, and the cost of a
        // commit is paid once and not per event.
        m_database->transaction([&](SQLite::Database &db) {
            // Every field but the sequence number follows the arriving event.
            SQLite::Statement upsert(
                db, std::string("INSERT INTO events (") + eventColumns + ") VALUES (" +
                        placeholders(11) +
                        ") ON CONFLICT (dedupeKey) DO UPDATE SET"
                        " eventID = ?1, sessionID = ?2, promptID = ?3, occurredAt = ?5,"
                        " kindRawValue = ?6, payloadData = ?7, originData = ?8,"
                        " agentID = ?9, agentType = ?10");
            // The statement is prepared once and run for each event. If two events in the list
            // share a dedupeKey, the second updates the row the first has just written.
            for (const auto &event : events) {
                const StoredClaudeEvent stored(event);
                // toString() returns a temporary, so this must be bind, which copies the text.
                // With bindNoCopy, SQLite would read freed memory at exec().
                upsert.bind(1, stored.eventID.toString());
                upsert.bindNoCopy(2, stored.sessionID);
                bindText(upsert, 3, stored.promptID);
                // Takes effect only for a new key. If a key was stored with sequence 5 and arrives
                // again with 9, the other fields follow the arriving event and the row stays at 5.
                upsert.bind(4, stored.sequence);
                upsert.bind(5, fromDate(stored.occurredAt));
                upsert.bindNoCopy(6, stored.kindRawValue);
                bindBlob(upsert, 7, stored.payloadData);
                bindBlob(upsert, 8, stored.originData);
                bindText(upsert, 9, stored.agentID);
                bindText(upsert, 10, stored.agentType);
                upsert.bindNoCopy(11, stored.dedupeKey);
                upsert.exec();
                // A finished statement cannot run again until it is reset. The bindings survive
                // the reset and still point into this iteration's record, so the next round has to
                // bind every parameter anew before exec(), as it does.
                upsert.reset();
            }
        });
    });
}

void SqliteClaudeStore::upsertTask(const ClaudeTask &task)
{
    sessionStoreFailingAs(Op::upsertTask, [&] {
        const StoredClaudeTask stored(task);
        m_database->transaction([&](SQLite::Database &db) {
            // Session and task identifier together find the row. They are missing from the update
            // list because they are equal by definition when the conflict arises.
            SQLite::Statement upsert(
                db, std::string("INSERT INTO tasks (") + taskColumns + ") VALUES (" +
                        placeholders(12) +
                        ") ON CONFLICT (sessionID, taskID) DO UPDATE SET"
                        " title = ?3, detail = ?4, statusRawValue = ?5, relatedFilesData = ?6,"
                        " blocker = ?7, createdAt = ?8, startedAt = ?9, completedAt = ?10,"
                        " lastActivityAt = ?11, confidenceRawValue = ?12");
            upsert.bindNoCopy(1, stored.taskID);
            upsert.bindNoCopy(2, stored.sessionID);
            upsert.bindNoCopy(3, stored.title);
            bindText(upsert, 4, stored.detail);
            upsert.bindNoCopy(5, stored.statusRawValue);
            bindBlob(upsert, 6, stored.relatedFilesData);
            bindText(upsert, 7, stored.blocker);
            upsert.bind(8, fromDate(stored.createdAt));
            // Start and completion may be absent, and an update writes that too: a task that is
            // opened again without a completion date loses the stored one.
            bindDate(upsert, 9, stored.startedAt);
            bindDate(upsert, 10, stored.completedAt);
            upsert.bind(11, fromDate(stored.lastActivityAt));
            upsert.bind(12, stored.confidenceRawValue);
            upsert.exec();
        });
    });
}

void SqliteClaudeStore::appendContextSample(const ClaudeContextSnapshot &sample)
{
    sessionStoreFailingAs(Op::appendContextSample, [&] {
        const StoredClaudeContextSample stored(sample);
        m_database->transaction([&](SQLite::Database &db) {
            // Although samples are appended, the same sampleID may arrive again; the row then
            // takes the new values and no second sample appears.
            SQLite::Statement upsert(
                db, std::string("INSERT INTO contextSamples (") + sampleColumns + ") VALUES (" +
                        placeholders(9) +
                        ") ON CONFLICT (sampleID) DO UPDATE SET"
                        " sessionID = ?2, sampledAt = ?3, contextWindowSize = ?4,"
                        " totalInputTokens = ?5, totalOutputTokens = ?6,"
                        " cacheCreationTokens = ?7, cacheReadTokens = ?8, costUSD = ?9");
            // The temporary text is copied by bind, whereas the session identifier on the next
            // line lives in the stored record and can be pointed to.
            upsert.bind(1, stored.sampleID.toString());
            upsert.bindNoCopy(2, stored.sessionID);
            upsert.bind(3, fromDate(stored.sampledAt));
            upsert.bind(4, stored.contextWindowSize);
            upsert.bind(5, stored.totalInputTokens);
            upsert.bind(6, stored.totalOutputTokens);
            upsert.bind(7, stored.cacheCreationTokens);
            upsert.bind(8, stored.cacheReadTokens);
            // An absent cost has to reach the table as NULL, so that loadContextSamples can tell
            // it from 0.
            bindNumber(upsert, 9, stored.costUSD);
            upsert.exec();
        });
    });
}

void SqliteClaudeStore::upsertCompaction(const ClaudeCompactSummary &compaction)
{
    sessionStoreFailingAs(Op::upsertCompaction, [&] {
        const StoredClaudeCompaction stored(compaction);
        m_database->transaction([&](SQLite::Database &db) {
            // On a repeated compactionID only the discovered tools change. If the first write had
            // preTokens 1000 and a second brings 1200, the row keeps 1000, along with its first
            // time, trigger, duration and event count.
            SQLite::Statement upsert(db, std::string("INSERT INTO compactions (") +
                                             compactionColumns + ") VALUES (" + placeholders(8) +
                                             ") ON CONFLICT (compactionID) DO UPDATE SET"
                                             " discoveredToolsData = ?7");
            upsert.bind(1, stored.compactionID.toString());
            upsert.bindNoCopy(2, stored.sessionID);
            upsert.bind(3, fromDate(stored.occurredAt));
            upsert.bindNoCopy(4, stored.trigger);
            bindNumber(upsert, 5, stored.preTokens);
            bindNumber(upsert, 6, stored.durationMs);
            bindBlob(upsert, 7, stored.discoveredToolsData);
            // Bound for the insertion alone; on a conflict the number already in the row stays.
            upsert.bind(8, stored.replacedEventCount);
            upsert.exec();
        });
    });
}

void SqliteClaudeStore::upsertInstruction(const ClaudeInstructionSource &instruction)
{
    sessionStoreFailingAs(Op::upsertInstruction, [&] {
        const StoredClaudeInstruction stored(instruction);
        m_database->transaction([&](SQLite::Database &db) {
            // The first write of an instructionID stands, and a later one is no error and changes
            // nothing. The clause covers only that conflict: another constraint that fails still
            // throws.
            SQLite::Statement insert(db, std::string("INSERT INTO instructions (") +
                                             instructionColumns + ") VALUES (" + placeholders(8) +
                                             ") ON CONFLICT (instructionID) DO NOTHING");
            insert.bind(1, stored.instructionID.toString());
            insert.bindNoCopy(2, stored.sessionID);
            insert.bindNoCopy(3, stored.path);
            insert.bindNoCopy(4, stored.kindRawValue);
            insert.bindNoCopy(5, stored.loadReason);
            insert.bind(6, fromDate(stored.loadedAt));
            insert.bind(7, stored.byteCount);
            insert.bindNoCopy(8, stored.contentHash);
            insert.exec();
        });
    });
}

void SqliteClaudeStore::deleteSessions(const std::vector<ClaudeSessionID> &ids)
{
    // Without identifiers there is nothing to delete, and no transaction is opened.
    if (ids.empty()) {
        return;
    }
    sessionStoreFailingAs(Op::deleteSessions, [&] {
        // All tables and all chunks share one transaction, so a session does not disappear from
        // one table while its events or tasks remain in another.
        m_database->transaction([&](SQLite::Database &db) {
            const std::span all(ids);
            for (const char *table : sessionTables) {
                // SQLite limits the number of parameters in a statement, so the identifiers go in
                // chunks of at most idsPerStatement. With 5 identifiers and a chunk size of 2,
                // start takes the values 0, 2 and 4 and the chunks hold 2, 2 and 1; std::min cuts
                // the last one short.
                for (std::size_t start = 0; start < all.size(); start += idsPerStatement) {
                    const auto chunk =
                        all.subspan(start, std::min(idsPerStatement, all.size() - start));
                    // Prepared anew for each chunk, because the table name cannot be a parameter
                    // and the last chunk may need fewer placeholders.
                    SQLite::Statement remove(
                        db, std::string("DELETE FROM ") + table + " WHERE sessionID IN (" +
                                placeholders(static_cast<int>(chunk.size())) + ")");
                    for (std::size_t i = 0; i < chunk.size(); ++i) {
                        // Parameters count from 1 and the chunk from 0. The span refers to the
                        // caller's vector, so the text SQLite points to exists until exec() is
                        // done.
                        remove.bindNoCopy(static_cast<int>(i + 1), chunk[i].rawValue);
                    }
                    remove.exec();
                }
            }
        });
    });
}

void SqliteClaudeStore::deleteAllSessions()
{
    sessionStoreFailingAs(Op::deleteAllSessions, [&] {
        // Clears the same tables as deleteSessions but without a condition. Tables, indexes and
        // user_version stay, so the store can be written to again at once. A new table that holds
        // session data has to be added to sessionTables for both deletions to reach it.
        m_database->transaction([&](SQLite::Database &db) {
            for (const char *table : sessionTables) {
                db.exec(std::string("DELETE FROM ") + table);
            }
        });
    });
}

std::optional<std::int64_t> SqliteClaudeStore::largestSequence()
{
    // Looks across all sessions, and reports its failures under the name of loading events. The
    // return type is spelled out because the lambda returns both nullopt and a number.
    return sessionStoreFailingAs(Op::loadEvents, [&]() -> std::optional<std::int64_t> {
        SQLite::Statement query(m_database->db(), "SELECT MAX(sequence) FROM events");
        // MAX over an empty table still gives one row, holding NULL. Without the isNull test that
        // would be read as 0, and an empty store would look like one whose largest sequence is 0.
        if (!query.executeStep() || query.getColumn(0).isNull()) {
            return std::nullopt;
        }
        return query.getColumn(0).getInt64();
    });
}

void SqliteClaudeStore::pruneEvents(Date date)
{
    sessionStoreFailingAs(Op::pruneEvents, [&] {
        m_database->transaction([&](SQLite::Database &db) {
            // The comparison is strict, so an event exactly at the given date stays. Only events
            // are removed; their sessions, tasks and other records remain.
            SQLite::Statement remove(db, "DELETE FROM events WHERE occurredAt < ?");
            remove.bind(1, fromDate(date));
            remove.exec();
        });
    });
}

void SqliteClaudeStore::applyAll(const std::vector<ClaudeStoreWrite> &writes)
{
    // Returns before a transaction is opened when the list is empty.
    if (writes.empty()) {
        return;
    }
    using W = ClaudeStoreWrite;
    // Each operation's own transaction joins this one, and its failure keeps its own
    // phrase; a commit that fails is told as saving events, the bulk of every list.
    sessionStoreFailingAs(Op::appendEvents, [&] {
        m_database->transaction([&](SQLite::Database &) {
            // The writes run in the order of the list, and that order decides the outcome:
            // deleting a session and then upserting it leaves the session row, the reverse leaves
            // none. The first failure throws out of the loop, so the writes after it are not
            // tried.
            for (const auto &write : writes) {
                // Each kind of write has its own handler and there is no catch-all, so a kind
                // added to the variant does not compile until it is handled here.
                std::visit(
                    Overloaded{
                        [&](const W::UpsertSession &w) { upsertSession(w.session); },
                        [&](const W::AppendEvents &w) { appendEvents(w.events); },
                        [&](const W::UpsertTask &w) { upsertTask(w.task); },
                        [&](const W::AppendContextSample &w) { appendContextSample(w.sample); },
                        [&](const W::UpsertCompaction &w) { upsertCompaction(w.compaction); },
                        [&](const W::UpsertInstruction &w) { upsertInstruction(w.instruction); },
                        [&](const W::DeleteSessions &w) { deleteSessions(w.ids); },
                        [&](const W::PruneBefore &w) { pruneEvents(w.date); },
                        [&](const W::DeleteAllSessions &) { deleteAllSessions(); },
                    },
                    write.value);
            }
        });
    });
}

} // namespace morvane
