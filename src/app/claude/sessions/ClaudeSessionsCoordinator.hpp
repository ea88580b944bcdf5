#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <qcoro/qcorotask.h>

#include "app/claude/store/ClaudeSessionStore.hpp"
#include "app/claude/store/ClaudeStoreWriter.hpp"
#include "core/claude/ingest/ClaudeRawEvent.hpp"
#include "core/claude/privacy/ClaudeIngestPolicy.hpp"
#include "core/claude/privacy/ClaudeProjectPaths.hpp"
#include "core/claude/reduce/ClaudeSessionReducer.hpp"
#include "core/claude/reduce/ClaudeSessionState.hpp"
#include "platform/claude/ingest/ClaudeEventSource.hpp"

namespace morvane {

class ClaudeSessionsModel;
class ClaudeSummaryEngine;
class SettingsStore;

// Runs the session monitor from intake to the sessions model: restores the stored
// sessions, drains the bridge's spool, then ingests every batch of the event source —
// the program's own generation runs dropped, decoded, filtered by the ingest policy,
// stored through the writer, folded onto one state per session and published, each
// changed session offered to the summary engine, whose summaries go to the sessions
// model. Main thread only.
class ClaudeSessionsCoordinator : public QObject {
    Q_OBJECT

public:
    using Now = std::function<Date()>;

    ClaudeSessionsCoordinator(
        ClaudeSessionsModel &model, std::shared_ptr<ClaudeSessionStore> store,
        ClaudeIngestPolicy policy, std::shared_ptr<ClaudeSummaryEngine> summaries,
        Now clock = [] { return Clock::now(); }, QObject *parent = nullptr);
    // Leaves the batches not yet stored in the spool folder for the next start.
    ~ClaudeSessionsCoordinator() override;

    // Envelopes whose working folder lies in this folder come from the program's own runs
    // of the claude tool and are dropped; by default the generator's generation folder.
    void setGenerationFolder(std::filesystem::path folder);

    // Told of every failed store write and of an event source that would not start.
    void setOnStoreError(std::function<void(std::exception_ptr)> onError);
    // Told when the store takes writes again after a failure.
    void setOnStoreRecovered(std::function<void()> onRecovered);

    // The policy for the batches from now on.
    void setPolicy(ClaudeIngestPolicy policy);
    const ClaudeIngestPolicy &policy() const { return m_policy; }
    // Keeps the policy equal to the settings' privacy mode, retention window and excluded
    // projects, changes applying from the next batch.
    void followSettings(SettingsStore &settings);
    static ClaudeIngestPolicy policyFrom(const SettingsStore &settings);

    // Restores the stored sessions, prunes what the retention window no longer keeps,
    // drains the spool, starts the source and, once it listens, drains what was spooled
    // meanwhile before the first delivered batch.
    QCoro::Task<> start(ClaudeEventSource &source, std::filesystem::path spoolDirectory);

    // One batch that came over the socket: drop generation runs, decode, count, learn
    // project paths, filter, store, fold onto each touched session, publish. Until its
    // writes are in the store the batch stays in the spool folder: in the claims the
    // listener kept its lines in (`keptIn`), else in one written here (in memory when that
    // cannot be written), so that a program ended at any moment finds it again.
    void ingest(std::vector<ClaudeRawEvent> raw);
    // Every spool file of the folder, oldest first, one batch each; each file is claimed
    // from the bridge under its lock and deleted once its batch's writes are in the store.
    // Only a folder and files this user owns are read.
    void drainSpool(const std::filesystem::path &folder);

    // Asks the store to forget events older than the retention window (nothing for
    // "forever"). Done at start and then once a day.
    void applyRetention();

    // Writes what is still waiting, blocking up to `timeout`; returns how many writes
    // could not be made (those are also reported through the error callback's owner). The
    // batches those writes came from stay in the spool folder for the next start.
    std::size_t flushBeforeQuitting(std::chrono::milliseconds timeout);

