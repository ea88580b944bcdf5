/*
 * Turns the model's raw answer into sorted narrative lines, or throws a typed failure. parse takes
 * the JSON object, checks the form of the whole list, then resolves each kind through the spelling
 * table and cleans each text. Both passes read fields through the same checking accessor, so a
 * malformed line anywhere is reported before an unknown kind. The constant table is the only state
 * that outlives a call.
 */
#include "core/claude/narrative/ContextNarrativeSchema.hpp"

#include <algorithm>
#include <map>

#include "core/codable/Codable.hpp"
#include "core/shared/Error.hpp"
#include "core/text/CharacterProperties.hpp"
#include "core/text/Text.hpp"

namespace morvane::ContextNarrativeSchema {
namespace {

[[noreturn]] void fail(Failure failure)
{
    // The qualified name is needed: inside this namespace a plain Failure means the narrative's
    // own class, not the template thrown around it.
    throw morvane::Failure<ContextNarrativeSchema::Failure>(std::move(failure));
}

const std::map<std::string, ClaudeNarrativeKind, std::less<>> &aliases()
{
    // Keys must be lower case with letters only, because kind() reduces a spelling to that form
    // before the lookup; a key such as "not_seen" could never match.
    static const std::map<std::string, ClaudeNarrativeKind, std::less<>> table{
        {"groundedin", ClaudeNarrativeKind::groundedIn},
        {"grounded", ClaudeNarrativeKind::groundedIn},
        {"hasread", ClaudeNarrativeKind::hasRead},
        {"read", ClaudeNarrativeKind::hasRead},
        {"hasnotseen", ClaudeNarrativeKind::hasNotSeen},
        {"notseen", ClaudeNarrativeKind::hasNotSeen},
        {"missing", ClaudeNarrativeKind::hasNotSeen},
        {"drift", ClaudeNarrativeKind::hasNotSeen},
        {"lost", ClaudeNarrativeKind::lost},
    };
    return table;
}

// Only strings where the format asks for them; anything else fails the whole answer.
const std::string &stringField(const Json &object, const char *key)
{
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string()) {
        fail(Failure::notJSON());
    }
    return found->get_ref<const std::string &>();
}

std::string cleanedText(std::string text)
{
    std::replace(text.begin(), text.end(), '\n', ' ');
    return std::string(text::trimmed(text));
}

} // namespace

std::string Failure::description() const
{
    switch (m_case) {
    case Case::unknownKind:
        return "The narrative answer names the unknown kind \"" + m_kind + "\".";
    case Case::notJSON:
        return "The narrative answer holds no readable JSON object.";
    case Case::noLines:
        return "The narrative answer has no lines.";
    }
    return {};
}

// "Has-Read" is lowercased, loses its hyphen and is found as "hasread". A spelling without letters
// gives an empty key, which the table lacks, so the result is nullopt.
std::optional<ClaudeNarrativeKind> kind(std::string_view raw)
{
    const auto lower = text::lowercased(raw);
    std::string key;
    for (std::size_t offset = 0; offset < lower.size();) {
        const auto scalar = text::decodeScalar(lower, offset);
        if (text::isLetter(scalar.scalar)) {
            key.append(lower, offset, scalar.length);
        }
        offset += scalar.length;
    }
    const auto found = aliases().find(key);
    return found == aliases().end() ? std::nullopt : std::optional(found->second);
}

std::vector<ClaudeNarrativeLine> parse(std::string_view answer)
{
    const auto json = codable::embeddedObject(answer);
    if (!json) {
        fail(Failure::notJSON());
    }
    const auto lines = json->find("lines");
    if (lines == json->end() || !lines->is_array()) {
        fail(Failure::notJSON());
    }
    // The whole object is checked for form before any kind is judged.
    for (const auto &line : *lines) {
        if (!line.is_object()) {
            fail(Failure::notJSON());
        }
        (void)stringField(line, "kind");
        (void)stringField(line, "text");
    }
    if (lines->empty()) {
        fail(Failure::noLines());
    }

    std::vector<ClaudeNarrativeLine> kept;
    for (const auto &line : *lines) {
        const auto &rawKind = stringField(line, "kind");
        const auto resolved = kind(rawKind);
        // Judged before the text is looked at, so an unknown kind fails the answer even when its
        // text is blank.
        if (!resolved) {
            fail(Failure::unknownKind(rawKind));
        }
        auto cleaned = cleanedText(stringField(line, "text"));
        // Blank lines are dropped rather than refused, which is why emptiness is tested again
        // below.
        if (!cleaned.empty()) {
            kept.push_back({*resolved, std::move(cleaned)});
        }
    }
    if (kept.empty()) {
        fail(Failure::noLines());
    }
    // Lines come out in the enum's order; stability keeps the model's own order among lines of one
    // kind.
    std::stable_sort(kept.begin(), kept.end(),
                     [](const auto &a, const auto &b) { return a.kind < b.kind; });
    return kept;
}

} // namespace morvane::ContextNarrativeSchema
