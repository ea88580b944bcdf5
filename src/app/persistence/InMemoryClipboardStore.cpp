/*
 * Keeps clips in a map by id and the collections in a list, with the same operations as the
 * persistent store. The methods are plain synchronous code without locks: the actor behind
 * InMemoryClipboardStore runs them one at a time on its thread. Loads hand out copies, so a
 * caller's changes reach the map only through a later write.
 */
#include "app/persistence/InMemoryClipboardStore.hpp"

#include <algorithm>

namespace morvane {

ClipLoad InMemoryClipboardContents::load(bool withTexts) const
{
    std::vector<ClipSummary> clips;
    clips.reserve(m_clips.size());
    for (const auto &[id, summary] : m_clips) {
        clips.push_back(summary);
    }
    // The map has no useful order of its own; clips created at 3, 9 and 5 come out as 9, 5, 3.
    std::stable_sort(clips.begin(), clips.end(), [](const ClipSummary &a, const ClipSummary &b) {
        return a.item.createdAt > b.item.createdAt;
    });
    if (!withTexts) {
        return ClipLoad::withoutTexts(std::move(clips), 0);
    }
    return {std::move(clips), {}, 0};
}

std::optional<ClipSummary> InMemoryClipboardContents::loadClip(const Uuid &id) const
{
    const auto found = m_clips.find(id);
    if (found == m_clips.end()) {
        return std::nullopt;
    }
    return found->second;
}

void InMemoryClipboardContents::upsert(const ClipSummary &summary)
{
    m_clips.insert_or_assign(summary.item.id, summary);
}

// Changes a known clip but never adds one: an unknown id is ignored, so a late change cannot bring
// back a deleted clip.
void InMemoryClipboardContents::updateDetails(const ClipSummary &summary)
{
    const auto found = m_clips.find(summary.item.id);
    if (found == m_clips.end()) {
        return;
    }
    ClipSummary changed = summary;
    // The stored texts move into the new value before it replaces the old one. A summary from
    // loadClips() comes without texts, and storing it as it is would wipe them.
    changed.item.rawText = std::move(found->second.item.rawText);
    changed.item.normalizedText = std::move(found->second.item.normalizedText);
    changed.searchText = std::move(found->second.searchText);
    found->second = std::move(changed);
}

void InMemoryClipboardContents::deleteClips(const std::vector<Uuid> &ids)
{
    // Erasing an id that is unknown or listed twice does nothing.
    for (const auto &id : ids) {
        m_clips.erase(id);
    }
}

void InMemoryClipboardContents::applyAll(const std::vector<StoreWrite> &writes)
{
    // Order matters: an upsert followed by a delete of the same id leaves no clip, the reverse
    // leaves one.
    for (const auto &write : writes) {
        if (const auto *upsertWrite = write.as<StoreWrite::Upsert>()) {
            if (upsertWrite->detailsOnly) {
                updateDetails(upsertWrite->summary);
            } else {
                upsert(upsertWrite->summary);
            }
        } else if (const auto *deletion = write.as<StoreWrite::Delete>()) {
            deleteClips(deletion->ids);
        } else if (const auto *replace = write.as<StoreWrite::ReplaceCollections>()) {
            replaceCollections(replace->collections);
        } else {
            deleteAllClips();
        }
    }
}

InMemoryClipboardStore::InMemoryClipboardStore()
    : ActorClipboardStore(std::make_unique<InMemoryClipboardContents>())
{
}

} // namespace morvane