    // The claims in the spool folder whose batches are not in the store yet, oldest first.
    std::vector<std::filesystem::path> unstoredClaims() const;
    // Batches not in the store yet (kept as claims or in memory).
    std::size_t unstoredBatchCount() const { return m_unstored.size(); }

    ClaudeStoreWriter &writer() { return *m_writer; }
    std::int64_t nextSequence() const { return m_nextSequence; }
    std::int64_t droppedByPolicy() const { return m_droppedByPolicy; }
    const std::map<std::string, std::int64_t> &unknownHookCounts() const
    {
        return m_unknownHookCounts;
    }
    const ClaudeProjectPaths::Map &projectPaths() const { return m_projectPaths.paths(); }
    ClaudeSummaryEngine &summaries() { return *m_summaries; }
    bool isPumping() const { return m_pumping; }

    // A rebuilt session completed with what only its stored record knows; a value the
    // rebuilt session has is never replaced.
    static ClaudeSession merging(const ClaudeSession &stored, ClaudeSession rebuilt);

private:
    // A batch whose writes are not all in the store yet: once the writer's committed count
    // reaches `mark`, its claim is released.
    struct Unstored {
        std::uint64_t mark = 0;
        std::vector<std::filesystem::path> claims;
        // Kept only when no claim could be written.
        std::vector<ClaudeRawEvent> raw;
        // The line each event handed to the store came from, by the event's number, so that
        // only the lines of events the store refuses are set aside.
        std::map<std::int64_t, ClaudeRawEvent> lines;
    };

    void admit(std::vector<ClaudeRawEvent> raw, std::optional<std::filesystem::path> claim);
    // Decodes, filters and stores the batch, and folds it onto its sessions; returns the
    // line of every event handed to the store, by the event's number.
    std::map<std::int64_t, ClaudeRawEvent> process(std::vector<ClaudeRawEvent> raw);
    void releaseStored();
    // Events the store refused for good: their lines, and only theirs, are set aside in the
    // spool folder, while the claims of their batches go once the rest is stored, as usual;
    // the user is told.
    void setAsideRefused(const std::vector<ClaudeStoreWrite> &refused, std::exception_ptr rejection);
    QCoro::Task<> loadFromStore();
    static QCoro::Task<> pump(QPointer<ClaudeSessionsCoordinator> self);
    void reduce(const std::vector<std::pair<ClaudeSessionID, std::vector<ClaudeEvent>>> &touched);
    ClaudeSessionFold &foldOf(const ClaudeSessionID &id);
    void persist(const ClaudeSessionState &state);

    ClaudeSessionsModel &m_model;
    std::shared_ptr<ClaudeSessionStore> m_store;
    std::unique_ptr<ClaudeStoreWriter> m_writer;
    ClaudeIngestPolicy m_policy;
    std::shared_ptr<ClaudeSummaryEngine> m_summaries;
    std::optional<std::string> m_generationFolder;
    Now m_clock;
    QTimer m_retentionTimer;

    std::filesystem::path m_spoolFolder;
    std::deque<Unstored> m_unstored;
    std::function<void()> m_onRecovered;

    // The source's batches, read by `pump`; ended when this object goes, so that the pump
    // returns then.
    ClaudeEventStream m_events;
    bool m_pumping = false;
    std::int64_t m_nextSequence = 0;
    // Every event of every known session in this run, folded into its state: the stored
    // ones loaded at start, then each kept event.
    std::unordered_map<ClaudeSessionID, ClaudeSessionFold> m_folds;
    // The records restored at start; every rebuild is completed from them.
    std::unordered_map<ClaudeSessionID, ClaudeSession> m_storedSessions;
    ClaudeProjectPaths m_projectPaths;
    std::int64_t m_droppedByPolicy = 0;
    std::map<std::string, std::int64_t> m_unknownHookCounts;
};

} // namespace morvane
