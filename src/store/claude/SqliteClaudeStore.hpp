#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "core/claude/domain/ClaudeCompactSummary.hpp"
#include "core/claude/domain/ClaudeContextSnapshot.hpp"
#include "core/claude/domain/ClaudeEvent.hpp"
#include "core/claude/domain/ClaudeInstructionSource.hpp"
#include "core/claude/domain/ClaudeSession.hpp"
#include "core/claude/domain/ClaudeTask.hpp"
#include "core/claude/store/ClaudeSessionStoreError.hpp"
#include "core/claude/store/ClaudeStoreWrite.hpp"
#include "core/claude/store/ClipSessionLink.hpp"

namespace morvane {

class SqliteDatabase;

// The session monitor's persistent store: one SQLite file (`Morvane.sessions.store` in
// the support folder) holding sessions, their events and their details. A plain
// synchronous object, used from one worker thread (the store's actor). Every write runs
// in one transaction and is rolled back whole when any step fails. Every failure is
// thrown as Failure<ClaudeSessionStoreError>. A stored record that cannot be read back
// is left out of a load, counted, and left in the file untouched.
class SqliteClaudeStore {
public:
    static constexpr int schemaVersion = 1;
    static constexpr const char *fileName = "Morvane.sessions.store";
    // The most identifiers one statement binds; longer lists are split, as SQLite
    // refuses a statement with more bound parameters than its limit.
    static constexpr std::size_t idsPerStatement = 500;

    // Opens (creating when missing) the store at `path`; an empty path keeps it in
    // memory only. Throws Failure<ClaudeSessionStoreError> (containerUnavailable).
    explicit SqliteClaudeStore(const std::filesystem::path &path);
    ~SqliteClaudeStore();
    SqliteClaudeStore(const SqliteClaudeStore &) = delete;
    SqliteClaudeStore &operator=(const SqliteClaudeStore &) = delete;

    // Every readable session, latest lastActivityAt first.
    std::vector<ClaudeSession> loadSessions();
    // The session's readable events, ascending sequence.
    std::vector<ClaudeEvent> loadEvents(const ClaudeSessionID &id);
    std::vector<ClaudeTask> loadTasks(const ClaudeSessionID &id);
    std::vector<ClaudeContextSnapshot> loadContextSamples(const ClaudeSessionID &id);
    std::vector<ClaudeCompactSummary> loadCompactions(const ClaudeSessionID &id);
    std::vector<ClaudeInstructionSource> loadInstructions(const ClaudeSessionID &id);
    std::vector<ClipSessionLink> loadClipLinks();
    // The largest sequence number of any stored event, readable or not; absent when none.
    std::optional<std::int64_t> largestSequence();

    // Replaces the stored session of the same identifier, or adds it.
    void upsertSession(const ClaudeSession &session);
    // Stores the events in order, one record per dedupe key: an event whose key is held
    // already replaces that record but keeps its sequence number, so that the stored
    // order stays the order in which the events were first seen.
    void appendEvents(const std::vector<ClaudeEvent> &events);
    // One task per session and task identifier.
    void upsertTask(const ClaudeTask &task);
    // One sample per sample identifier.
    void appendContextSample(const ClaudeContextSnapshot &sample);
    // A compaction stored again only updates its discovered tools.
    void upsertCompaction(const ClaudeCompactSummary &compaction);
    // An instruction file stored again changes nothing.
    void upsertInstruction(const ClaudeInstructionSource &instruction);
    // Everything stored for those sessions; an empty list does nothing.
    void deleteSessions(const std::vector<ClaudeSessionID> &ids);
    void deleteAllSessions();
    // The events that occurred strictly before `date`.
    void pruneEvents(Date date);
    // Each write as the operation of the same name, all in one transaction: stored whole or
    // not at all (the failure of the first write that failed is thrown).
    void applyAll(const std::vector<ClaudeStoreWrite> &writes);

    // How many stored records the loads have left out as unreadable since opening.
    std::int64_t skippedRecordCount() const { return m_skippedRecords; }

private:
    void createSchema();

    std::unique_ptr<SqliteDatabase> m_database;
    std::int64_t m_skippedRecords = 0;
};

} // namespace morvane
