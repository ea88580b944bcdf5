/*
 * Reads JSON text into an order-keeping document, writes it back as text, and converts
 * enumerations with values to and from keyed objects. Parsing first measures the nesting by a
 * plain scan, then lets the library's event parser drive a builder that adds each value to the
 * innermost open container. Text that cannot be parsed comes back as absent, whereas decoding a
 * case from a document of the wrong shape throws.
 */
#include "core/codable/Codable.hpp"

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace morvane::codable {
namespace {

// Builds the order-keeping document in time linear in the text. The library's own builder
// looks each new key up by walking the keys before it, which makes an object of many keys
// quadratic. A repeated key keeps its first place and takes the last value, as there.
class OrderedBuilder {
public:
    // The root of the document. The open containers are pointers into it, so it may be moved out
    // only once parsing has ended.
    Json result;

    bool null() { return place(Json(nullptr)) != nullptr; }
    bool boolean(bool value) { return place(Json(value)) != nullptr; }
    bool number_integer(Json::number_integer_t value) { return place(Json(value)) != nullptr; }
    bool number_unsigned(Json::number_unsigned_t value) { return place(Json(value)) != nullptr; }
    bool number_float(Json::number_float_t value, const Json::string_t &)
    {
        return place(Json(value)) != nullptr;
    }
    bool string(Json::string_t &value) { return place(Json(std::move(value))) != nullptr; }
    bool binary(Json::binary_t &value) { return place(Json::binary(std::move(value))) != nullptr; }
    bool start_object(std::size_t)
    {
        // The object is put into its parent before it is pushed, and the pointer to its place
        // there is what its members are later added through.
        m_open.push_back({place(Json::object()), {}});
        return true;
    }
    bool key(Json::string_t &name)
    {
        // Held until the value arrives. A nested object may overwrite it, since its own place
        // under the old key is already taken by then.
        m_key = name;
        return true;
    }
    bool end_object()
    {
        m_open.pop_back();
        return true;
    }
    bool start_array(std::size_t)
    {
        m_open.push_back({place(Json::array()), {}});
        return true;
    }
    bool end_array()
    {
        m_open.pop_back();
        return true;
    }
    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &)
    {
        // Stops the parser, which makes `sax_parse` return false and `parse` give no value.
        return false;
    }

private:
    struct Open {
        Json *value;
        std::unordered_map<std::string, std::size_t> keys; // of an object: key to position
    };

    // A container's element stays where it is while the container is open: only the
    // innermost open container grows.
    Json *place(Json &&value)
    {
        if (m_open.empty()) {
            result = std::move(value);
            return &result;
        }
        Open &open = m_open.back();
        if (open.value->is_array()) {
            auto &array = open.value->get_ref<Json::array_t &>();
            array.push_back(std::move(value));
            return &array.back();
        }
        // Reaches the vector beneath the ordered map, so that appending skips the map's own search
        // for the key.
        auto &members =
            static_cast<Json::object_t::Container &>(open.value->get_ref<Json::object_t &>());
        // For {"a":1,"b":2,"a":3} the third key is found at position 0, so the result is
        // {"a":3,"b":2}.
        const auto [known, added] = open.keys.try_emplace(m_key, members.size());
        if (!added) {
            members[known->second].second = std::move(value);
            return &members[known->second].second;
        }
        members.emplace_back(m_key, std::move(value));
        return &members.back().second;
    }

    std::vector<Open> m_open;
    std::string m_key;
};

} // namespace

// Counts brackets without checking that they pair up, which is left to the parser. The text
// [{"a":"]"}] gives 2, as the bracket inside the string is skipped.
std::size_t nestingDepth(std::string_view text)
{
    std::size_t depth = 0;
    std::size_t deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                // Steps over the escaped character, so that an escaped quotation mark does not end
                // the string.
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
            // A stray closing bracket must not take the unsigned depth below zero, where it would
            // wrap to a huge number.
            if (depth > 0)
                --depth;
            break;
        default:
            break;
        }
    }
    return deepest;
}

std::optional<Json> parse(std::string_view text, std::size_t maxDepth)
{
    // Checked before anything is built; a depth equal to the limit still passes.
    if (nestingDepth(text) > maxDepth) {
        return std::nullopt;
    }
    OrderedBuilder builder;
    if (!Json::sax_parse(text.begin(), text.end(), &builder)) {
        return std::nullopt;
    }
    return std::move(builder.result);
}

std::optional<Json> embeddedObject(std::string_view text)
{
    const auto open = text.find('{');
    const auto close = text.rfind('}');
    // The order matters as well: in "} {" both signs exist but enclose nothing.
    if (open == std::string_view::npos || close == std::string_view::npos || close < open) {
        return std::nullopt;
    }
    // Two separate objects, as in {"a":1} or {"b":2}, are taken as one span with the prose between
    // them, which does not parse, so the answer is absent.
    auto json = parse(text.substr(open, close - open + 1));
    if (!json || !json->is_object()) {
        return std::nullopt;
    }
    return json;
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
    // Also guards the dereference below: `values` is still null when no key matched.
    if (matched != 1) {
        throw DecodingError(invalidCaseKeysMessage);
    }
    if (!values->is_object()) {
        throwTypeMismatch("an object", *values);
    }
    // The name views the caller's characters and the values refer into `json`, so both must
    // outlive the result.
    return {name, *values};
}

DecodedCase decodeCase(const Json &json, std::initializer_list<std::string_view> caseNames)
{
    // The list's own array may end with the call, as the returned name is a copied view that
    // depends only on the characters.
    return decodeCase(json, std::span<const std::string_view>(caseNames.begin(), caseNames.size()));
}

} // namespace morvane::codable
