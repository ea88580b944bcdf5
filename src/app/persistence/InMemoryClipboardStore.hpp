#pragma once

#include <optional>
#include <unordered_map>
#include <vector>

#include "app/persistence/ActorClipboardStore.hpp"

namespace morvane {

// What the in-memory store holds, changed only by its operations on the store's thread.
class InMemoryClipboardContents {
public:
    ClipLoad loadClips() const { return load(false); }
    ClipLoad loadWholeClips() const { return load(true); }
    std::optional<ClipSummary> loadClip(const Uuid &id) const;
    CollectionLoad loadCollections() const { return {m_collections, 0}; }
    void upsert(const ClipSummary &summary);
    void updateDetails(const ClipSummary &summary);
    void deleteClips(const std::vector<Uuid> &ids);
    void deleteAllClips() { m_clips.clear(); }
    void replaceCollections(const std::vector<ClipCollection> &collections)
    {
        m_collections = collections;
    }
    void applyAll(const std::vector<StoreWrite> &writes);

private:
    ClipLoad load(bool withTexts) const;

    std::unordered_map<Uuid, ClipSummary> m_clips;
    std::vector<ClipCollection> m_collections;
};

// The clip store kept in memory, used when the persistent store cannot be opened: the
// library works for the rest of the run, and nothing of it survives quitting. Never fails.
class InMemoryClipboardStore final : public ActorClipboardStore<InMemoryClipboardContents> {
public:
    InMemoryClipboardStore();
};

} // namespace morvane
