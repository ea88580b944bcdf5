/*
 * Parses JSON text and reads values by key, giving back an absent result instead of throwing. Text
 * passes a depth check and then the parser, and only a value that is an object becomes a view. A
 * view holds shared ownership of the whole document plus a pointer to one node in it. The typed
 * readers look their key up through value() and leave the conversion to JSONValues.
 */
#include "core/claude/ingest/ClaudeJSONObject.hpp"

#include "core/codable/Codable.hpp"
#include "core/codable/JSONValues.hpp"

namespace morvane {

std::optional<ClaudeJSONValue> parseClaudeJSON(std::string_view text, std::size_t maxDepth)
{
    // Runs before the parser, so text nested too deeply never becomes a tree; a depth equal to the
    // limit still passes.
    if (codable::nestingDepth(text) > maxDepth) {
        return std::nullopt;
    }
    auto value = ClaudeJSONValue::parse(text.begin(), text.end(), nullptr,
                                        /*allow_exceptions=*/false);
    if (value.is_discarded()) {
        return std::nullopt;
    }
    return value;
}

std::optional<ClaudeJSONObject> ClaudeJSONObject::parse(std::string_view text)
{
    auto value = parseClaudeJSON(text);
    if (!value) {
        return std::nullopt;
    }
    return fromValue(std::move(*value));
}

std::optional<ClaudeJSONObject> ClaudeJSONObject::fromValue(ClaudeJSONValue value)
{
    if (!value.is_object()) {
        return std::nullopt;
    }
    auto document = std::make_shared<const ClaudeJSONValue>(std::move(value));
    // Taken before `document` is moved from, which leaves it empty.
    const auto *node = document.get();
    return ClaudeJSONObject(std::move(document), node);
}

const ClaudeJSONValue *ClaudeJSONObject::value(std::string_view key) const
{
    const auto it = m_node->find(key);
    return it == m_node->end() ? nullptr : &*it;
}

std::optional<std::string> ClaudeJSONObject::string(std::string_view key) const
{
    const auto *v = value(key);
    if (v == nullptr) {
        return std::nullopt;
    }
    return JSONValues::text(*v, JSONValues::ScalarTexts::numbersAndBooleans);
}

std::optional<ClaudeJSONObject> ClaudeJSONObject::object(std::string_view key) const
{
    const auto *v = value(key);
    if (v == nullptr || !v->is_object()) {
        return std::nullopt;
    }
    // Sharing the document keeps the inner node alive even after the parent view is gone.
    return ClaudeJSONObject(m_document, v);
}

std::optional<std::int64_t> ClaudeJSONObject::intValue(std::string_view key) const
{
    const auto *v = value(key);
    if (v == nullptr) {
        return std::nullopt;
    }
    // Rounding down turns -1.5 into -2, where ClaudeSpoolReader::integer() truncates it to -1.
    return JSONValues::integer(*v, JSONValues::NumberRule::floor,
                               JSONValues::IntegerTexts::anyNumber);
}

std::optional<double> ClaudeJSONObject::doubleValue(std::string_view key) const
{
    const auto *v = value(key);
    if (v == nullptr) {
        return std::nullopt;
    }
    return JSONValues::number(*v, JSONValues::NumberTexts::finite);
}

} // namespace morvane
