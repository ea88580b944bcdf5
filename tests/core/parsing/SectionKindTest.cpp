/*
 * Checks which labels open a known section, whatever their case or surrounding spaces.
 */
#include "core/parsing/SectionKind.hpp"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using namespace morvane;

TEST(SectionKind, DetectsLabelsByPrefixInTableOrder)
{
    // After the prefix a letter or digit spoils the match, as in Fixedness and Summary2, while a
    // colon, space or hyphen does not. "Fixed " and 114 more characters make 120, the longest
    // label accepted; 121 gives nothing.
    const std::vector<std::pair<std::string, std::optional<SectionKind>>> cases{
        {"Fixed", SectionKind::fixed},
        {"Fixed: the crash", SectionKind::fixed},
        {"fixed \u2014 see below", SectionKind::fixed},
        {"Fixedness", std::nullopt},
        {"Results", std::nullopt},
        {"Summary2", std::nullopt},
        {"Proof-of-concept", SectionKind::evidence},
        {"Next", SectionKind::nextSteps},
        {"Next steps", SectionKind::nextSteps},
        {"Blocker:", SectionKind::blocked},
        {"  NOT FIXED  ", SectionKind::notFixed},
        {"How I verified:", SectionKind::verification},
        {"Fixed " + std::string(114, 'x'), SectionKind::fixed},
        {"Fixed " + std::string(115, 'x'), std::nullopt},
        {"", std::nullopt},
        {" \n ", std::nullopt},
    };
    for (const auto &[label, expected] : cases) {
        EXPECT_EQ(detectSectionKind(label), expected) << label;
    }
}
