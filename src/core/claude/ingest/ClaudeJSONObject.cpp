#include "core/claude/ingest/ClaudeJSONObject.hpp"

#include "core/claude/ingest/NumberText.hpp"
#include "core/codable/Codable.hpp"
#include "core/shared/Numbers.hpp"

namespace morvane {

std::optional<ClaudeJSONValue> parseClaudeJSON(std::string_view text, std::size_t maxDepth)
{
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

std::optional<std::string> integerText(const ClaudeJSONValue &value)
{
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (!numbers::narrow<std::int64_t>(number)) {
            return std::nullopt;
        }
        return std::to_string(number);
    }
    if (value.is_number_integer()) {
        return std::to_string(value.get<std::int64_t>());
    }
    return std::nullopt;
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
    if (v->is_string()) {
        return v->get<std::string>();
    }
    if (const auto whole = integerText(*v)) {
        return whole;
    }
    if (v->is_number()) {
        return NumberText::decimalText(v->get<double>());
    }
    if (v->is_boolean()) {
        return std::string(v->get<bool>() ? "true" : "false");
    }
    return std::nullopt;
}

std::optional<ClaudeJSONObject> ClaudeJSONObject::object(std::string_view key) const
{
    const auto *v = value(key);
    if (v == nullptr || !v->is_object()) {
        return std::nullopt;
    }
    return ClaudeJSONObject(m_document, v);
}

std::optional<std::int64_t> ClaudeJSONObject::intValue(std::string_view key) const
{
    const auto *v = value(key);
    if (v == nullptr) {
        return std::nullopt;
    }
    if (v->is_number_unsigned()) {
        return numbers::narrow<std::int64_t>(v->get<std::uint64_t>());
    }
    if (v->is_number_integer()) {
        return v->get<std::int64_t>();
    }
    if (v->is_number_float()) {
        return NumberText::flooredInteger(v->get<double>());
    }
    if (v->is_string()) {
        const auto &text = v->get_ref<const std::string &>();
        if (const auto whole = NumberText::decimalInteger(text)) {
            return whole;
        }
        if (const auto number = NumberText::finiteNumber(text)) {
            return NumberText::flooredInteger(*number);
        }
    }
    return std::nullopt;
}

std::optional<double> ClaudeJSONObject::doubleValue(std::string_view key) const
{
    const auto *v = value(key);
    if (v == nullptr) {
        return std::nullopt;
    }
    if (v->is_number()) {
        return v->get<double>();
    }
    if (v->is_string()) {
        return NumberText::finiteNumber(v->get_ref<const std::string &>());
    }
    return std::nullopt;
}

} // namespace morvane
