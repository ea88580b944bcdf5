/*
 * Holds the clip's JSON form, its line counting and the making of lean clips. Writing and reading
 * name the same fourteen keys, so a field added to one side must be added to the other, and to the
 * copying form of withoutTexts as well. A lean clip keeps everything a list needs, including the
 * hash and the line count, while its three long texts are empty.
 */
#include "core/clipboard/ClipboardItem.hpp"

#include "core/codable/Codable.hpp"
#include "core/shared/ContentHash.hpp"

namespace morvane {

std::string ClipboardItem::hash(std::string_view text)
{
    return morvane::contentHash(text);
}

std::size_t ClipboardItem::lineCount() const
{
    return lineCount(rawText);
}

std::size_t ClipboardItem::lineCount(std::string_view text)
{
    if (text.empty()) {
        return 0;
    }
    // Counting starts at one because text without a break is still one line, and a trailing break
    // opens another. For example "a\r\nb\n" has two breaks and gives 3.
    std::size_t lines = 1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++lines;
        } else if (text[i] == '\r') {
            ++lines;
            if (i + 1 < text.size() && text[i + 1] == '\n') {
                ++i; // CR LF is one break
            }
        }
    }
    return lines;
}

Json ClipboardItem::toJson() const
{
    Json json = Json::object();
    codable::put(json, "id", id);
    codable::put(json, "rawText", rawText);
    codable::put(json, "normalizedText", normalizedText);
    codable::put(json, "detectedFormat", detectedFormat);
    // An absent optional writes no key at all, and fromJson reads a missing key back as absent, so
    // the round trip keeps the difference between absent and empty text.
    codable::putOptional(json, "sourceApplicationName", sourceApplicationName);
    codable::putOptional(json, "sourceBundleIdentifier", sourceBundleIdentifier);
    codable::put(json, "createdAt", createdAt);
    codable::put(json, "updatedAt", updatedAt);
    codable::put(json, "contentHash", contentHash);
    codable::put(json, "isFavorite", isFavorite);
    codable::putOptional(json, "collectionID", collectionID);
    codable::put(json, "formatWasOverridden", formatWasOverridden);
    codable::put(json, "isSensitive", isSensitive);
    codable::putOptional(json, "expiresAt", expiresAt);
    return json;
}

ClipboardItem ClipboardItem::fromJson(const Json &json)
{
    ClipboardItem item;
    item.id = codable::required<Uuid>(json, "id");
    item.rawText = codable::required<std::string>(json, "rawText");
    item.normalizedText = codable::required<std::string>(json, "normalizedText");
    item.detectedFormat = codable::required<ContentFormat>(json, "detectedFormat");
    item.sourceApplicationName = codable::optional<std::string>(json, "sourceApplicationName");
    item.sourceBundleIdentifier = codable::optional<std::string>(json, "sourceBundleIdentifier");
    item.createdAt = codable::required<Date>(json, "createdAt");
    item.updatedAt = codable::required<Date>(json, "updatedAt");
    item.contentHash = codable::required<std::string>(json, "contentHash");
    item.isFavorite = codable::required<bool>(json, "isFavorite");
    item.collectionID = codable::optional<Uuid>(json, "collectionID");
    item.formatWasOverridden = codable::required<bool>(json, "formatWasOverridden");
    item.isSensitive = codable::required<bool>(json, "isSensitive");
    item.expiresAt = codable::optional<Date>(json, "expiresAt");
    return item;
}

ClipSummary ClipSummary::withoutTexts() const &
{
    // Fields are copied one by one so that the long texts are never duplicated, which copying the
    // whole clip and then clearing it would do. A new field stays at its default here until it is
    // added to this list.
    ClipSummary lean;
    lean.item.id = item.id;
    lean.item.detectedFormat = item.detectedFormat;
    lean.item.sourceApplicationName = item.sourceApplicationName;
    lean.item.sourceBundleIdentifier = item.sourceBundleIdentifier;
    lean.item.createdAt = item.createdAt;
    lean.item.updatedAt = item.updatedAt;
    lean.item.contentHash = item.contentHash;
    lean.item.isFavorite = item.isFavorite;
    lean.item.collectionID = item.collectionID;
    lean.item.formatWasOverridden = item.formatWasOverridden;
    lean.item.isSensitive = item.isSensitive;
    lean.item.expiresAt = item.expiresAt;
    lean.title = title;
    lean.preview = preview;
    // The count still describes the full text. holdsTexts relies on that: lines above zero beside
    // an empty raw text mark a clip whose texts were left out.
    lean.lineCount = lineCount;
    return lean;
}

ClipSummary ClipSummary::withoutTexts() &&
{
    // Assigned fresh strings, not cleared, so that the texts' memory goes.
    item.rawText = std::string();
    item.normalizedText = std::string();
    searchText = std::string();
    // Without the move the return would copy the title, the preview and the rest, since *this is
    // an lvalue even in this overload.
    return std::move(*this);
}

} // namespace morvane
