#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/codable/JsonFwd.hpp"
#include "core/parsing/ContentFormat.hpp"
#include "core/shared/Date.hpp"
#include "core/shared/Uuid.hpp"

namespace morvane {

// One clip of the library. Keys of its JSON form are the field names, in field order;
// the four optionals are left out when absent.
struct ClipboardItem {
    Uuid id;
    std::string rawText;
    std::string normalizedText;
    ContentFormat detectedFormat = ContentFormat::plainText;
    std::optional<std::string> sourceApplicationName;
    std::optional<std::string> sourceBundleIdentifier;
    Date createdAt;
    Date updatedAt;
    std::string contentHash;
    bool isFavorite = false;
    std::optional<Uuid> collectionID;
    bool formatWasOverridden = false;
    bool isSensitive = false;
    std::optional<Date> expiresAt;

    // The content hash: lowercase hexadecimal SHA-256 of the text's UTF-8 bytes.
    static std::string hash(std::string_view text);
    // Lines of the raw text: 0 for an empty text, else one more than its line breaks,
    // where CR LF, a lone CR and a lone LF each count as one break.
    std::size_t lineCount() const;
    static std::size_t lineCount(std::string_view text);

    Json toJson() const;
    // Strict: every required key present with a value of the right kind, the format one
    // of the nine names, UUIDs and dates valid; unknown keys are ignored.
    static ClipboardItem fromJson(const Json &json);

    bool operator==(const ClipboardItem &) const = default;
};

// A clip with its derived title, preview, search text and line count, computed by their
// producers and kept unchanged. The library keeps its clips in memory without the two full
// texts (`withoutTexts`), which the store gives on demand, and without the search text,
// whose folded form only its search index keeps.
struct ClipSummary {
    ClipboardItem item;
    std::string title;
    std::string preview;
    // Empty in a clip kept without its texts.
    std::string searchText;
    // Lines of the raw text, as ClipboardItem::lineCount counts them.
    std::size_t lineCount = 0;

    const Uuid &id() const { return item.id; }

    // The same clip with empty raw, cleaned and search texts.
    ClipSummary withoutTexts() const &;
    ClipSummary withoutTexts() &&;
    // False only for a clip whose texts were left out: its lines say it has some text.
    bool holdsTexts() const { return lineCount == 0 || !item.rawText.empty(); }

    bool operator==(const ClipSummary &) const = default;
};

} // namespace morvane
