/*
 * Checks what the summary block shows for a given generated summary, observed goal and point in
 * time. Each presenter is built from those three values, and its form decides whether goal, rows
 * and help tag are filled. Static helpers are checked on their own: one words the trigger, the
 * other takes the observed goal out of a session's state.
 */
#include <gtest/gtest.h>

#include "app/sessions/SummaryBlockPresenter.hpp"
#include "support/SessionStates.hpp"

using namespace morvane;

namespace {

const Date now = test::at(1'750'000'000);

// The goal, progress and next step are fixed, and callers vary only what their test is about. The
// age is counted back from now, so 44 means generated 44 seconds ago.
ClaudeSummary summary(std::optional<std::string> blocker, ClaudeSummaryTrigger trigger,
                      double secondsAgo)
{
    ClaudeSummary s;
    s.goal = "Make checkout survive a declined card";
    s.progress = "Retry logic is in";
    s.nextStep = "Write the failing test";
    s.blocker = std::move(blocker);
    s.trigger = trigger;
    s.generatedAt = now - secondsDuration(secondsAgo);
    return s;
}

} // namespace

TEST(SummaryBlockPresenter, ChoosesTheForm)
{
    using Form = SummaryBlockPresenter::Form;
    EXPECT_EQ(SummaryBlockPresenter(std::nullopt, std::nullopt, now).form(), Form::none);
    // An empty goal string counts as no goal, so the block stays hidden just as it does without
    // one.
    EXPECT_EQ(SummaryBlockPresenter(std::nullopt, QString(), now).form(), Form::none);
    // An observed goal fills the goal alone: the rows and the help tag belong to a generated
    // summary.
    const SummaryBlockPresenter observed(std::nullopt, QString("fix the cart"), now);
    EXPECT_EQ(observed.form(), Form::observed);
    EXPECT_EQ(observed.goal(), "fix the cart");
    EXPECT_TRUE(observed.rows().empty());
    EXPECT_TRUE(observed.helpTag().isEmpty());
    // A summary wins over a newer observed goal.
    const SummaryBlockPresenter both(summary(std::nullopt, ClaudeSummaryTrigger::turnEnded, 5),
                                     QString("a newer prompt"), now);
    EXPECT_EQ(both.form(), Form::generated);
    EXPECT_EQ(both.goal(), "Make checkout survive a declined card");
}

TEST(SummaryBlockPresenter, RowsAndBlockerTint)
{
    const SummaryBlockPresenter none(summary(std::nullopt, ClaudeSummaryTrigger::turnEnded, 5),
                                     std::nullopt, now);
    const auto rows = none.rows();
    // Stops the test before the rows are indexed. There are three even without a blocker, because
    // that row then shows a dash in a fainter tint instead of being left out.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].label, "Progress");
    EXPECT_EQ(rows[0].tint, &MorvanePalette::textSecondary);
    EXPECT_EQ(rows[1].label, "Next");
    EXPECT_EQ(rows[2].label, "Blocker");
    EXPECT_EQ(rows[2].value, QString::fromUtf8("\u2014"));
    EXPECT_EQ(rows[2].tint, &MorvanePalette::textTertiary);

    const SummaryBlockPresenter blocked(
        summary("The card API key is missing", ClaudeSummaryTrigger::blockerAppeared, 5),
        std::nullopt, now);
    // Index 2 relies on the fixed order Progress, Next, Blocker.
    EXPECT_EQ(blocked.rows()[2].value, "The card API key is missing");
    EXPECT_EQ(blocked.rows()[2].tint, &MorvanePalette::branch);
}

TEST(SummaryBlockPresenter, AgeAndHelpTag)
{
    // "Just now" covers 44 seconds and ends at 45, which is why the next summary is one second
    // older.
    const SummaryBlockPresenter fresh(summary(std::nullopt, ClaudeSummaryTrigger::compacted, 44),
                                      std::nullopt, now);
    EXPECT_EQ(fresh.badgeNote(), QString::fromUtf8("summarised \u00B7 just now"));
    EXPECT_EQ(fresh.helpTag(), "Generated after a compaction, just now. Written by a model from "
                               "the events below, not observed.");
    const SummaryBlockPresenter older(summary(std::nullopt, ClaudeSummaryTrigger::goalChanged, 45),
                                      std::nullopt, now);
    EXPECT_NE(older.badgeNote(), QString::fromUtf8("summarised \u00B7 just now"));
    // Only the start is compared, since the wording of the age that follows is not what this test
    // fixes.
    EXPECT_TRUE(older.helpTag().startsWith("Generated after a new prompt, "));
    EXPECT_FALSE(older.helpTag().contains("just now"));

    // Compaction and new prompt were covered through the help tag above, where the phrase follows
    // "Generated after". That is why each phrase has to read as a noun.
    EXPECT_EQ(SummaryBlockPresenter::triggerPhrase(ClaudeSummaryTrigger::turnEnded),
              "a turn ended");
    EXPECT_EQ(SummaryBlockPresenter::triggerPhrase(ClaudeSummaryTrigger::sessionEnded),
              "the session ending");
    EXPECT_EQ(SummaryBlockPresenter::triggerPhrase(ClaudeSummaryTrigger::taskCompleted),
              "a task completing");
    EXPECT_EQ(SummaryBlockPresenter::triggerPhrase(ClaudeSummaryTrigger::blockerAppeared),
              "a blocker appearing");
}

TEST(SummaryBlockPresenter, ObservedGoalIsTheNewestPrompt)
{
    // A state without any prompt gives an empty result.
    EXPECT_FALSE(SummaryBlockPresenter::deterministicGoal(ClaudeSessionState{}));
    const auto recorded = test::recordedSession(true);
    // Comparing an empty optional with a text is false, so this also fails when no goal is found.
    EXPECT_EQ(SummaryBlockPresenter::deterministicGoal(recorded), "run echo hi");
}
