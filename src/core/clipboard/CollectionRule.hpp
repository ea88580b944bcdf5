#pragma once

#include <string>
#include <variant>
#include <vector>

#include "core/codable/DecodingError.hpp"
#include "core/codable/JsonFwd.hpp"
#include "core/parsing/ContentFormat.hpp"
#include "core/shared/Uuid.hpp"

namespace morvane {

struct ClipboardItem;

// Which clips a collection holds. Encoded as {"case":{}} or, for the two list cases,
// {"case":{"_0":[...]}}; the clip store keeps each collection's rule in this form.
struct CollectionRule {
    struct All {
        bool operator==(const All &) const = default;
    };
    struct Favorites {
        bool operator==(const Favorites &) const = default;
    };
    // Clips whose format is in the list; the list keeps its order and duplicates.
    struct Formats {
        std::vector<ContentFormat> formats;
        bool operator==(const Formats &) const = default;
    };
    // Clips copied from one of the listed applications (or their sub-identifiers).
    struct SourceBundles {
        std::vector<std::string> bundleIdentifiers;
        bool operator==(const SourceBundles &) const = default;
    };
    // Clips the user filed into the owning collection by hand.
    struct Custom {
        bool operator==(const Custom &) const = default;
    };

    std::variant<All, Favorites, Formats, SourceBundles, Custom> value;

    static CollectionRule all() { return {All{}}; }
    static CollectionRule favorites() { return {Favorites{}}; }
    static CollectionRule formats(std::vector<ContentFormat> list)
    {
        return {Formats{std::move(list)}};
    }
    static CollectionRule sourceBundles(std::vector<std::string> list)
    {
        return {SourceBundles{std::move(list)}};
    }
    static CollectionRule custom() { return {Custom{}}; }

    bool isAll() const { return std::holds_alternative<All>(value); }

    // Whether the clip belongs to the collection `collectionID` that owns this rule.
    bool matches(const ClipboardItem &item, const Uuid &collectionID) const;

    Json toJson() const;
    // Throws DecodingError; exactly one case key must be present.
    static CollectionRule fromJson(const Json &json);

    bool operator==(const CollectionRule &) const = default;
};

} // namespace morvane
