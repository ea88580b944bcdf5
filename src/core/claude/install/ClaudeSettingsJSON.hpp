#pragma once

// The order-preserving JSON of Claude Code's settings.json. Keys keep the order they were
// read or inserted in and numbers keep the literal they were written with, so a file the
// installer edits comes back with everything it did not touch as it was.

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace morvane {

class ClaudeSettingsJSON;

// Names compare as Unicode text (canonically equivalent forms are one name): `storage` is
// keyed by the composed form, `keys` keeps each name as it was given.
struct ClaudeSettingsObject {
    std::vector<std::string> keys;
    std::map<std::string, ClaudeSettingsJSON> storage;

    const ClaudeSettingsJSON *get(std::string_view name) const;
    ClaudeSettingsJSON *get(std::string_view name);
    bool contains(std::string_view name) const { return get(name) != nullptr; }
    // A present name keeps its place; a new one goes last.
    void set(std::string_view name, ClaudeSettingsJSON value);
    // Removes the value and every occurrence of the name; an absent name is no change.
    void remove(std::string_view name);
    // (name, value) in the order of `keys`; a name without a value is skipped.
    std::vector<std::pair<std::string_view, const ClaudeSettingsJSON *>> pairs() const;
    bool isEmpty() const { return pairs().empty(); }

    bool operator==(const ClaudeSettingsObject &other) const;
};

class ClaudeSettingsJSON {
public:
    enum class Case { boolean, number, string, array, object, null };

    struct Number {
        std::string literal;
    };
    struct Null {};

    ClaudeSettingsJSON() : m_value(Null{}) {}

    static ClaudeSettingsJSON boolean(bool value) { return ClaudeSettingsJSON(Make{}, value); }
    // `literal` is kept as written: never converted to a numeric type.
    static ClaudeSettingsJSON number(std::string literal)
    {
        return ClaudeSettingsJSON(Make{}, Number{std::move(literal)});
    }
    static ClaudeSettingsJSON string(std::string text)
    {
        return ClaudeSettingsJSON(Make{}, std::move(text));
    }
    static ClaudeSettingsJSON array(std::vector<ClaudeSettingsJSON> items)
    {
        return ClaudeSettingsJSON(Make{}, std::move(items));
    }
    static ClaudeSettingsJSON object(ClaudeSettingsObject object)
    {
        return ClaudeSettingsJSON(Make{}, std::move(object));
    }
    static ClaudeSettingsJSON null() { return ClaudeSettingsJSON(); }

    Case kind() const { return static_cast<Case>(m_value.index()); }
    bool is(Case c) const { return kind() == c; }

    // The payload of the case, or null for another case.
    const bool *boolValue() const { return std::get_if<bool>(&m_value); }
    const std::string *numberLiteral() const
    {
        const auto *number = std::get_if<Number>(&m_value);
        return number != nullptr ? &number->literal : nullptr;
    }
    const std::string *stringValue() const { return std::get_if<std::string>(&m_value); }
    const std::vector<ClaudeSettingsJSON> *arrayValue() const
    {
        return std::get_if<std::vector<ClaudeSettingsJSON>>(&m_value);
    }
    std::vector<ClaudeSettingsJSON> *arrayValue()
    {
        return std::get_if<std::vector<ClaudeSettingsJSON>>(&m_value);
    }
    const ClaudeSettingsObject *objectValue() const
    {
        return std::get_if<ClaudeSettingsObject>(&m_value);
    }
    ClaudeSettingsObject *objectValue() { return std::get_if<ClaudeSettingsObject>(&m_value); }

    // Appends the value's text; `depth` is the value's nesting depth, 0 for the root.
    void write(std::string &into, std::string_view indent, int depth) const;
    // The whole document as text, without a final line feed.
    std::string text(std::string_view indent) const;

    // The text as a JSON string literal, quotation marks included.
    static std::string quoted(std::string_view text);
    // The indent unit of a settings file: its first indented line decides; two spaces
    // when none does.
    static std::string detectIndent(std::string_view text);

    bool operator==(const ClaudeSettingsJSON &other) const;

private:
    using Value = std::variant<bool, Number, std::string, std::vector<ClaudeSettingsJSON>,
                               ClaudeSettingsObject, Null>;
    struct Make {};
    template <typename T> ClaudeSettingsJSON(Make, T value) : m_value(std::move(value)) {}

    Value m_value;
};

// Equal as Unicode text: canonically equivalent forms are equal.
bool sameText(std::string_view a, std::string_view b);

} // namespace morvane
