#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/clipboard/CollectionRule.hpp"
#include "core/codable/JsonFwd.hpp"
#include "core/shared/Uuid.hpp"

namespace morvane {

// A named view of the library; its rule decides which clips it shows. Lists of
// collections are held in ascending sortIndex.
struct ClipCollection {
    Uuid id;
    std::string name;
    std::string symbolName;
    CollectionRule rule;
    std::int64_t sortIndex = 0;

    // The eight collections an empty library starts with, each with a fresh id.
    static std::vector<ClipCollection> defaults();

    Json toJson() const;
    static ClipCollection fromJson(const Json &json);

    bool operator==(const ClipCollection &) const = default;
};

} // namespace morvane
