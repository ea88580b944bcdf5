/*
 * Holds a JSON tree whose objects remember the order of their names and whose numbers stay as
 * literal text. An object pairs a list of names as given with a map keyed by their composed form:
 * lookups use the map, while writing and equality also walk the list, so a change must keep the
 * two in step. Writing recurses through the tree, and the indent unit it is given can be detected
 * from the old text, so an edited file keeps its look.
 */
#include "core/claude/install/ClaudeSettingsJSON.hpp"

#include "core/text/Text.hpp"

namespace morvane {
namespace {

// The map key for a name. Lookup, insertion and removal share it, so "é" as one scalar and as "e"
// plus a combining accent reach the same entry.
std::string storageName(std::string_view name)
{
    // Most names are ASCII, which composition leaves as it is.
    return text::isAscii(name) ? std::string(name) : text::nfc(name);
}

std::string repeated(std::string_view unit, int count)
{
    std::string out;
    // A negative count would turn into a huge size in the cast, so it is clamped to zero; the loop
    // then adds nothing either.
    out.reserve(unit.size() * static_cast<std::size_t>(count > 0 ? count : 0));
    for (int i = 0; i < count; ++i) {
        out.append(unit);
    }
    return out;
}

} // namespace

// Tries the cheap answers first and composes both texts only when the bytes differ and at least
// one side is not ASCII.
bool sameText(std::string_view a, std::string_view b)
{
    if (a == b) {
        return true;
    }
    // Both sides must be ASCII for this shortcut. With one side ASCII the texts can still be
    // equal: the Kelvin sign U+212A composes to a plain "K".
    if (text::isAscii(a) && text::isAscii(b)) {
        return false;
    }
    return text::nfc(a) == text::nfc(b);
}

const ClaudeSettingsJSON *ClaudeSettingsObject::get(std::string_view name) const
{
    const auto it = storage.find(storageName(name));
    return it == storage.end() ? nullptr : &it->second;
}

ClaudeSettingsJSON *ClaudeSettingsObject::get(std::string_view name)
{
    const auto it = storage.find(storageName(name));
    return it == storage.end() ? nullptr : &it->second;
}

void ClaudeSettingsObject::set(std::string_view name, ClaudeSettingsJSON value)
{
    auto key = storageName(name);
    const auto it = storage.find(key);
    if (it != storage.end()) {
        // The list is left alone here, so a replaced value keeps its old position and also the old
        // spelling of its name.
        it->second = std::move(value);
        return;
    }
    storage.emplace(std::move(key), std::move(value));
    // The list takes the name as given, not the composed key, so writing the object brings back
    // the original spelling.
    keys.emplace_back(name);
}

void ClaudeSettingsObject::remove(std::string_view name)
{
    const auto key = storageName(name);
    if (storage.erase(key) == 0) {
        return;
    }
    // Compares composed forms, since the listed spelling may differ in bytes from the one passed
    // in.
    std::erase_if(keys, [&key](const std::string &k) { return storageName(k) == key; });
}

// The views and pointers refer into this object, so they must not be used after it is changed or
// destroyed.
std::vector<std::pair<std::string_view, const ClaudeSettingsJSON *>>
ClaudeSettingsObject::pairs() const
{
    std::vector<std::pair<std::string_view, const ClaudeSettingsJSON *>> out;
    out.reserve(keys.size());
    for (const auto &key : keys) {
        if (const auto *value = get(key)) {
            out.emplace_back(key, value);
        }
    }
    return out;
}

// Order counts: objects with the same members in a different order are unequal. The spelling of a
// name does not, as long as the forms are canonically equivalent.
bool ClaudeSettingsObject::operator==(const ClaudeSettingsObject &other) const
{
    if (keys.size() != other.keys.size() || storage.size() != other.storage.size()) {
        return false;
    }
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (!sameText(keys[i], other.keys[i])) {
            return false;
        }
    }
    // Both maps are keyed by the composed name, so equal maps pair equal names.
    return storage == other.storage;
}

