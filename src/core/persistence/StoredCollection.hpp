#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/clipboard/ClipCollection.hpp"
#include "core/shared/Uuid.hpp"

namespace morvane {

// The persistent record of one collection. The rule is kept as its JSON text, so that
// a record whose rule this version cannot read can be kept as it stands.
struct StoredCollection {
    Uuid identifier = Uuid::generate();
    std::string name;
    std::string symbolName = "folder";
    std::string ruleData; // compact JSON of the rule; empty when encoding failed
    std::int64_t sortIndex = 0;

    StoredCollection() = default;
    explicit StoredCollection(const ClipCollection &collection) { apply(collection); }

    // Overwrites every property from the collection.
    void apply(const ClipCollection &collection);

    // The collection, or absent when the stored rule does not decode.
    std::optional<ClipCollection> collection() const;
};

// What loading the stored collections gives: the collections that could be read, in
// ascending sortIndex, and how many records were left out because their rule could not
// be read (they stay in the store untouched).
struct CollectionLoad {
    std::vector<ClipCollection> collections;
    std::size_t unreadableCount = 0;

    bool operator==(const CollectionLoad &) const = default;
};

} // namespace morvane
