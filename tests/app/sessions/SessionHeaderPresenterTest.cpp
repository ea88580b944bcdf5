/*
 * Checks the duration, status label and metrics that the header derives from a session state. Each
 * test builds a state with running(), adjusts its fields and then constructs a presenter for it,
 * so a presenter is read only after the state it was given is complete. Metrics come back as an
 * ordered list of label and value pairs, which metric() searches by label. Where number formatting
 * matters, the locale is passed in explicitly.
 */
#include <gtest/gtest.h>

#include "app/sessions/SessionHeaderPresenter.hpp"
#include "support/SessionStates.hpp"

using namespace morvane;
using std::chrono::minutes;

namespace {

// Fixed so that the thousands separator in "1,234" does not depend on the machine running the
// tests.
const QLocale english(QLocale::English, QLocale::UnitedStates);

// The session starts at a fixed moment and was last active `ran` later, so its duration is exactly
// `ran` unless a test sets an end.
ClaudeSessionState running(Clock::duration ran, ClaudeSessionStatus status)
{
    const Date start = test::at(1'750'000'000);
    auto state = test::sessionState("s", "/home/dev/shop", "main", std::move(status), start + ran);
    state.session.startedAt = start;
    return state;
}

QString metric(const std::vector<SessionHeaderPresenter::Metric> &metrics, const QString &label)
{
    for (const auto &m : metrics) {
        if (m.label == label) {
            return m.value;
        }
    }
    return QStringLiteral("<none>");
}

} // namespace

TEST(SessionHeaderPresenter, DurationRunsFromStartToEndOrLastActivity)
{
    // Seconds are cut off, not rounded: 59 minutes 59 seconds is still "59m". From 60 minutes on
    // the hours appear and the minutes stay, even when they are 0.
    const struct {
        Clock::duration ran;
        const char *text;
    } cases[] = {
        {std::chrono::seconds(30), "0m"},
        {minutes(45), "45m"},
        {minutes(59) + std::chrono::seconds(59), "59m"},
        {minutes(60), "1h 0m"},
        {minutes(125), "2h 5m"},
    };
    for (const auto &c : cases) {
        const auto state = running(c.ran, ClaudeSessionStatus::active());
        EXPECT_EQ(SessionHeaderPresenter(state).duration(), c.text);
    }
    // An ended session stops at its end, not at its last activity.
    auto ended = running(minutes(90), ClaudeSessionStatus::ended("exit"));
    ended.session.endedAt = ended.session.startedAt + minutes(20);
    EXPECT_EQ(SessionHeaderPresenter(ended).duration(), "20m");
}

TEST(SessionHeaderPresenter, StatusLabelPerStatus)
{
    // Active and idle carry the duration, waiting and unknown stand alone, and ended shows its
    // reason instead. An empty reason still leaves the separator and its space.
    const struct {
        ClaudeSessionStatus status;
        QString text;
    } cases[] = {
        {ClaudeSessionStatus::active(), QString::fromUtf8("active \u00B7 12m")},
        {ClaudeSessionStatus::waiting(), "waiting on you"},
        {ClaudeSessionStatus::idle(), QString::fromUtf8("idle \u00B7 12m")},
        {ClaudeSessionStatus::unknown(), "unknown"},
        {ClaudeSessionStatus::ended("logout"), QString::fromUtf8("ended \u00B7 logout")},
        {ClaudeSessionStatus::ended(""), QString::fromUtf8("ended \u00B7 ")},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(SessionHeaderPresenter(running(minutes(12), c.status)).statusLabel(), c.text);
    }
}

TEST(SessionHeaderPresenter, MetricsInOrderUnderTheirConditions)
{
    auto state = running(minutes(5), ClaudeSessionStatus::active());
    {
        // Without a model, worktree, tasks or samples only the event count is left, and it is
        // shown even at 0.
        const auto metrics = SessionHeaderPresenter(state, english).metrics();
        ASSERT_EQ(metrics.size(), 1u);
        EXPECT_EQ(metrics[0], (SessionHeaderPresenter::Metric{"Events", "0"}));
    }
    // The model shows its second name, "Opus", and the worktree its first field, not its path.
    state.session.model = Sourced<ClaudeModel>{{"claude-opus", "Opus"}, {}, {}};
    state.session.worktree = ClaudeWorktree{"feature-tree", "/tmp/w", "feature", std::nullopt};
    // Default-constructed events are enough because only their number is shown.
    state.events.resize(1234);
    for (int i = 0; i < 5; ++i) {
        ClaudeTask task;
        task.id = std::to_string(i);
        task.status = i < 2 ? ClaudeTaskStatus::completed : ClaudeTaskStatus::pending;
        state.tasks.push_back(task);
    }
    // The cost is the last sample's, 0.4567 rounded to $0.46; adding up both samples would give
    // $3.46.
    state.contextSamples = {test::contextSample(1000, 1, 1, 3.0),
                            test::contextSample(1000, 1, 1, 0.4567)};
    const auto metrics = SessionHeaderPresenter(state, english).metrics();
    std::vector<QString> labels;
    for (const auto &m : metrics) {
        labels.push_back(m.label);
    }
    EXPECT_EQ(labels, (std::vector<QString>{"Model", "Worktree", "Events", "Tasks", "Cost"}));
    EXPECT_EQ(metric(metrics, "Model"), "Opus");
    EXPECT_EQ(metric(metrics, "Worktree"), "feature-tree");
    EXPECT_EQ(metric(metrics, "Events"), "1,234");
    EXPECT_EQ(metric(metrics, "Tasks"), "2 of 5");
    EXPECT_EQ(metric(metrics, "Cost"), "$0.46");

    // With no task completed the metric stays and reads "0 of 5"; it is not dropped.
    for (auto &task : state.tasks) {
        task.status = ClaudeTaskStatus::pending;
    }
    state.contextSamples.back().costUSD = 12;
    EXPECT_EQ(metric(SessionHeaderPresenter(state, english).metrics(), "Tasks"), "0 of 5");
    EXPECT_EQ(metric(SessionHeaderPresenter(state, english).metrics(), "Cost"), "$12.00");
    // Only the latest sample's cost counts, even when an earlier one had a cost.
    state.contextSamples.back().costUSD.reset();
    EXPECT_EQ(metric(SessionHeaderPresenter(state, english).metrics(), "Cost"), "<none>");
}

TEST(SessionHeaderPresenter, CostUsesAFullStopWhateverTheLocale)
{
    auto state = running(minutes(5), ClaudeSessionStatus::active());
    state.contextSamples = {test::contextSample(1000, 1, 1, 1.5)};
    // German number formatting would write 1,50, so this locale shows that the cost does not
    // follow the one passed in.
    const QLocale german(QLocale::German, QLocale::Germany);
    EXPECT_EQ(metric(SessionHeaderPresenter(state, german).metrics(), "Cost"), "$1.50");
}