// The kinds are compared first, so the payload pointers dereferenced below are never null. Numbers
// compare by their literal, so 1 and 1.0 are different values.
bool ClaudeSettingsJSON::operator==(const ClaudeSettingsJSON &other) const
{
    if (kind() != other.kind()) {
        return false;
    }
    switch (kind()) {
    case Case::boolean:
        return *boolValue() == *other.boolValue();
    case Case::number:
        return *numberLiteral() == *other.numberLiteral();
    case Case::string:
        return sameText(*stringValue(), *other.stringValue());
    case Case::array:
        return *arrayValue() == *other.arrayValue();
    case Case::object:
        return *objectValue() == *other.objectValue();
    case Case::null:
        return true;
    }
    return false;
}

std::string ClaudeSettingsJSON::quoted(std::string_view input)
{
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(input.size() + 2);
    out.push_back('"');
    for (const char c : input) {
        // Plain char may be signed, and a byte of 0x80 or more would then be negative and pass the
        // control character test below.
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '"':
            out.append("\\\"");
            break;
        case '\\':
            out.append("\\\\");
            break;
        case '\b':
            out.append("\\b");
            break;
        case '\t':
            out.append("\\t");
            break;
        case '\n':
            out.append("\\n");
            break;
        case '\f':
            out.append("\\f");
            break;
        case '\r':
            out.append("\\r");
            break;
        default:
            if (byte < 0x20) {
                out.append("\\u00");
                out.push_back(hex[byte >> 4]);
                out.push_back(hex[byte & 0xF]);
            } else {
                // Every byte of a multi-byte character passes unchanged.
                out.push_back(c);
            }
        }
    }
    out.push_back('"');
    return out;
}

// The caller has already written the indent in front of the value, so this indents just the
// children and the closing bracket. With a two-space unit, an array at depth 1 puts its items
// behind four spaces and its "]" behind two.
void ClaudeSettingsJSON::write(std::string &into, std::string_view indent, int depth) const
{
    switch (kind()) {
    case Case::null:
        into.append("null");
        return;
    case Case::boolean:
        into.append(*boolValue() ? "true" : "false");
        return;
    case Case::number:
        into.append(*numberLiteral());
        return;
    case Case::string:
        into.append(quoted(*stringValue()));
        return;
    case Case::array: {
        const auto &items = *arrayValue();
        if (items.empty()) {
            into.append("[]");
            return;
        }
        const std::string inner = repeated(indent, depth + 1);
        into.append("[\n");
        for (std::size_t i = 0; i < items.size(); ++i) {
            into.append(inner);
            items[i].write(into, indent, depth + 1);
            into.append(i + 1 < items.size() ? ",\n" : "\n");
        }
        into.append(repeated(indent, depth));
        into.push_back(']');
        return;
    }
    case Case::object: {
        // Emptiness is judged on the pairs and not on the name list, so an object whose names have
        // no values is written as {}.
        const auto entries = objectValue()->pairs();
        if (entries.empty()) {
            into.append("{}");
            return;
        }
        const std::string inner = repeated(indent, depth + 1);
        into.append("{\n");
        for (std::size_t i = 0; i < entries.size(); ++i) {
            into.append(inner);
            into.append(quoted(entries[i].first));
            into.append(": ");
            entries[i].second->write(into, indent, depth + 1);
            into.append(i + 1 < entries.size() ? ",\n" : "\n");
        }
        into.append(repeated(indent, depth));
        into.push_back('}');
        return;
    }
    }
}

std::string ClaudeSettingsJSON::text(std::string_view indent) const
{
    std::string out;
    write(out, indent, 0);
    return out;
}

std::string ClaudeSettingsJSON::detectIndent(std::string_view input)
{
    std::size_t start = 0;
    while (start < input.size()) {
        // A line ends at a line feed that is not the second half of a CR LF pair: that pair
        // is one character and splits nothing.
        std::size_t end = start;
        while (end < input.size() &&
               !(input[end] == '\n' && (end == 0 || input[end - 1] != '\r'))) {
            ++end;
        }
        const std::string_view line = input.substr(start, end - start);
        start = end + 1;
        if (line.empty() || (line.front() != ' ' && line.front() != '\t')) {
            continue;
        }
        // Measures the run of the line's first character alone: a tab followed by spaces yields
        // one tab, and a line starting with four spaces yields four. A line made up of nothing but
        // that character has no end to the run and does not decide.
        const std::size_t run = line.find_first_not_of(line.front());
        if (run != std::string_view::npos) {
            return std::string(line.substr(0, run));
        }
    }
    return "  ";
}

} // namespace morvane
