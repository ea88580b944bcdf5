/*
 * Implements each store operation by packing its arguments into a lambda and handing that to the
 * actor, whose future goes straight back to the caller. The lambdas capture no `this` and reach
 * the store only through the reference the actor passes them. Store needs no common base class,
 * just methods with the names called here.
 */
#pragma once

#include <memory>
#include <utility>

#include "app/claude/store/ClaudeSessionStore.hpp"
#include "app/shared/Actor.hpp"

namespace morvane {

// A ClaudeSessionStore over a synchronous store object that lives on its own worker
// thread: each operation is queued there and runs whole before the next one starts.
template <typename Store> class ActorClaudeSessionStore : public ClaudeSessionStore {
public:
    // Ownership of the store moves into the actor, and this class keeps no pointer of its own to
    // it.
    explicit ActorClaudeSessionStore(std::unique_ptr<Store> store) : m_actor(std::move(store)) {}

    QFuture<std::vector<ClaudeSession>> loadSessions() override
    {
        return m_actor.run([](Store &store) { return store.loadSessions(); });
    }
    QFuture<std::vector<ClaudeEvent>> loadEvents(ClaudeSessionID id) override
    {
        // The id is moved into the lambda because the parameter is gone once this method returns,
        // while the lambda may still be waiting in the queue; a capture by reference would dangle.
        return m_actor.run([id = std::move(id)](Store &store) { return store.loadEvents(id); });
    }
    QFuture<std::vector<ClaudeTask>> loadTasks(ClaudeSessionID id) override
    {
        return m_actor.run([id = std::move(id)](Store &store) { return store.loadTasks(id); });
    }
    QFuture<std::vector<ClaudeContextSnapshot>> loadContextSamples(ClaudeSessionID id) override
    {
        return m_actor.run(
            [id = std::move(id)](Store &store) { return store.loadContextSamples(id); });
    }
    QFuture<std::vector<ClaudeCompactSummary>> loadCompactions(ClaudeSessionID id) override
    {
        return m_actor.run(
            [id = std::move(id)](Store &store) { return store.loadCompactions(id); });
    }
    QFuture<std::vector<ClaudeInstructionSource>> loadInstructions(ClaudeSessionID id) override
    {
        return m_actor.run(
            [id = std::move(id)](Store &store) { return store.loadInstructions(id); });
    }
    QFuture<std::vector<ClipSessionLink>> loadClipLinks() override
    {
        return m_actor.run([](Store &store) { return store.loadClipLinks(); });
    }

    QFuture<std::optional<std::int64_t>> largestSequence() override
    {
        // Queued behind earlier calls, so events appended through this object before it are
        // already counted.
        return m_actor.run([](Store &store) { return store.largestSequence(); });
    }

    QFuture<void> upsertSession(ClaudeSession session) override
    {
        // The lambda is not mutable, so its captured session is const and the store's method must
        // accept a const argument. The same holds for the other captured arguments.
        return m_actor.run(
            [session = std::move(session)](Store &store) { store.upsertSession(session); });
    }
    QFuture<void> appendEvents(std::vector<ClaudeEvent> events) override
    {
        return m_actor.run(
            [events = std::move(events)](Store &store) { store.appendEvents(events); });
    }
    QFuture<void> upsertTask(ClaudeTask task) override
    {
        return m_actor.run([task = std::move(task)](Store &store) { store.upsertTask(task); });
    }
    QFuture<void> appendContextSample(ClaudeContextSnapshot sample) override
    {
        return m_actor.run(
            [sample = std::move(sample)](Store &store) { store.appendContextSample(sample); });
    }
    QFuture<void> upsertCompaction(ClaudeCompactSummary compaction) override
    {
        return m_actor.run([compaction = std::move(compaction)](Store &store) {
            store.upsertCompaction(compaction);
        });
    }
    QFuture<void> upsertInstruction(ClaudeInstructionSource instruction) override
    {
        return m_actor.run([instruction = std::move(instruction)](Store &store) {
            store.upsertInstruction(instruction);
        });
    }
    QFuture<void> deleteSessions(std::vector<ClaudeSessionID> ids) override
    {
        // Takes its turn in the queue: writes queued earlier are made before the deletion, and a
        // session upserted later is stored again.
        return m_actor.run([ids = std::move(ids)](Store &store) { store.deleteSessions(ids); });
    }
    QFuture<void> deleteAllSessions() override
    {
        return m_actor.run([](Store &store) { store.deleteAllSessions(); });
    }
    QFuture<void> pruneEvents(Date before) override
    {
        return m_actor.run([before](Store &store) { store.pruneEvents(before); });
    }

    QFuture<void> applyAll(std::vector<ClaudeStoreWrite> writes) override
    {
        // The whole list travels as one queued operation, so nothing else can run between its
        // writes, as it could between separate apply calls. Storing all or none is left to the
        // store's own applyAll.
        return m_actor.run([writes = std::move(writes)](Store &store) { store.applyAll(writes); });
    }

    // Waits until every queued operation has run (for quitting and tests).
    void waitForIdle() { m_actor.waitForIdle(); }

private:
    // Owns the store, and every operation goes through it, which is what keeps them one at a time.
    Actor<Store> m_actor;
};

} // namespace morvane
