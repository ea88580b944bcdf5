#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <QFuture>

#include "core/claude/domain/ClaudeCompactSummary.hpp"
#include "core/claude/domain/ClaudeContextSnapshot.hpp"
#include "core/claude/domain/ClaudeEvent.hpp"
#include "core/claude/domain/ClaudeInstructionSource.hpp"
#include "core/claude/domain/ClaudeSession.hpp"
#include "core/claude/domain/ClaudeTask.hpp"
#include "core/claude/store/ClaudeStoreWrite.hpp"
#include "core/claude/store/ClipSessionLink.hpp"

namespace morvane {

// The session store as the sessions coordinator and the store writer see it: every
// operation runs on the store's own thread, one at a time, and hands back a future to be
// awaited on the main thread. A failed operation fails its future with
// Failure<ClaudeSessionStoreError> (wrapped by the worker thread as QUnhandledException;
// unwrapWorkerFailure gives the original), and leaves nothing of itself behind.
class ClaudeSessionStore {
public:
    virtual ~ClaudeSessionStore() = default;

    // Every readable session, latest lastActivityAt first.
    virtual QFuture<std::vector<ClaudeSession>> loadSessions() = 0;
    // The session's readable events, ascending sequence.
    virtual QFuture<std::vector<ClaudeEvent>> loadEvents(ClaudeSessionID id) = 0;
    virtual QFuture<std::vector<ClaudeTask>> loadTasks(ClaudeSessionID id) = 0;
    virtual QFuture<std::vector<ClaudeContextSnapshot>> loadContextSamples(ClaudeSessionID id) = 0;
    virtual QFuture<std::vector<ClaudeCompactSummary>> loadCompactions(ClaudeSessionID id) = 0;
    virtual QFuture<std::vector<ClaudeInstructionSource>> loadInstructions(ClaudeSessionID id) = 0;
    virtual QFuture<std::vector<ClipSessionLink>> loadClipLinks() = 0;
    // The largest sequence number of any stored event, also of those that no longer read
    // back; absent when the store holds no event.
    virtual QFuture<std::optional<std::int64_t>> largestSequence() = 0;

    virtual QFuture<void> upsertSession(ClaudeSession session) = 0;
    virtual QFuture<void> appendEvents(std::vector<ClaudeEvent> events) = 0;
    virtual QFuture<void> upsertTask(ClaudeTask task) = 0;
    virtual QFuture<void> appendContextSample(ClaudeContextSnapshot sample) = 0;
    virtual QFuture<void> upsertCompaction(ClaudeCompactSummary compaction) = 0;
    virtual QFuture<void> upsertInstruction(ClaudeInstructionSource instruction) = 0;
    virtual QFuture<void> deleteSessions(std::vector<ClaudeSessionID> ids) = 0;
    virtual QFuture<void> deleteAllSessions() = 0;
    virtual QFuture<void> pruneEvents(Date before) = 0;

    // Performs the writes in order as one whole: all of them are stored, or none.
    virtual QFuture<void> applyAll(std::vector<ClaudeStoreWrite> writes) = 0;

    // Performs the operation the write stands for.
    QFuture<void> apply(ClaudeStoreWrite write);
};

} // namespace morvane
