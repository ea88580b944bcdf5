/*
 * Converts a collection to and from its stored record, with the rule passing through JSON text in
 * both directions.
 */
#include "core/persistence/StoredCollection.hpp"

#include "core/codable/Codable.hpp"

namespace morvane {

void StoredCollection::apply(const ClipCollection &collection)
{
    identifier = collection.id;
    name = collection.name;
    symbolName = collection.symbolName;
    sortIndex = collection.sortIndex;
    try {
        ruleData = codable::encodeText(collection.rule);
    } catch (const std::exception &) {
        // Clearing keeps the previous rule from staying behind beside the new name and symbol.
        ruleData.clear();
    }
}

std::optional<ClipCollection> StoredCollection::collection() const
{
    try {
        // Only decoding errors become an absent result; other exceptions reach the caller.
        return ClipCollection{identifier, name, symbolName,
                              codable::decodeText<CollectionRule>(ruleData), sortIndex};
    } catch (const DecodingError &) {
        return std::nullopt;
    }
}

} // namespace morvane
