/*
 * Drives the sidebar's row model through the sessions model it is built on and reads the result
 * back as row titles, roles and selection. A shared fixture supplies four sessions and a fixed
 * clock, so sections, order and age texts are predictable. Changes flow from the sessions model
 * into rows when sessions are replaced or filtered. Activating or stepping goes the other way and
 * moves the selection held by the sessions model. An item model tester is attached to the rows in
 * each test.
 */
#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "app/sessions/SessionSidebarModel.hpp"
#include "support/SessionStates.hpp"

namespace session_sidebar_model_test {

using namespace morvane;

namespace {

// Both the session timestamps and the row model's clock use this instant, so age texts do not
// depend on when the test runs.
const Date now = test::at(1'750'000'000);

// The sessions are 10 seconds, 30 seconds, 5 minutes and 3 hours old. The active and the waiting
// one belong under "ACTIVE", the idle and the ended one under "RECENT".
struct Sidebar {
    Sidebar()
    {
        // This runs after the row model and its tester are constructed, so the sessions arrive as
        // a change to an empty list and the tester observes the insertion.
        sessions.replace({
            test::sessionState("cart", "/home/dev/Shop-Cart", "feature/Checkout",
                               ClaudeSessionStatus::active(), now - std::chrono::seconds(10)),
            test::sessionState("docs", "/home/dev/docs", std::nullopt,
                               ClaudeSessionStatus::waiting(), now - std::chrono::seconds(30)),
            test::sessionState("api", "/home/dev/straße-api", "main", ClaudeSessionStatus::idle(),
                               now - std::chrono::minutes(5)),
            test::sessionState("old", "/home/dev/old", "release",
                               ClaudeSessionStatus::ended("logout"), now - std::chrono::hours(3)),
        });
    }

    // Headings are ordinary rows here, so comparing this one list checks sections, order and
    // filtering together.
    std::vector<QString> titles() const
    {
        std::vector<QString> out;
        for (int i = 0; i < rows.rowCount(); ++i) {
            out.push_back(rows.index(i).data().toString());
        }
        return out;
    }

    // Declaration order matters: the rows are built from the sessions and the tester from the
    // rows, so each must be created after, and destroyed before, what it uses.
    ClaudeSessionsModel sessions;
    SessionSidebarModel rows{sessions, [] { return now; }};
    // In Fatal mode a breach of the item model contract aborts the test program instead of failing
    // a single expectation.
    QAbstractItemModelTester tester{&rows, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

} // namespace

TEST(SessionSidebarModel, ActiveAndRecentSectionsInTheModelsOrder)
{
    Sidebar sidebar;
    EXPECT_EQ(sidebar.titles(), (std::vector<QString>{"ACTIVE", "Shop-Cart", "docs", "RECENT",
                                                      QString::fromUtf8("straße-api"), "old"}));
    const auto &rows = sidebar.rows;
    const QModelIndex docs = rows.index(rows.rowOf({"docs"}));
    EXPECT_TRUE(docs.data(SessionSidebarModel::WaitingRole).toBool());
    // A session without a branch gives an invalid variant, not an empty string.
    EXPECT_FALSE(docs.data(SessionSidebarModel::BranchRole).isValid());
    const QModelIndex old = rows.index(rows.rowOf({"old"}));
    EXPECT_FALSE(old.data(SessionSidebarModel::WaitingRole).toBool());
    EXPECT_EQ(old.data(SessionSidebarModel::BranchRole).toString(), "release");
    // The newest session is selected before any click.
    EXPECT_TRUE(rows.index(rows.rowOf({"cart"})).data(SessionSidebarModel::SelectedRole).toBool());
    EXPECT_FALSE(docs.data(SessionSidebarModel::SelectedRole).toBool());
}

TEST(SessionSidebarModel, FilterTrimsBlanksAndIgnoresCase)
{
    Sidebar sidebar;
    // The cases share one sidebar, and each filter replaces the one before. The first trims to
    // nothing and lists all rows. "STRASSE" lower-cases to "strasse", which "straße-api" does not
    // contain, while the capital ẞ lower-cases to ß and matches. A section left without sessions
    // loses its heading too.
    const struct {
        const char *filter;
        std::vector<QString> titles;
    } cases[] = {
        {" \t ", {"ACTIVE", "Shop-Cart", "docs", "RECENT", QString::fromUtf8("straße-api"), "old"}},
        {"\tSHOP ", {"ACTIVE", "Shop-Cart"}},
        {"checkout", {"ACTIVE", "Shop-Cart"}}, // the branch alone
        {"STRASSE", {}},                       // lower-casing, not case folding
        {"STRAẞE", {"RECENT", QString::fromUtf8("straße-api")}},
        {"nothing", {}},
    };
    for (const auto &c : cases) {
        sidebar.sessions.setFilterText(c.filter);
        EXPECT_EQ(sidebar.titles(), c.titles) << c.filter;
    }
    // With the selected session filtered out, no row is highlighted and the selection stays.
    sidebar.sessions.setFilterText("docs");
    // Row 0 is the "ACTIVE" heading, so row 1 is docs, the one session that matches.
    EXPECT_FALSE(sidebar.rows.index(1).data(SessionSidebarModel::SelectedRole).toBool());
    EXPECT_EQ(sidebar.sessions.selected()->session.id.rawValue, "cart");
}

TEST(SessionSidebarModel, ClickSelectsAndChangesNothingElse)
{
    Sidebar sidebar;
    // Tab and filter are set first so that a click that altered either would show at the end. The
    // filter "o" still lists cart, docs and old, so both rows looked up below exist.
    sidebar.sessions.setTab(ClaudeSessionsModel::Tab::files);
    sidebar.sessions.setFilterText("o");
    QSignalSpy selections(&sidebar.sessions, &ClaudeSessionsModel::selectedSessionIDChanged);
    const int docs = sidebar.rows.rowOf({"docs"});
    sidebar.rows.activate(docs);
    EXPECT_EQ(selections.count(), 1);
    EXPECT_TRUE(sidebar.rows.index(docs).data(SessionSidebarModel::SelectedRole).toBool());
    EXPECT_FALSE(sidebar.rows.index(sidebar.rows.rowOf({"cart"}))
                     .data(SessionSidebarModel::SelectedRole)
                     .toBool());
    sidebar.rows.activate(docs); // already selected
    sidebar.rows.activate(0);    // a heading
    // Still one signal: selecting the selected row again and activating a heading both leave the
    // selection alone.
    EXPECT_EQ(selections.count(), 1);
    EXPECT_EQ(sidebar.sessions.tab(), ClaudeSessionsModel::Tab::files);
    EXPECT_EQ(sidebar.sessions.filterText(), "o");
}

TEST(SessionSidebarModel, StepsPassOverHeadingsAndStopAtTheEnds)
{
    Sidebar sidebar;
    // Reads the selection from the sessions model, not from a row, so it also works while the
    // selected session is filtered out. It dereferences the result and therefore needs some
    // session to be selected.
    const auto selected = [&] { return sidebar.sessions.selected()->session.id.rawValue; };
    // From the newest session: down across the "Recent" heading to the last, and no further.
    const std::pair<int, const char *> steps[] = {
        {1, "docs"}, {1, "api"}, {1, "old"}, {1, "old"}, {-1, "api"}, {-3, "cart"}, {-1, "cart"},
    };
    // Each step continues from the previous selection. At api, the third of four sessions, a step
    // of -3 would pass the first one, so it stops at cart.
    for (const auto &[delta, id] : steps) {
        const int row = sidebar.rows.step(delta);
        EXPECT_EQ(selected(), id) << delta;
        EXPECT_EQ(row, sidebar.rows.rowOf({id}));
    }
    // With the selection filtered out, down takes the first listed session and up the last.
    sidebar.rows.activate(sidebar.rows.rowOf({"docs"}));
    // "e" matches cart and old by their branches and api by its title. Docs has no branch and
    // drops out, although its folder path contains an "e", so the path is not searched.
    sidebar.sessions.setFilterText("e");
    ASSERT_EQ(sidebar.rows.rowOf({"docs"}), -1);
    sidebar.rows.step(1);
    EXPECT_EQ(selected(), "cart");
    // The step has moved the selection to cart, so the filter is cleared to bring the docs row
    // back and select it again before trying the other direction.
    sidebar.sessions.setFilterText("");
    sidebar.rows.activate(sidebar.rows.rowOf({"docs"}));
    sidebar.sessions.setFilterText("e");
    sidebar.rows.step(-1);
    EXPECT_EQ(selected(), "old");
    sidebar.sessions.setFilterText("nothing");
    // With nothing listed there is no row to return, and the selection stays as it was.
    EXPECT_EQ(sidebar.rows.step(1), -1);
    EXPECT_EQ(selected(), "old");
}

TEST(SessionSidebarModel, FollowsChangesByRowsKeepingIndexes)
{
    Sidebar sidebar;
    // A persistent index follows its row through moves but turns invalid if the row is removed or
    // the model is reset, so it shows that the update kept the row's identity.
    const QPersistentModelIndex api = sidebar.rows.index(sidebar.rows.rowOf({"api"}));
    QSignalSpy resets(&sidebar.rows, &QAbstractItemModel::modelReset);
    QSignalSpy moves(&sidebar.rows, &QAbstractItemModel::rowsMoved);

    // The idle session becomes active and the newest: it moves into "Active".
    auto states = sidebar.sessions.states();
    // Entry 2 is api. Its new activity time is later than cart's, which is 10 seconds old, so it
    // must come first under "ACTIVE".
    states[2].session.status = ClaudeSessionStatus::active();
    states[2].session.lastActivityAt = now;
    sidebar.sessions.replace(states);
    EXPECT_EQ(sidebar.titles(), (std::vector<QString>{"ACTIVE", QString::fromUtf8("straße-api"),
                                                      "Shop-Cart", "docs", "RECENT", "old"}));
    EXPECT_EQ(resets.count(), 0);
    // The exact number of moves is left open; what counts is that the row was moved, not removed
    // and inserted again.
    EXPECT_GE(moves.count(), 1);
    ASSERT_TRUE(api.isValid());
    EXPECT_EQ(api.data().toString(), QString::fromUtf8("straße-api"));
    // A later session does not take the highlight.
    EXPECT_EQ(sidebar.sessions.selected()->session.id.rawValue, "cart");

    // The last sessions go: every row leaves, headings too.
    sidebar.sessions.replace({});
    EXPECT_EQ(sidebar.rows.rowCount(), 0);
    // The spy has been counting since before the first replace, so neither update used a reset.
    EXPECT_EQ(resets.count(), 0);
}

TEST(SessionSidebarModel, TimeAndContextFraction)
{
    Sidebar sidebar;
    auto states = sidebar.sessions.states();
    // 44.9 and 45 seconds sit on either side of the limit at which "just now" ends.
    states[0].session.lastActivityAt = now - secondsDuration(44.9);
    // 900 and 300 together exceed 1000, yet the fraction is expected to stop at 1.0. The docs
    // sample below starts with 0 and must give 0.0, while api gets no samples and has no value at
    // all.
    states[0].contextSamples = {test::contextSample(1000, 900, 300)};
    states[1].session.lastActivityAt = now - std::chrono::seconds(45);
    states[1].contextSamples = {test::contextSample(0, 10, 10)};
    sidebar.sessions.replace(states);
    // Looks the row up by session id on each call, so the checks do not rely on row numbers.
    const auto row = [&](const char *id) { return sidebar.rows.index(sidebar.rows.rowOf({id})); };
    EXPECT_EQ(row("cart").data(SessionSidebarModel::TimeRole).toString(), "just now");
    EXPECT_NE(row("docs").data(SessionSidebarModel::TimeRole).toString(), "just now");
    EXPECT_DOUBLE_EQ(row("cart").data(SessionSidebarModel::ContextFractionRole).toDouble(), 1.0);
    EXPECT_DOUBLE_EQ(row("docs").data(SessionSidebarModel::ContextFractionRole).toDouble(), 0.0);
    EXPECT_FALSE(row("api").data(SessionSidebarModel::ContextFractionRole).isValid());
    // The row reads as one element to assistive technologies.
    EXPECT_EQ(row("cart").data(Qt::AccessibleTextRole).toString(),
              "Shop-Cart, feature/Checkout, just now, Context 100 percent used");
}

} // namespace session_sidebar_model_test
