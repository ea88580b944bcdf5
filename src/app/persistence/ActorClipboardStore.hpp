/*
 * Gives a synchronous store the asynchronous ClipboardStore interface. Each override packs its
 * arguments into a closure and hands it to the actor, which passes in the store when the closure's
 * turn comes and returns a future for the result. Store therefore needs methods of the same names,
 * and an exception from one reaches the caller through the future.
 */
#pragma once

#include <memory>
#include <utility>

#include "app/persistence/ClipboardStore.hpp"
#include "app/shared/Actor.hpp"

namespace morvane {

// A ClipboardStore over a synchronous store object that lives on its own worker
// thread: each operation is queued there and runs whole before the next one starts.
template <typename Store> class ActorClipboardStore : public ClipboardStore {
public:
    // Takes sole ownership: after this the store is to be reached through the actor only, which is
    // what keeps its calls from overlapping.
    explicit ActorClipboardStore(std::unique_ptr<Store> store) : m_actor(std::move(store)) {}

    QFuture<ClipLoad> loadClips() override
    {
        return m_actor.run([](Store &store) { return store.loadClips(); });
    }
    QFuture<ClipLoad> loadWholeClips() override
    {
        return m_actor.run([](Store &store) { return store.loadWholeClips(); });
    }
    QFuture<std::optional<ClipSummary>> loadClip(Uuid id) override
    {
        // The id is captured by value because the closure may run after this call has returned.
        return m_actor.run([id](Store &store) { return store.loadClip(id); });
    }
    QFuture<CollectionLoad> loadCollections() override
    {
        return m_actor.run([](Store &store) { return store.loadCollections(); });
    }
    QFuture<void> upsert(ClipSummary summary) override
    {
        // The closure owns the summary until the store has read it, so the caller may change or
        // destroy its own copy at once.
        return m_actor.run([summary = std::move(summary)](Store &store) { store.upsert(summary); });
    }
    QFuture<void> updateDetails(ClipSummary summary) override
    {
        return m_actor.run(
            [summary = std::move(summary)](Store &store) { store.updateDetails(summary); });
    }
    QFuture<void> deleteClips(std::vector<Uuid> ids) override
    {
        return m_actor.run([ids = std::move(ids)](Store &store) { store.deleteClips(ids); });
    }
    QFuture<void> deleteAllClips() override
    {
        return m_actor.run([](Store &store) { store.deleteAllClips(); });
    }
    QFuture<void> replaceCollections(std::vector<ClipCollection> collections) override
    {
        return m_actor.run([collections = std::move(collections)](Store &store) {
            store.replaceCollections(collections);
        });
    }

    QFuture<void> applyAll(std::vector<StoreWrite> writes) override
    {
        // The whole list is one queued operation, so no other operation of this store can run
        // between two of its writes.
        return m_actor.run([writes = std::move(writes)](Store &store) { store.applyAll(writes); });
    }

    // Waits until every queued operation has run (for quitting and tests).
    void waitForIdle() { m_actor.waitForIdle(); }

private:
    Actor<Store> m_actor;
};

} // namespace morvane
