/*
 * Builds the starter collections and carries a collection to JSON and back. The starter list is
 * written in display order and numbered afterwards, so position in the list is what sets the
 * order. The JSON side hands each field to the codable helpers, and the rule travels as a nested
 * value through its own encoding.
 */
#include "core/clipboard/ClipCollection.hpp"

#include "core/codable/Codable.hpp"

namespace morvane {

std::vector<ClipCollection> ClipCollection::defaults()
{
    using F = ContentFormat;
    std::vector<ClipCollection> list = {
        {Uuid::generate(), "All", "tray.full", CollectionRule::all(), 0},
        {Uuid::generate(), "Claude", "sparkle", CollectionRule::formats({F::claudeResponse}), 0},
        {Uuid::generate(), "CLI text", "apple.terminal", CollectionRule::formats({F::shellOutput}),
         0},
        {Uuid::generate(), "Xcode", "hammer", CollectionRule::sourceBundles({"com.apple.dt.Xcode"}),
         0},
        // The same browsers' Linux application ids follow the original six.
        {Uuid::generate(), "Browser", "safari",
         CollectionRule::sourceBundles({"com.apple.Safari", "com.google.Chrome",
                                        "org.mozilla.firefox", "company.thebrowser.Browser",
                                        "com.microsoft.edgemac", "com.brave.Browser", "firefox",
                                        "firefox-esr", "chromium", "org.chromium.Chromium",
                                        "google-chrome", "microsoft-edge", "brave-browser"}),
         0},
        {Uuid::generate(), "Code", "chevron.left.forwardslash.chevron.right",
         CollectionRule::formats({F::sourceCode, F::diff, F::json}), 0},
        {Uuid::generate(), "Links", "link", CollectionRule::formats({F::url}), 0},
        {Uuid::generate(), "Favorites", "star", CollectionRule::favorites(), 0},
    };
    // The zeros written in the entries above are placeholders. Numbering by position gives All 0
    // and Favorites 7, so an entry inserted or moved in the list shifts the later ones without any
    // edit to their numbers.
    for (std::size_t i = 0; i < list.size(); ++i) {
        list[i].sortIndex = static_cast<std::int64_t>(i);
    }
    return list;
}

Json ClipCollection::toJson() const
{
    Json json = Json::object();
    codable::put(json, "id", id);
    codable::put(json, "name", name);
    codable::put(json, "symbolName", symbolName);
    codable::put(json, "rule", rule);
    codable::put(json, "sortIndex", sortIndex);
    return json;
}

ClipCollection ClipCollection::fromJson(const Json &json)
{
    // The values fill the struct by position, so their order must follow the field order in the
    // header. All five keys are required.
    return {codable::required<Uuid>(json, "id"), codable::required<std::string>(json, "name"),
            codable::required<std::string>(json, "symbolName"),
            codable::required<CollectionRule>(json, "rule"),
            codable::required<std::int64_t>(json, "sortIndex")};
}

} // namespace morvane
