/*
 * Drives a whole sessions workspace through clicks, keys and published session lists, and checks
 * what the models and the widgets hold afterwards. Each test builds its own
 * SessionsWorkspaceFixture over temporary folders and feeds it with replace(), which takes the
 * complete list of sessions. User input goes in through the widgets and is checked in the model or
 * presenter; changes to the model are checked in the widgets. Several tests compare widget
 * addresses, since part of the behaviour is which views survive an update and which are built
 * anew. Tests that read ages hand the fixture a clock of their own.
 */
#include <QDialog>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include "app/sessions/TimelineModel.hpp"
#include "support/SessionStates.hpp"
#include "ui/sessions/IntegrationBar.hpp"
#include "ui/sessions/SessionHeader.hpp"
#include "ui/sessions/SessionSidebar.hpp"
#include "ui/sessions/SessionTabBar.hpp"
#include "ui/sessions/SessionTabButton.hpp"
#include "ui/sessions/SessionsEmptyState.hpp"
#include "ui/sessions/SessionsWorkspaceFixture.hpp"
#include "ui/sessions/TimelinePane.hpp"

namespace sessions_workspace_test {

using namespace morvane;

namespace {

// A fixed instant, so that ages and event times do not depend on when the tests run.
const Date now = test::at(1'750'000'000);

std::vector<ClaudeSessionState> twoSessions()
{
    // The order counts: after replace() the tests expect "a", the first and more recent one, to be
    // selected, and reach "b" by a click or as the session that is not shown.
    return {test::sessionState("a", "/home/dev/alpha", "main", ClaudeSessionStatus::active(),
                               now - std::chrono::seconds(5)),
            test::sessionState("b", "/home/dev/beta", std::nullopt, ClaudeSessionStatus::idle(),
                               now - std::chrono::minutes(3))};
}

// A command the session ran; `n` tells its id apart.
ClaudeEvent commandRun(const ClaudeSessionState &state, std::uint8_t n, Date at, std::string label)
{
    ClaudeEvent e;
    // The first byte carries `n`, the second is 9 and the remaining fourteen are zero. A byte
    // allows 256 different ids, which covers the 200 events of the longest test.
    e.id = Uuid(std::array<std::uint8_t, 16>{n, 9});
    e.sessionID = state.session.id;
    e.kind = ClaudeEventKind::commandRun;
    e.occurredAt = at;
    e.payload.label = std::move(label);
    return e;
}

} // namespace

TEST(SessionsWorkspace, SheetOpenedFromTheEmptyStateStaysWhenSessionsArrive)
{
    test::SessionsWorkspaceFixture workspace;
    workspace.host.show();
    auto *root = workspace.root;
    // The sheet is to be opened from the empty state, so the test has no meaning if the split is
    // already showing.
    ASSERT_FALSE(root->isShowingSplit());
    EXPECT_EQ(root->emptyState()->explanation(),
              "Morvane can watch your Claude Code sessions locally.\nNothing leaves this machine.");
    EXPECT_EQ(root->sheet(), nullptr);

    QTest::mouseClick(root->emptyState()->setUpButton(), Qt::LeftButton);
    ASSERT_NE(root->sheet(), nullptr);
    // The address is kept to tell a sheet that stayed open from one that was closed and opened
    // again when the view behind it changed.
    QDialog *sheet = root->sheet();
    EXPECT_TRUE(sheet->isVisible());

    workspace.sessions.replace(twoSessions());
    EXPECT_TRUE(root->isShowingSplit());
    EXPECT_EQ(root->sheet(), sheet);
    EXPECT_TRUE(sheet->isVisible());

    // The sheet's own Close clears the flag and takes the sheet away.
    auto *close = sheet->findChild<QPushButton *>(QStringLiteral("close"));
    ASSERT_NE(close, nullptr);
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_FALSE(workspace.presenter.isShowingInstaller());
    EXPECT_FALSE(sheet->isVisible());

    // An empty list leads back from the split to the empty state, so the switch works in both
    // directions.
    workspace.sessions.replace({});
    EXPECT_FALSE(root->isShowingSplit());
}

TEST(SessionsWorkspace, IntegrationBarFollowsTheInstallation)
{
    test::SessionsWorkspaceFixture workspace;
    workspace.sessions.replace(twoSessions());
    workspace.host.show();
    IntegrationBar *bar = workspace.root->integrationBar();
    EXPECT_EQ(bar->text(),
              QString::fromUtf8("Not watching yet — these sessions will not update on their own."));
    EXPECT_EQ(bar->button()->text(), QString::fromUtf8("Set up…"));
    // It lies over the foot of both columns, inset from the edges.
    EXPECT_EQ(bar->geometry().left(), 10);
    // QRect::bottom() is top + height - 1, hence the extra 1: in a root 720 high, a margin of 10
    // puts the bar's last row of pixels at 709.
    EXPECT_EQ(bar->geometry().bottom(), workspace.root->height() - 10 - 1);

    workspace.integration.install();
    EXPECT_EQ(bar->text(), "Watching your Claude Code sessions.");
    // Overwriting the file drops what the installation wrote to it. The model learns of it through
    // refresh(), and the bar is only read once that check has finished.
    test::writeBytes(workspace.installer.settingsURL, "{}\n");
    workspace.integration.refresh();
    workspace.integration.waitForIdle();
    EXPECT_EQ(bar->button()->text(), QString::fromUtf8("Repair…"));
    EXPECT_NE(bar->text(), "Watching your Claude Code sessions.");

    QTest::mouseClick(bar->button(), Qt::LeftButton);
    EXPECT_TRUE(workspace.presenter.isShowingInstaller());
}

// The bar lies over the foot of both columns; what they scroll ends above it, so that the
// last session and the oldest event can still be brought into view.
TEST(SessionsWorkspace, TheLastRowsScrollClearOfTheIntegrationBar)
{
    test::SessionsWorkspaceFixture workspace(MorvanePalette::light(), [] { return now; });
    std::vector<ClaudeSessionState> states;
    // Forty sessions and two hundred events are more than either list can show in a window 720
    // high. With fewer rows nothing would scroll, and the comparison with the bar would prove
    // nothing.
    for (int i = 0; i < 40; ++i) {
        states.push_back(test::sessionState(
            "s" + std::to_string(i), "/home/dev/project-" + std::to_string(i), std::nullopt,
            ClaudeSessionStatus::idle(), now - std::chrono::minutes(i + 1)));
    }
    for (int i = 0; i < 200; ++i) {
        // The events go into the first session, the one selected and so shown in the timeline.
        // They run from 1000 to 801 seconds before `now`, and 199 still fits the single byte of
        // the id.
        states[0].events.push_back(commandRun(states[0], std::uint8_t(i),
                                              now - std::chrono::seconds(1000 - i),
                                              "make test " + std::to_string(i)));
    }
    workspace.sessions.replace(states);
    workspace.sessions.setTab(ClaudeSessionsModel::Tab::timeline);
    workspace.host.show();
    QCoreApplication::processEvents();

    const IntegrationBar *bar = workspace.root->integrationBar();
    // The bar and the rows have different parents, so both are brought into the root's coordinates
    // before they are compared.
    const int barTop = bar->mapTo(workspace.root, QPoint(0, 0)).y();
    // Scrolls the list as far as it goes and returns the lower edge of its last row in the root's
    // coordinates. The validity check is an EXPECT because an ASSERT cannot be used in a lambda
    // that returns a value. As y grows downwards, a result below barTop means the row ends above
    // the bar.
    const auto lastRowBottom = [&](QListView *list) {
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
        const QRect last = list->visualRect(list->model()->index(list->model()->rowCount() - 1, 0));
        EXPECT_TRUE(last.isValid());
        return list->viewport()->mapTo(workspace.root, last.bottomLeft()).y();
    };
    EXPECT_LT(lastRowBottom(workspace.root->sidebar()->list()), barTop);
    auto *timeline = workspace.root->findChild<TimelinePane *>();
    ASSERT_NE(timeline, nullptr);
    EXPECT_LT(lastRowBottom(timeline->list()), barTop);
}

// The workspace shown again, or its window come back to, a while later tells the shown pane's
// ages afresh, in place.
TEST(SessionsWorkspace, AgesAreCurrentWhenTheWorkspaceShowsAgain)
{
    Date clock = now;
    // The clock is captured by reference, so the assignments to `clock` below move time for the
    // workspace without building it again.
    test::SessionsWorkspaceFixture workspace(MorvanePalette::light(), [&clock] { return clock; });
    auto state = twoSessions().front();
    state.events.push_back(commandRun(state, 0, now, "make test"));
    workspace.sessions.replace({state});
    workspace.sessions.setTab(ClaudeSessionsModel::Tab::timeline);
    workspace.host.show();
    QCoreApplication::processEvents();
    auto *timeline = workspace.root->findChild<TimelinePane *>();
    ASSERT_NE(timeline, nullptr);
    EXPECT_EQ(timeline->model()->look(0).age, "just now");

    workspace.root->hide();
    clock = now + std::chrono::minutes(16);
    workspace.root->show();
    // The same address shows that the ages were renewed inside the existing pane, not by making a
    // new one.
    EXPECT_EQ(workspace.root->findChild<TimelinePane *>(), timeline);
    EXPECT_EQ(timeline->model()->look(0).age, "16 min. ago");

    // Coming back to the window that stayed open, from another window.
    clock = now + std::chrono::minutes(40);
    // The event is sent by hand, so the test needs no second window and no window manager;
    // sendEvent() delivers it before returning.
    QEvent activated(QEvent::WindowActivate);
    QCoreApplication::sendEvent(&workspace.host, &activated);
    EXPECT_EQ(timeline->model()->look(0).age, "40 min. ago");
}

TEST(SessionsWorkspace, FilterClickAndTabsWriteOnlyTheModel)
{
    test::SessionsWorkspaceFixture workspace(MorvanePalette::light(), [] { return now; });
    workspace.sessions.replace(twoSessions());
    workspace.host.show();
    SessionSidebar *sidebar = workspace.root->sidebar();

    // A click on the second session selects it.
    QListView *list = sidebar->list();
    // visualRect() answers in viewport coordinates, which is why the click goes to the viewport
    // and not to the list. The row is looked up through rowOf(), since headings take up rows as
    // well.
    const QRect beta = list->visualRect(workspace.rows.index(workspace.rows.rowOf({"b"})));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, beta.center());
    EXPECT_EQ(workspace.sessions.selected()->session.id.rawValue, "b");

