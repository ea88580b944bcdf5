#pragma once

// A typed view of one JSON object of a Claude Code payload. Every key of a payload is read
// through it, and its conversions decide how a number given as text, or a text given as a
// number, is taken. Copies share the parsed document, so handing out inner objects costs
// nothing.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace morvane {

// Payloads are parsed into sorted maps rather than insertion-ordered ones: looking a key up
// and building an object with many keys stay logarithmic whatever a payload holds.
using ClaudeJSONValue = nlohmann::json;

// Payloads nest deeper than this are not parsed: walking them could exhaust the stack.
inline constexpr std::size_t claudeJSONMaxDepth = 512;

// Parses outside JSON without throwing; absent for text that is not JSON or that nests
// deeper than `maxDepth`. Invalid UTF-8 inside strings makes the text not JSON.
std::optional<ClaudeJSONValue> parseClaudeJSON(std::string_view text,
                                               std::size_t maxDepth = claudeJSONMaxDepth);

class ClaudeJSONObject {
public:
    // The object of a JSON text; absent when the text is not JSON or its top-level value is
    // no object.
    static std::optional<ClaudeJSONObject> parse(std::string_view text);
    // The value when it is an object.
    static std::optional<ClaudeJSONObject> fromValue(ClaudeJSONValue value);

    // A text unchanged; a whole number within signed 64 bits as its integer text; any other
    // number as its shortest decimal text; a Boolean as "true" or "false"; nothing else.
    std::optional<std::string> string(std::string_view key) const;
    std::optional<ClaudeJSONObject> object(std::string_view key) const;
    // A whole number within signed 64 bits; any other finite number rounded down; a text
    // that is wholly a base-10 integer; any other text that is wholly a floating-point
    // number, rounded down.
    std::optional<std::int64_t> intValue(std::string_view key) const;
    // A number; a text that is wholly a finite floating-point number.
    std::optional<double> doubleValue(std::string_view key) const;

    // The raw value under the key, or null when the key is missing.
    const ClaudeJSONValue *value(std::string_view key) const;
    const ClaudeJSONValue &json() const { return *m_node; }

private:
    ClaudeJSONObject(std::shared_ptr<const ClaudeJSONValue> document, const ClaudeJSONValue *node)
        : m_document(std::move(document)), m_node(node)
    {
    }

    std::shared_ptr<const ClaudeJSONValue> m_document;
    const ClaudeJSONValue *m_node;
};

} // namespace morvane
