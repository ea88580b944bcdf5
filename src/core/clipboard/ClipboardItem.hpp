#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/codable/Codable.hpp"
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

// A clip with its derived title, preview and search text, computed by their producers
// and kept unchanged.
struct ClipSummary {
    ClipboardItem item;
    std::string title;
    std::string preview;
    std::string searchText;

    const Uuid &id() const { return item.id; }

    bool operator==(const ClipSummary &) const = default;
};

} // namespace morvane
