/*
 * Feeds fixed inputs to the display rules of the session widgets and compares the glyphs, tints,
 * texts and fractions they return with literal expectations. The dot, ring, badge and header rules
 * are called directly and need no set-up, while the context bar is an object built from one sample
 * and a locale. Tints are compared as addresses of palette members, so a test pins which role is
 * picked and not the colour behind it. The last test groups a task list by status and checks both
 * the group order and the order within a group.
 */
#include <gtest/gtest.h>

#include "app/sessions/SessionComponents.hpp"
#include "app/sessions/TaskStatusOrder.hpp"
#include "support/SessionStates.hpp"

namespace session_components_test {

using namespace morvane;

TEST(StatusDotRule, EachStatusHasItsGlyphColourAndName)
{
    using Glyph = StatusDotRule::Glyph;
    // Idle and unknown share the outline glyph and the tertiary tint, so only the name tells them
    // apart. An empty end reason keeps the prefix, which leaves "Ended: " with its trailing space.
    const struct {
        ClaudeSessionStatus status;
        Glyph glyph;
        PaletteRole tint;
        QString name;
    } cases[] = {
        {ClaudeSessionStatus::active(), Glyph::filledCircle, &MorvanePalette::positive, "Active"},
        {ClaudeSessionStatus::waiting(), Glyph::openRing, &MorvanePalette::branch,
         "Waiting on you"},
        {ClaudeSessionStatus::idle(), Glyph::outline, &MorvanePalette::textTertiary, "Idle"},
        {ClaudeSessionStatus::unknown(), Glyph::outline, &MorvanePalette::textTertiary, "Unknown"},
        {ClaudeSessionStatus::ended("logout"), Glyph::bar, &MorvanePalette::textTertiary,
         "Ended: logout"},
        {ClaudeSessionStatus::ended(""), Glyph::bar, &MorvanePalette::textTertiary, "Ended: "},
    };
    for (const auto &c : cases) {
        const auto look = StatusDotRule::look(c.status);
        EXPECT_EQ(look.glyph, c.glyph) << c.name.toStdString();
        EXPECT_EQ(look.tint, c.tint) << c.name.toStdString();
        EXPECT_EQ(look.accessibleName, c.name);
    }
}

TEST(ContextRingRule, LabelArcAndTintFollowTheFraction)
{
    // The bands start at 0.7 and 0.85, and the tint follows the raw fraction: 0.6999 reads "70"
    // like 0.7 but stays positive. The label rounds 12.5 up to 13 and may pass 100, while the arc
    // is held between 0.001 and 1.0.
    const struct {
        double fraction;
        QString label;
        double arc;
        PaletteRole tint;
    } cases[] = {
        {0, "0", 0.001, &MorvanePalette::positive},
        {0.125, "13", 0.125, &MorvanePalette::positive},
        {0.6999, "70", 0.6999, &MorvanePalette::positive},
        {0.7, "70", 0.7, &MorvanePalette::branch},
        {0.8499, "85", 0.8499, &MorvanePalette::branch},
        {0.85, "85", 0.85, &MorvanePalette::negative},
        {1.2, "120", 1.0, &MorvanePalette::negative},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ContextRingRule::label(c.fraction), c.label) << c.fraction;
        EXPECT_DOUBLE_EQ(ContextRingRule::arcFraction(c.fraction), c.arc) << c.fraction;
        EXPECT_EQ(ContextRingRule::tint(c.fraction), c.tint) << c.fraction;
    }
    EXPECT_EQ(ContextRingRule::accessibleName(0.125), "Context 13 percent used");
    // A fraction that is not a number draws the dot and reads 0 rather than failing.
    EXPECT_EQ(ContextRingRule::label(std::nan("")), "0");
    // Comparisons with NaN are false, so a plain clamp would pass it through; the rule has to
    // treat it as the lower limit.
    EXPECT_DOUBLE_EQ(ContextRingRule::arcFraction(std::nan("")), 0.001);
}

TEST(SessionComponents, BadgeAndHeadingTexts)
{
    EXPECT_EQ(ConfidenceBadgeRule::text(ClaudeConfidence::observed, std::nullopt), "observed");
    EXPECT_EQ(ConfidenceBadgeRule::text(ClaudeConfidence::observed, QString("from hooks")),
              QString::fromUtf8("observed \u00B7 from hooks"));
    EXPECT_EQ(ConfidenceBadgeRule::text(ClaudeConfidence::exact, std::nullopt), "exact");
    EXPECT_EQ(ConfidenceBadgeRule::text(ClaudeConfidence::inferred, std::nullopt), "inferred");
    EXPECT_EQ(PaneHeaderRule::title("Goal"), "GOAL");
}

