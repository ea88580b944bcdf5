#pragma once

// A session store whose answers the test gives: writes as ScriptedWrites records them,
// loads from the lists the test fills.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <QFuture>
#include <QPromise>

#include "app/claude/store/ClaudeSessionStore.hpp"
#include "app/support/ScriptedWrites.hpp"
#include "core/claude/store/ClaudeSessionStoreError.hpp"
#include "core/shared/Error.hpp"

namespace morvane::test {

class ScriptedClaudeStore : public ClaudeSessionStore, public ScriptedWrites<ClaudeStoreWrite> {
public:
    ScriptedClaudeStore()
        : ScriptedWrites([this](const std::string &cause) {
              return std::make_exception_ptr(Failure(
                  refusesForGood ? ClaudeSessionStoreError::lastingRefusal("save events", cause)
                                 : ClaudeSessionStoreError::operationFailed("save events", cause)));
          })
    {
    }

    // Whether the failures `failure` gives are refusals that trying again cannot change.
    bool refusesForGood = false;

    std::vector<ClaudeSession> sessions;
    std::map<std::string, std::vector<ClaudeEvent>> events;
    // When set, loading sessions fails with this cause.
    std::optional<std::string> loadFailure;
    // Sessions whose events fail to load.
    std::set<std::string> unreadableEvents;
    // What the store answers for the largest stored sequence number.
    std::optional<std::int64_t> largest;

    QFuture<std::vector<ClaudeSession>> loadSessions() override
    {
        if (loadFailure) {
            return failed<std::vector<ClaudeSession>>(ClaudeSessionStoreOperation::loadSessions,
                                                      *loadFailure);
        }
        return QtFuture::makeReadyFuture(sessions);
    }
    QFuture<std::vector<ClaudeEvent>> loadEvents(ClaudeSessionID id) override
    {
        if (unreadableEvents.contains(id.rawValue)) {
            return failed<std::vector<ClaudeEvent>>(ClaudeSessionStoreOperation::loadEvents,
                                                    "unreadable");
        }
        return QtFuture::makeReadyFuture(events[id.rawValue]);
    }
    QFuture<std::optional<std::int64_t>> largestSequence() override
    {
        return QtFuture::makeReadyFuture(largest);
    }
    QFuture<std::vector<ClaudeTask>> loadTasks(ClaudeSessionID) override
    {
        return QtFuture::makeReadyFuture(std::vector<ClaudeTask>{});
    }
    QFuture<std::vector<ClaudeContextSnapshot>> loadContextSamples(ClaudeSessionID) override
    {
        return QtFuture::makeReadyFuture(std::vector<ClaudeContextSnapshot>{});
    }
    QFuture<std::vector<ClaudeCompactSummary>> loadCompactions(ClaudeSessionID) override
    {
        return QtFuture::makeReadyFuture(std::vector<ClaudeCompactSummary>{});
    }
    QFuture<std::vector<ClaudeInstructionSource>> loadInstructions(ClaudeSessionID) override
    {
        return QtFuture::makeReadyFuture(std::vector<ClaudeInstructionSource>{});
    }
    QFuture<std::vector<ClipSessionLink>> loadClipLinks() override
    {
        return QtFuture::makeReadyFuture(std::vector<ClipSessionLink>{});
    }

    QFuture<void> upsertSession(ClaudeSession s) override
    {
        return record(ClaudeStoreWrite::upsertSession(std::move(s)));
    }
    QFuture<void> appendEvents(std::vector<ClaudeEvent> e) override
    {
        return record(ClaudeStoreWrite::appendEvents(std::move(e)));
    }
    QFuture<void> upsertTask(ClaudeTask t) override
    {
        return record(ClaudeStoreWrite::upsertTask(std::move(t)));
    }
    QFuture<void> appendContextSample(ClaudeContextSnapshot s) override
    {
        return record(ClaudeStoreWrite::appendContextSample(std::move(s)));
    }
    QFuture<void> upsertCompaction(ClaudeCompactSummary c) override
    {
        return record(ClaudeStoreWrite::upsertCompaction(std::move(c)));
    }
    QFuture<void> upsertInstruction(ClaudeInstructionSource i) override
    {
        return record(ClaudeStoreWrite::upsertInstruction(std::move(i)));
    }
    QFuture<void> deleteSessions(std::vector<ClaudeSessionID> ids) override
    {
        return record(ClaudeStoreWrite::deleteSessions(std::move(ids)));
    }
    QFuture<void> deleteAllSessions() override
    {
        return record(ClaudeStoreWrite::deleteAllSessions());
    }
    QFuture<void> pruneEvents(Date before) override
    {
        return record(ClaudeStoreWrite::pruneBefore(before));
    }
    QFuture<void> applyAll(std::vector<ClaudeStoreWrite> writes) override
    {
        return recordAll(std::move(writes));
    }

private:
    template <typename T> static QFuture<T> failed(const char *operation, const std::string &cause)
    {
        QPromise<T> promise;
        promise.start();
        promise.setException(std::make_exception_ptr(
            Failure(ClaudeSessionStoreError::operationFailed(operation, cause))));
        promise.finish();
        return promise.future();
    }
};

} // namespace morvane::test
