/*
 * Writes JSON to column text, but only after checking every number in it.
 */
#include "core/claude/store/StoredColumns.hpp"

#include <cmath>

namespace morvane::StoredColumns {

namespace {

// Descends through arrays and objects and stops at the first infinity or NaN, however deeply
// nested.
bool allFinite(const Json &json)
{
    if (json.is_number_float()) {
        return std::isfinite(json.get<double>());
    }
    if (json.is_structured()) {
        for (const auto &item : json) {
            if (!allFinite(item)) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

std::optional<std::string> encodeJson(const Json &json)
{
    if (!allFinite(json)) {
        return std::nullopt;
    }
    return codable::dump(json);
}

} // namespace morvane::StoredColumns