TEST(ContextBarModel, TotalsLegendAndFooter)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    // The used total is input plus output, 20,000 + 4,000 = 24,000. The cache counts set below get
    // their own segments but do not raise that total.
    auto sample = test::contextSample(200000, 20000, 4000);
    sample.cacheReadTokens = 12345;
    sample.cacheCreationTokens = 999;
    const ContextBarModel bar(sample, english);
    ASSERT_EQ(bar.segments().size(), 4u);
    EXPECT_EQ(bar.segments()[0].label, "input");
    EXPECT_EQ(bar.segments()[3].label, "cache write");
    EXPECT_EQ(bar.usedText(), "24,000");
    EXPECT_EQ(bar.windowText(), "/ 200,000");
    // Legend counts stay plain below 1000 and switch to one decimal with "k" from 1000 on, so 999
    // is written out and 12,345 becomes 12.3k.
    EXPECT_EQ(bar.legendText(bar.segments()[0]), "input 20.0k");
    EXPECT_EQ(bar.legendText(bar.segments()[2]), "cache read 12.3k");
    EXPECT_EQ(bar.legendText(bar.segments()[3]), "cache write 999");
    EXPECT_EQ(ContextBarModel::legendCount(1000), "1.0k");
    EXPECT_EQ(bar.usedPercentText(), "12% used");
    EXPECT_EQ(bar.remainingText(), "176,000 remaining");
    // 20,000 of 200,000 tokens is a tenth of the window, hence 40 of the 400 available.
    EXPECT_DOUBLE_EQ(bar.segmentWidth(bar.segments()[0], 400), 40);

    // With a window of 0 there is nothing to divide by: width and percentage come out as 0, and
    // the remainder is 0 although 15 tokens are used.
    const ContextBarModel empty(test::contextSample(0, 10, 5), english);
    EXPECT_EQ(empty.segmentWidth(empty.segments()[0], 400), 0);
    EXPECT_EQ(empty.usedPercentText(), "0% used");
    EXPECT_EQ(empty.remainingText(), "0 remaining");
    EXPECT_EQ(empty.windowText(), "/ 0");

    // 1,200 tokens in a window of 1,000: the percentage stops at 100 and the remainder at 0. The
    // width is still the segment's share of the window, 900 / 1000 × 100 = 90, not its share of
    // the used total, which would give 75.
    const ContextBarModel over(test::contextSample(1000, 900, 300), english);
    EXPECT_EQ(over.usedPercentText(), "100% used");
    EXPECT_EQ(over.remainingText(), "0 remaining");
    EXPECT_DOUBLE_EQ(over.segmentWidth(over.segments()[0], 100), 90); // not clamped
}

TEST(TaskStatusOrder, GroupsByRankKeepingTaskOrder)
{
    const auto task = [](const char *id, ClaudeTaskStatus status) {
        ClaudeTask t;
        t.id = id;
        t.status = status;
        return t;
    };
    EXPECT_TRUE(TaskStatusOrder::groups({}).empty());
    // No task here is blocked, and that status gets no empty group: the five statuses present give
    // five groups.
    const auto groups = TaskStatusOrder::groups({
        task("a", ClaudeTaskStatus::completed),
        task("b", ClaudeTaskStatus::pending),
        task("c", ClaudeTaskStatus::abandoned),
        task("d", ClaudeTaskStatus::inProgress),
        task("e", ClaudeTaskStatus::pending),
        task("f", ClaudeTaskStatus::inferred),
        task("g", ClaudeTaskStatus::pending),
    });
    std::vector<ClaudeTaskStatus> order;
    for (const auto &group : groups) {
        order.push_back(group.first);
    }
    EXPECT_EQ(order, (std::vector{ClaudeTaskStatus::inProgress, ClaudeTaskStatus::pending,
                                  ClaudeTaskStatus::inferred, ClaudeTaskStatus::completed,
                                  ClaudeTaskStatus::abandoned}));
    std::vector<std::string> pending;
    // Index 1 is the pending group in the order checked above; b, e and g must keep their input
    // order although other tasks stood between them.
    for (const auto &t : groups[1].second) {
        pending.push_back(t.id);
    }
    EXPECT_EQ(pending, (std::vector<std::string>{"b", "e", "g"}));
}

} // namespace session_components_test
