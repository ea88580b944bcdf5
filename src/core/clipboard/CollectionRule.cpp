/*
 * Decides whether a clip belongs to a collection and turns rules into JSON and back. Both matching
 * and encoding visit the variant with one handler for each kind of rule, so a new kind has to be
 * handled in both before the code compiles. Decoding works from case names instead, and there the
 * compiler gives no such help.
 */
#include "core/clipboard/CollectionRule.hpp"

#include <algorithm>

#include "core/clipboard/ClipboardItem.hpp"
#include "core/codable/Codable.hpp"
#include "core/shared/Overloaded.hpp"

namespace morvane {

bool CollectionRule::matches(const ClipboardItem &item, const Uuid &collectionID) const
{
    return std::visit(
        Overloaded{
            [](const All &) { return true; },
            [&](const Favorites &) { return item.isFavorite; },
            [&](const Formats &f) {
                // An empty format list matches no clip, and a duplicate in the list changes
                // nothing.
                return std::find(f.formats.begin(), f.formats.end(), item.detectedFormat) !=
                       f.formats.end();
            },
            [&](const SourceBundles &s) {
                // A clip with no known source cannot belong to any application's collection.
                if (!item.sourceBundleIdentifier) {
                    return false;
                }
                const std::string_view bundle = *item.sourceBundleIdentifier;
                // An entry names an application and every identifier nested under it
                // ("com.example.App" holds "com.example.App.helper"), never a longer
                // name that merely starts with the same letters.
                return std::any_of(s.bundleIdentifiers.begin(), s.bundleIdentifiers.end(),
                                   [&](const std::string &entry) {
                                       // The size test comes first so that the index after the
                                       // entry is within the bundle. With the entry "firefox", the
                                       // bundle "firefox-esr" has '-' at index 7 and fails, which
                                       // is why a list must name both.
                                       return bundle == entry || (bundle.size() > entry.size() &&
                                                                  bundle.starts_with(entry) &&
                                                                  bundle[entry.size()] == '.');
                                   });
            },
            [&](const Custom &) { return item.collectionID && *item.collectionID == collectionID; },
        },
        value);
}

Json CollectionRule::toJson() const
{
    return std::visit(Overloaded{
                          [](const All &) { return codable::encodeCase("all"); },
                          [](const Favorites &) { return codable::encodeCase("favorites"); },
                          [](const Formats &f) {
                              // The list sits under "_0" inside the case's object, and fromJson
                              // looks for it under that same key.
                              Json values = Json::object();
                              codable::put(values, "_0", f.formats);
                              return codable::encodeCase("formats", std::move(values));
                          },
                          [](const SourceBundles &s) {
                              Json values = Json::object();
                              codable::put(values, "_0", s.bundleIdentifiers);
                              return codable::encodeCase("sourceBundles", std::move(values));
                          },
                          [](const Custom &) { return codable::encodeCase("custom"); },
                      },
                      value);
}

CollectionRule CollectionRule::fromJson(const Json &json)
{
    const auto decoded =
        codable::decodeCase(json, {"all", "favorites", "formats", "sourceBundles", "custom"});
    if (decoded.name == "all") {
        return all();
    }
    if (decoded.name == "favorites") {
        return favorites();
    }
    if (decoded.name == "formats") {
        return formats(codable::required<std::vector<ContentFormat>>(decoded.values, "_0"));
    }
    if (decoded.name == "sourceBundles") {
        return sourceBundles(codable::required<std::vector<std::string>>(decoded.values, "_0"));
    }
    // Custom is what remains once the other four names are ruled out. A name added to the accepted
    // list above needs its own branch before this line, or it would be read as custom.
    return custom();
}

} // namespace morvane
