#include "core/parsing/SectionKind.hpp"

#include <string>

#include "core/text/ScalarProperties.hpp"
#include "core/text/Text.hpp"

namespace morvane {
namespace {

struct LabelPrefix {
    std::string_view prefix;
    SectionKind kind;
};

// Order matters: longer labels come before the shorter ones they start with.
constexpr std::array labelPrefixes{
    LabelPrefix{"not fixed", SectionKind::notFixed},
    LabelPrefix{"still broken", SectionKind::notFixed},
    LabelPrefix{"unfixed", SectionKind::notFixed},
    LabelPrefix{"fixed", SectionKind::fixed},
    LabelPrefix{"what changed", SectionKind::fixed},
    LabelPrefix{"evidence", SectionKind::evidence},
    LabelPrefix{"proof", SectionKind::evidence},
    LabelPrefix{"result", SectionKind::result},
    LabelPrefix{"outcome", SectionKind::result},
    LabelPrefix{"summary", SectionKind::result},
    LabelPrefix{"next steps", SectionKind::nextSteps},
    LabelPrefix{"next", SectionKind::nextSteps},
    LabelPrefix{"follow-up", SectionKind::nextSteps},
    LabelPrefix{"blocked", SectionKind::blocked},
    LabelPrefix{"blocker", SectionKind::blocked},
    LabelPrefix{"verification", SectionKind::verification},
    LabelPrefix{"verified", SectionKind::verification},
    LabelPrefix{"how i verified", SectionKind::verification},
};

constexpr std::size_t maximumLabelLength = 120;

} // namespace

std::optional<SectionKind> detectSectionKind(std::string_view label)
{
    const std::string text = text::lowercased(text::trimmed(label));
    if (text.empty() || text::hasMoreGraphemesThan(text, maximumLabelLength)) {
        return std::nullopt;
    }
    for (const auto &entry : labelPrefixes) {
        if (!text.starts_with(entry.prefix)) {
            continue;
        }
        const std::string_view rest = std::string_view(text).substr(entry.prefix.size());
        if (rest.empty()) {
            return entry.kind;
        }
        // The prefixes are ASCII, so a byte match is a character match unless the next
        // scalar joins the prefix's last letter (a combining accent, say).
        if (!text::isAscii(rest) &&
            text::graphemePrefix(text, entry.prefix.size()).size() != entry.prefix.size()) {
            continue;
        }
        const char32_t next = text::decodeScalar(rest, 0).scalar;
        if (text::isAlphabetic(next) || text::hasNumericValue(next)) {
            continue;
        }
        return entry.kind;
    }
    return std::nullopt;
}

} // namespace morvane
