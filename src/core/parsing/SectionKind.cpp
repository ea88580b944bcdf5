/*
 * Finds the section kind a label announces by comparing its trimmed, lower-cased text with a table
 * of prefixes. The table is tried in order and the first prefix that ends at a word boundary
 * decides, so entries must be lower-case and their order matters.
 */
#include "core/parsing/SectionKind.hpp"

#include "core/text/CharacterProperties.hpp"
#include "core/text/Text.hpp"

namespace morvane {
namespace {

// Longer labels come before the shorter labels they contain ("not fixed" before
// "fixed", "next steps" before "next").
constexpr std::array<std::pair<std::string_view, SectionKind>, 18> labelPrefixes{{
    {"not fixed", SectionKind::notFixed},
    {"still broken", SectionKind::notFixed},
    {"unfixed", SectionKind::notFixed},
    {"fixed", SectionKind::fixed},
    {"what changed", SectionKind::fixed},
    {"evidence", SectionKind::evidence},
    {"proof", SectionKind::evidence},
    {"result", SectionKind::result},
    {"outcome", SectionKind::result},
    {"summary", SectionKind::result},
    {"next steps", SectionKind::nextSteps},
    {"next", SectionKind::nextSteps},
    {"follow-up", SectionKind::nextSteps},
    {"blocked", SectionKind::blocked},
    {"blocker", SectionKind::blocked},
    {"verification", SectionKind::verification},
    {"verified", SectionKind::verification},
    {"how i verified", SectionKind::verification},
}};

constexpr std::size_t maximumLabelLength = 120;

} // namespace

std::optional<SectionKind> detectSectionKind(std::string_view label)
{
    const auto trimmedLabel = text::trimmed(label);
    if (trimmedLabel.empty() || text::hasMoreGraphemesThan(trimmedLabel, maximumLabelLength)) {
        return std::nullopt;
    }
    const auto lower = text::lowercased(trimmedLabel);
    // A view into the local string above, which must stay alive for the whole loop.
    const std::string_view folded = lower;
    for (const auto &[prefix, kind] : labelPrefixes) {
        if (!folded.starts_with(prefix)) {
            continue;
        }
        const auto rest = folded.substr(prefix.size());
        if (rest.empty()) {
            return kind;
        }
        const auto next = text::characterAt(rest, 0).first;
        // A letter or digit here means the prefix ends inside a longer word: "Fixed: crash"
        // matches "fixed", "Results" does not match "result". The search goes on because a shorter
        // entry may still fit, as "next" does for "next steps2".
        if (text::isLetter(next) || text::isNumber(next)) {
            continue;
        }
        return kind;
    }
    return std::nullopt;
}

} // namespace morvane
