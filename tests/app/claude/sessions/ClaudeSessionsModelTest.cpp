/*
 * Checks how the model orders, selects, filters and publishes sessions, and how it keeps one
 * summary per session. Lists go in through replace, and the tests read back the sorted states, the
 * selection and the live and recent halves of the filtered list. Signal spies count notifications,
 * because an unchanged value must stay silent.
 */
#include "app/claude/sessions/ClaudeSessionsModel.hpp"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include "support/ClaudeStoreValues.hpp"

using namespace morvane;
using namespace morvane::test;

namespace {

// Defaults give an active session without project or branch, so a test names just the fields it is
// about.
ClaudeSessionState state(const std::string &id, double lastActivity,
                         ClaudeSessionStatus status = ClaudeSessionStatus::active(),
                         std::string project = {}, std::optional<std::string> branch = {})
{
    ClaudeSessionState s;
    s.session = bareSession(id, lastActivity);
    s.session.status = std::move(status);
    // An empty project leaves the path as bareSession set it.
    if (!project.empty()) {
        s.session.projectPath = std::move(project);
    }
    s.session.gitBranch = std::move(branch);
    return s;
}

std::vector<std::string> ids(const std::vector<ClaudeSessionState> &states)
{
    std::vector<std::string> out;
    for (const auto &s : states)
        out.push_back(s.session.id.rawValue);
    return out;
}

} // namespace

TEST(ClaudeSessionsModel, SortsLatestFirstStablyAndSelectsOnlyOnce)
{
    ClaudeSessionsModel model;
    model.replace({});
    EXPECT_FALSE(model.selectedSessionID());
    EXPECT_FALSE(model.selected());

    // tieA and tieB share the time 11 and must keep their incoming order, which an unstable sort
    // would not promise.
    model.replace({state("ten", 10), state("twelve", 12), state("tieA", 11), state("tieB", 11)});
    EXPECT_EQ(ids(model.states()), (std::vector<std::string>{"twelve", "tieA", "tieB", "ten"}));
    EXPECT_EQ(model.selectedSessionID(), ClaudeSessionID{"twelve"});

    model.select({"ten"});
    // The automatic choice of the latest session happened on the first filled list; a newer
    // arrival must not take the selection from "ten".
    model.replace({state("ten", 10), state("twelve", 12), state("newest", 20)});
    EXPECT_EQ(model.selectedSessionID(), ClaudeSessionID{"ten"});
    EXPECT_EQ(model.selected()->session.id.rawValue, "ten");

    // An id that is not in the list makes selected() fall back to the first state, here "newest"
    // with time 20.
    model.select({"gone"});
    EXPECT_EQ(model.selected()->session.id.rawValue, "newest");
}

TEST(ClaudeSessionsModel, PublishingAnEqualListNotifiesNobody)
{
    ClaudeSessionsModel model;
    model.replace({state("a", 1), state("b", 2)});
    QSignalSpy states(&model, &ClaudeSessionsModel::statesChanged);
    QSignalSpy selection(&model, &ClaudeSessionsModel::selectedSessionIDChanged);
    // The same two sessions in the other order sort to the same list, so no signal is due.
    model.replace({state("b", 2), state("a", 1)});
    EXPECT_EQ(states.count(), 0);
    // Time 3 moves "a" ahead of "b", which changes the list, while the selection stays on "b" from
    // the first replace.
    model.replace({state("b", 2), state("a", 3)});
    EXPECT_EQ(states.count(), 1);
    EXPECT_EQ(selection.count(), 0);
}

TEST(ClaudeSessionsModel, FiltersByProjectNameOrBranchAndSplitsLiveFromRecent)
{
    ClaudeSessionsModel model;
    model.replace({
        state("app", 5, ClaudeSessionStatus::waiting(), "/src/MyApi"),
        state("cache", 4, ClaudeSessionStatus::ended("other"), "/src/web", "feature/api-cache"),
        state("docs", 3, ClaudeSessionStatus::idle(), "/src/docs", "main"),
        state("tool", 2, ClaudeSessionStatus::active(), "/src/tool"),
        state("odd", 1, ClaudeSessionStatus::unknown(), "/src/odd"),
    });

    // A filter of spaces alone counts as no filter, so all five sessions match.
    model.setFilterText("  ");
    EXPECT_EQ(model.matching().size(), 5u);
    EXPECT_EQ(ids(model.activeStates()), (std::vector<std::string>{"app", "tool"}));
    EXPECT_EQ(ids(model.recentStates()), (std::vector<std::string>{"cache", "docs", "odd"}));

    // Trimmed and compared without regard to case, "API" finds the project MyApi and the branch
    // feature/api-cache.
    model.setFilterText("  API ");
    EXPECT_EQ(ids(model.matching()), (std::vector<std::string>{"app", "cache"}));
    EXPECT_EQ(ids(model.activeStates()), (std::vector<std::string>{"app"}));
    EXPECT_EQ(ids(model.recentStates()), (std::vector<std::string>{"cache"}));
}

TEST(ClaudeSessionsModel, TabsHaveTheirRawValuesInOrder)
{
    std::vector<std::string> names;
    for (const auto tab : ClaudeSessionsModel::allTabs()) {
        names.push_back(ClaudeSessionsModel::rawValue(tab));
        // Each name must lead back to the tab it came from.
        EXPECT_EQ(ClaudeSessionsModel::tab(names.back()), tab);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"overview", "context", "tasks", "timeline",
                                               "instructions", "files"}));
    EXPECT_FALSE(ClaudeSessionsModel::tab("Overview"));
}

TEST(ClaudeSessionsModel, KeepsTheLatestSummaryPerSession)
{
    ClaudeSessionsModel model;
    QSignalSpy changed(&model, &ClaudeSessionsModel::summariesChanged);
    ClaudeSummary first;
    first.sessionID = ClaudeSessionID{"s1"};
    first.goal = "First goal.";
    auto second = first;
    second.goal = "Second goal.";

    model.present(first);
    model.present(second);
    // An equal summary changes nothing, so three calls give two signals.
    model.present(second);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(model.summary(ClaudeSessionID{"s1"}), second);
    EXPECT_EQ(model.summaries().size(), 1u);
    EXPECT_EQ(model.summary(ClaudeSessionID{"s2"}), std::nullopt);
}
