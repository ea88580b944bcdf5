#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/clipboard/ClipboardItem.hpp"
#include "core/shared/Date.hpp"
#include "core/shared/Uuid.hpp"

namespace morvane {

// The earliest representable instant, the date of a record that was never filled.
inline constexpr Date distantPast = Date::min();

// The persistent record of one clip: the item's fields, the three derived texts and the
// line count, stored as they are and given back unchanged.
struct StoredClip {
    Uuid identifier = Uuid::generate();
    std::string rawText;
    std::string normalizedText;
    std::string formatRawValue = "plainText";
    bool formatWasOverridden = false;
    std::optional<std::string> sourceApplicationName;
    std::optional<std::string> sourceBundleIdentifier;
    Date createdAt = distantPast;
    Date updatedAt = distantPast;
    std::string contentHash;
    bool isFavorite = false;
    std::optional<Uuid> collectionID;
    bool isSensitive = false;
    std::optional<Date> expiresAt;
    std::string title;
    std::string preview;
    std::string searchText;
    std::int64_t lineCount = 0;

    StoredClip() = default;
    explicit StoredClip(const ClipSummary &summary) { apply(summary); }

    // Overwrites all eighteen properties from the summary, identifier included.
    void apply(const ClipSummary &summary);
    // The summary rebuilt field by field; a format name no format has reads as plain text.
    ClipSummary summary() const &;
    ClipSummary summary() &&;
};

// What loading the stored clips gives: the clips that could be read, latest createdAt
// first, and how many records were left out because they could not be read (they stay
// in the store untouched).
struct ClipLoad {
    std::vector<ClipSummary> clips;
    // For clips loaded without their texts: each one's search text folded for the search
    // index (SearchFolding::fold), in the clips' order, so that the library never holds it
    // twice. Empty when the clips carry their texts.
    std::vector<std::string> foldedSearchTexts;
    std::size_t unreadableCount = 0;

    // The clips without their texts, with their search texts folded.
    static ClipLoad withoutTexts(std::vector<ClipSummary> clips, std::size_t unreadableCount);

    bool operator==(const ClipLoad &) const = default;
};

} // namespace morvane
