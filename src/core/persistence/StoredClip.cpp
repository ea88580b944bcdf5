/*
 * Converts between a clip summary and its flat stored record, and prepares loaded clips for a
 * library that holds them without their texts. Writing and rebuilding mirror each other field by
 * field, so a new field has to be added to both or it is lost on the way.
 */
#include "core/persistence/StoredClip.hpp"

#include <utility>

#include "core/search/SearchFolding.hpp"

namespace morvane {

void StoredClip::apply(const ClipSummary &summary)
{
    const auto &item = summary.item;
    identifier = item.id;
    rawText = item.rawText;
    normalizedText = item.normalizedText;
    // Stored by name; rebuilding looks the name up again.
    formatRawValue = std::string(rawValue(item.detectedFormat));
    formatWasOverridden = item.formatWasOverridden;
    sourceApplicationName = item.sourceApplicationName;
    sourceBundleIdentifier = item.sourceBundleIdentifier;
    createdAt = item.createdAt;
    updatedAt = item.updatedAt;
    contentHash = item.contentHash;
    isFavorite = item.isFavorite;
    collectionID = item.collectionID;
    isSensitive = item.isSensitive;
    expiresAt = item.expiresAt;
    title = summary.title;
    preview = summary.preview;
    searchText = summary.searchText;
    lineCount = static_cast<std::int64_t>(summary.lineCount);
}

namespace {

// Shared by both overloads: `Self` is the record as an lvalue or an rvalue, whose
// texts are then copied or moved.
template <typename Self> ClipSummary rebuild(Self &&self)
{
    // Each forward moves at most the one member it names, so the record's other members can still
    // be read afterwards. No member may be read twice here, as an rvalue's text is gone after the
    // first read.
    ClipSummary summary;
    auto &item = summary.item;
    item.id = self.identifier;
    item.rawText = std::forward<Self>(self).rawText;
    item.normalizedText = std::forward<Self>(self).normalizedText;
    item.detectedFormat =
        fromRawValue<ContentFormat>(self.formatRawValue).value_or(ContentFormat::plainText);
    item.sourceApplicationName = std::forward<Self>(self).sourceApplicationName;
    item.sourceBundleIdentifier = std::forward<Self>(self).sourceBundleIdentifier;
    item.createdAt = self.createdAt;
    item.updatedAt = self.updatedAt;
    item.contentHash = std::forward<Self>(self).contentHash;
    item.isFavorite = self.isFavorite;
    item.collectionID = self.collectionID;
    item.formatWasOverridden = self.formatWasOverridden;
    item.isSensitive = self.isSensitive;
    item.expiresAt = self.expiresAt;
    summary.title = std::forward<Self>(self).title;
    summary.preview = std::forward<Self>(self).preview;
    summary.searchText = std::forward<Self>(self).searchText;
    // A negative count becomes 0; cast directly, -1 would turn into the largest std::size_t.
    summary.lineCount = self.lineCount > 0 ? static_cast<std::size_t>(self.lineCount) : 0;
    return summary;
}

} // namespace

ClipSummary StoredClip::summary() const &
{
    return rebuild(*this);
}

ClipSummary StoredClip::summary() &&
{
    // Leaves the record's strings moved from, so it suits a record that is about to be dropped.
    return rebuild(std::move(*this));
}

ClipLoad ClipLoad::withoutTexts(std::vector<ClipSummary> clips, std::size_t unreadableCount)
{
    ClipLoad load;
    load.unreadableCount = unreadableCount;
    load.foldedSearchTexts.reserve(clips.size());
    for (auto &clip : clips) {
        // Folding has to come before the next line, which moves the clip away. One push per clip
        // keeps entry i of the folded texts matched to clip i.
        load.foldedSearchTexts.push_back(SearchFolding::fold(clip.searchText));
        clip = std::move(clip).withoutTexts();
    }
    load.clips = std::move(clips);
    return load;
}

} // namespace morvane