    // Choosing a tab keeps the session; choosing a session keeps the tab.
    auto *tabs = workspace.root->findChild<SessionTabBar *>();
    ASSERT_NE(tabs, nullptr);
    QTest::mouseClick(tabs->buttons()[3], Qt::LeftButton);
    EXPECT_EQ(workspace.sessions.tab(), ClaudeSessionsModel::Tab::timeline);
    EXPECT_EQ(workspace.sessions.selected()->session.id.rawValue, "b");
    workspace.rows.activate(workspace.rows.rowOf({"a"}));
    EXPECT_EQ(workspace.sessions.tab(), ClaudeSessionsModel::Tab::timeline);
    // The tab bar is looked up again because choosing another session may have replaced the one
    // found earlier.
    tabs = workspace.root->findChild<SessionTabBar *>();
    EXPECT_TRUE(tabs->buttons()[3]->isChecked());

    // The leading space and the capitals are deliberate input: the model keeps the text as typed,
    // while the match with "beta" ignores both.
    QTest::keyClicks(sidebar->filterField(), " BET");
    EXPECT_EQ(workspace.sessions.filterText(), " BET");
    EXPECT_EQ(workspace.rows.rowCount(), 2); // the "Recent" heading and beta
    // The detail still shows the selected session, although it is filtered out.
    EXPECT_EQ(workspace.sessions.selected()->session.id.rawValue, "a");
}

TEST(SessionsWorkspace, AnEventOfAnotherSessionLeavesTheShownDetailAlone)
{
    test::SessionsWorkspaceFixture workspace(MorvanePalette::light(), [] { return now; });
    auto states = twoSessions();
    workspace.sessions.replace(states);
    workspace.host.show();
    // Widgets given up with deleteLater() exist until this event is delivered. Without the flush,
    // findChild() could return a header that is about to go, and the null checks below would come
    // too early.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(workspace.sessions.selected()->session.id.rawValue, "a");
    // A QPointer turns null when its object is destroyed, which is how the test sees the header
    // being replaced. The pane is expected to survive, so a plain address is enough for it.
    const QPointer<SessionHeader> header = workspace.root->findChild<SessionHeader *>();
    const QWidget *pane = workspace.root->pane();
    ASSERT_NE(header, nullptr);
    const auto publish = [&] {
        workspace.sessions.replace(states);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };

    // Beta is busy: the sidebar follows it, alpha's header and pane stay as they are.
    states[1].session.status = ClaudeSessionStatus::active();
    states[1].session.lastActivityAt = now;
    publish();
    EXPECT_FALSE(header.isNull());
    EXPECT_EQ(workspace.root->pane(), pane);

    // An event of alpha itself shows: a new header, and the pane updated in place.
    states[0].session.status = ClaudeSessionStatus::waiting();
    // Only alpha's status has changed since the last publish, so the new header can be put down to
    // that change alone.
    publish();
    EXPECT_TRUE(header.isNull());
    EXPECT_EQ(workspace.root->pane(), pane);
}

TEST(SessionsWorkspace, ZoomScalesSizes)
{
    test::SessionsWorkspaceFixture workspace;
    workspace.sessions.replace(twoSessions());
    workspace.host.show();
    EXPECT_EQ(workspace.root->sidebar()->width(), 280);
    // The filter is typed into the model before the zoom, so the field can only show it afterwards
    // by reading it back from there.
    workspace.sessions.setFilterText("alp");
    workspace.presenter.setZoom(2.0);
    ASSERT_NE(workspace.root->sidebar(), nullptr);
    // Zoom 2.0 doubles the 280 of the unscaled sidebar. The sidebar is fetched from the root anew,
    // as the zoom rebuilds the views.
    EXPECT_EQ(workspace.root->sidebar()->width(), 560);
    // The rebuilt views show what the model holds.
    EXPECT_EQ(workspace.root->sidebar()->filterField()->text(), "alp");
}

} // namespace sessions_workspace_test
