/*
 * Checks which trigger, if any, SummaryTriggerRule::candidate names for a batch of arriving
 * events. It weighs the kinds in the batch, the session states before and after it, and the
 * fingerprint kept in History. Small helpers build these inputs, and one table pairs them with the
 * expected trigger; where several reasons hold, the case shows which wins.
 */
#include "core/claude/summary/SummaryTriggerRule.hpp"

#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "core/claude/summary/SummaryStates.hpp"
#include "core/shared/ContentHash.hpp"

namespace summary_trigger_rule_test {

using namespace morvane;
using namespace morvane::test;
using K = ClaudeEventKind;
using T = ClaudeSummaryTrigger;

namespace {

std::vector<ClaudeEvent> batch(std::initializer_list<K> kinds)
{
    std::vector<ClaudeEvent> out;
    for (const auto kind : kinds) {
        out.push_back(summaryEvent(kind));
    }
    return out;
}

ClaudeSessionState withTasks(std::vector<ClaudeTask> tasks)
{
    auto state = summaryState();
    state.tasks = std::move(tasks);
    return state;
}

ClaudeSessionState withPrompt(const std::string &prompt)
{
    auto state = summaryState();
    state.events = {summaryEvent(K::promptSubmitted, prompt)};
    return state;
}

// Stands for a summary already made of this state, so a case can set the prompt of that summary
// against the one in after.
SummaryTriggerRule::History historyOf(const ClaudeSessionState &state)
{
    return {ClaudeSummaryFingerprint(state), at(summaryT)};
}

} // namespace

TEST(SummaryTriggerRule, NamesTheFirstReasonByPriority)
{
    const auto plain = summaryState();
    const auto blockedA = withTasks({task("a", ClaudeTaskStatus::blocked)});
    // a is blocked here as well, but b now stands first, and it is the first blocked task that is
    // compared.
    const auto blockedB =
        withTasks({task("b", ClaudeTaskStatus::blocked), task("a", ClaudeTaskStatus::blocked)});
    const auto running =
        withTasks({task("r", ClaudeTaskStatus::inProgress), task("p", ClaudeTaskStatus::pending)});
    const auto done =
        withTasks({task("r", ClaudeTaskStatus::completed), task("p", ClaudeTaskStatus::completed)});
    // The task id is what links the event to the state before: r was in progress there and counts,
    // p was only pending and does not.
    auto completing = [](const char *id) {
        return std::vector<ClaudeEvent>{summaryEvent(K::taskCompleted, "done", std::string(id))};
    };
    auto plus = [](std::vector<ClaudeEvent> a, const std::vector<ClaudeEvent> &b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const SummaryTriggerRule::History none;

    struct Case {
        const char *name;
        std::vector<ClaudeEvent> arriving;
        std::optional<ClaudeSessionState> before;
        ClaudeSessionState after;
        SummaryTriggerRule::History history;
        std::optional<T> expected;
    };
    // An empty batch can still give a trigger, since blockers and prompts are read from the
    // states. Without a state before, a blocked task is new, but a completed one cannot be shown
    // to have been in progress. A changed goal needs an earlier prompt in the history: with no
    // fingerprint, or one without a prompt, a new prompt is no change.
    const Case cases[] = {
        {"end first", batch({K::turnEnded, K::compactFinished, K::sessionEnded}), plain, blockedA,
         none, T::sessionEnded},
        {"new blocker before compaction", batch({K::compactFinished}), plain, blockedA, none,
         T::blockerAppeared},
        {"same blocker", batch({K::compactFinished}), blockedA, blockedA, none, T::compacted},
        {"another first blocker", batch({}), blockedA, blockedB, none, T::blockerAppeared},
        {"no state before, blocked task", batch({}), std::nullopt, blockedA, none,
         T::blockerAppeared},
        {"no state before, completion", completing("r"), std::nullopt, done, none, std::nullopt},
        {"in-progress task completed", completing("r"), running, done, none, T::taskCompleted},
        {"pending task completed", completing("p"), running, done, none, std::nullopt},
        {"completion without id", plus(batch({K::turnEnded}), {summaryEvent(K::taskCompleted)}),
         running, done, none, T::turnEnded},
        {"prompt changed", batch({}), plain, withPrompt("new"), historyOf(withPrompt("old")),
         T::goalChanged},
        {"prompt unchanged", batch({K::turnEnded}), plain, withPrompt("old"),
         historyOf(withPrompt("old")), T::turnEnded},
        {"no history fingerprint", batch({}), plain, withPrompt("new"), none, std::nullopt},
        {"history without prompt", batch({}), plain, withPrompt("new"), historyOf(plain),
         std::nullopt},
        {"turn ended", batch({K::turnEnded}), plain, plain, none, T::turnEnded},
        {"tools and files only",
         batch({K::toolStarted, K::toolSucceeded, K::fileRead, K::fileEdited}), plain, plain, none,
         std::nullopt},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(SummaryTriggerRule::candidate(c.arriving, c.before, c.after, c.history),
                  c.expected)
            << c.name;
    }
}

TEST(SummaryTriggerRule, HistoryHasSummaryOnceItHoldsAFingerprint)
{
    SummaryTriggerRule::History history;
    EXPECT_FALSE(history.hasSummary());
    // The time of a request alone does not count as a summary; only the fingerprint does.
    history.lastRequestedAt = at(0);
    EXPECT_FALSE(history.hasSummary());
    history.fingerprint = ClaudeSummaryFingerprint();
    EXPECT_TRUE(history.hasSummary());
    // candidate is called without a rule object, so this interval plays no part in the cases
    // above.
    EXPECT_EQ(SummaryTriggerRule().minimumInterval, 90);
}

} // namespace summary_trigger_rule_test
