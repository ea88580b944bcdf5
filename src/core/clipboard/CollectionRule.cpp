#include "core/clipboard/CollectionRule.hpp"

#include <algorithm>

namespace morvane {

namespace {

template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};

} // namespace

Json CollectionRule::toJson() const
{
    return std::visit(
        Overloaded{
            [](const All &) { return codable::encodeCase("all"); },
            [](const Favorites &) { return codable::encodeCase("favorites"); },
            [](const Formats &f) {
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
    return custom();
}

} // namespace morvane
