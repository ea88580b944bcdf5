#include "core/codable/Codable.hpp"

namespace morvane::codable {

std::size_t nestingDepth(std::string_view text)
{
    std::size_t depth = 0;
    std::size_t deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        switch (c) {
        case '"':
            inString = true;
            break;
        case '[':
        case '{':
            ++depth;
            deepest = std::max(deepest, depth);
            break;
        case ']':
        case '}':
            if (depth > 0) --depth;
            break;
        default:
            break;
        }
    }
    return deepest;
}

std::optional<Json> parse(std::string_view text, std::size_t maxDepth)
{
    if (nestingDepth(text) > maxDepth) {
        return std::nullopt;
    }
    Json value = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded()) {
        return std::nullopt;
    }
    return value;
}

std::string dump(const Json &value)
{
    // Invalid UTF-8 inside strings is replaced rather than thrown on.
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

void throwTypeMismatch(std::string_view expected, const Json &found)
{
    throw DecodingError("Expected " + std::string(expected) + " but found " +
                        std::string(found.type_name()) + " instead.");
}

Json encodeCase(std::string_view name, Json values)
{
    Json out = Json::object();
    out[std::string(name)] = std::move(values);
    return out;
}

DecodedCase decodeCase(const Json &json, std::span<const std::string_view> caseNames)
{
    if (!json.is_object()) {
        throwTypeMismatch("an object", json);
    }
    const Json *values = nullptr;
    std::string_view name;
    std::size_t matched = 0;
    for (auto it = json.begin(); it != json.end(); ++it) {
        for (const auto candidate : caseNames) {
            if (it.key() == candidate) {
                ++matched;
                name = candidate;
                values = &it.value();
            }
        }
    }
    if (matched != 1) {
        throw DecodingError(invalidCaseKeysMessage);
    }
    if (!values->is_object()) {
        throwTypeMismatch("an object", *values);
    }
    return {name, *values};
}

DecodedCase decodeCase(const Json &json, std::initializer_list<std::string_view> caseNames)
{
    return decodeCase(json, std::span<const std::string_view>(caseNames.begin(), caseNames.size()));
}

} // namespace morvane::codable
