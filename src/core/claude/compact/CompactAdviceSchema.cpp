/*
 * Turns the model's raw answer into options, or throws at the first thing that does not fit. parse
 * takes the JSON object out of the answer, checks its keys and the options array, then hands each
 * element to option, which checks keys before types and values. Errors leave through fail,
 * carrying a Failure that names the key or strategy at fault.
 */
#include "core/claude/compact/CompactAdviceSchema.hpp"

#include <optional>

#include "core/codable/Codable.hpp"
#include "core/shared/Error.hpp"
#include "core/text/Text.hpp"

namespace morvane::CompactAdviceSchema {
namespace {

// Inside this namespace the plain name Failure means the class of this schema, so the thrown
// template has to be written as morvane::Failure. [[noreturn]] tells the compiler that code after
// a failed check is not reached.
[[noreturn]] void fail(Failure failure)
{
    throw morvane::Failure<CompactAdviceSchema::Failure>(std::move(failure));
}

// Extra keys are reported before missing ones, each the first in text order.
void checkKeys(const Json &object, const std::set<std::string, std::less<>> &keys)
{
    // Keeps the smallest unexpected key seen so far, so the report does not depend on the order in
    // which the object yields its keys: extras "note" and "id" report "id".
    std::optional<std::string> unexpected;
    for (const auto &[key, value] : object.items()) {
        if (!keys.contains(key) && (!unexpected || key < *unexpected)) {
            unexpected = key;
        }
    }
    if (unexpected) {
        fail(Failure::unexpectedKey(*unexpected));
    }
    // The set is sorted, so the first key found missing is the first in text order: an option
    // holding only "text" reports "preserves".
    for (const auto &key : keys) {
        if (!object.contains(key)) {
            fail(Failure::missingKey(key));
        }
    }
}

// Checks run in the order strategy, text, preserves, so an option with several faults reports the
// earliest. An element that is no object is reported under "options", the array it sits in.
CompactOption option(const Json &element)
{
    if (!element.is_object()) {
        fail(Failure::wrongType("options"));
    }
    // Has to come first: once it passes, the three at() calls below cannot fail on a missing key.
    checkKeys(element, optionKeys);

    const auto &strategyValue = element.at("strategy");
    if (!strategyValue.is_string()) {
        fail(Failure::wrongType("strategy"));
    }
    const auto strategyText = strategyValue.get<std::string>();
    const auto strategy = fromRawValue<CompactStrategy>(strategyText);
    if (!strategy) {
        fail(Failure::unknownStrategy(strategyText));
    }

    const auto &text = element.at("text");
    if (!text.is_string()) {
        fail(Failure::wrongType("text"));
    }

    const auto &preserves = element.at("preserves");
    if (!preserves.is_array()) {
        fail(Failure::wrongType("preserves"));
    }
    std::vector<std::string> chips;
    for (const auto &chip : preserves) {
        if (!chip.is_string()) {
            fail(Failure::wrongType("preserves"));
        }
        const auto trimmed = text::trimmed(chip.get_ref<const std::string &>());
        // Blank chips are dropped without an error, so preserves may end up empty even when the
        // array was not.
        if (!trimmed.empty()) {
            chips.emplace_back(trimmed);
        }
    }
    // The local variable text does not hide the namespace here, because a name before :: is looked
    // up only among namespaces and types. The strings are copied, so the option outlives the
    // parsed JSON.
    return {*strategy, std::string(text::trimmed(text.get_ref<const std::string &>())),
            std::move(chips)};
}

} // namespace

std::string Failure::description() const
{
    switch (m_case) {
    case Case::unexpectedKey:
        return "The advice answer holds the unexpected key \"" + m_value + "\".";
    case Case::missingKey:
        return "The advice answer lacks the key \"" + m_value + "\".";
    case Case::wrongType:
        return "The advice answer's \"" + m_value + "\" has the wrong type.";
    case Case::unknownStrategy:
        return "The advice answer names the unknown strategy \"" + m_value + "\".";
    case Case::notJSON:
        return "The advice answer holds no JSON object.";
    case Case::noOptions:
        return "The advice answer offers no options.";
    }
    return {};
}

std::vector<CompactOption> parse(std::string_view answer)
{
    const auto json = codable::embeddedObject(answer);
    if (!json) {
        fail(Failure::notJSON());
    }
    checkKeys(*json, topLevelKeys);

    const auto &options = json->at("options");
    if (!options.is_array()) {
        fail(Failure::wrongType("options"));
    }
    // An empty array has the right type but offers nothing, so it gets a failure of its own.
    if (options.empty()) {
        fail(Failure::noOptions());
    }
    std::vector<CompactOption> out;
    out.reserve(options.size());
    for (const auto &element : options) {
        // A throw from option leaves parse at once, and the options gathered so far are lost with
        // it.
        out.push_back(option(element));
    }
    return out;
}

} // namespace morvane::CompactAdviceSchema
