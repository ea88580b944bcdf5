/*
 * Builds the session panes from hand-made session states and a fixed clock, then checks them
 * through their labels, visibility, rows and drawn pixels. The advice and narrative blocks sit on
 * real models with a scripted generator, and they turn to their model when they are shown or their
 * state changes, not when they are built. Many checks therefore come only after the host is shown
 * and the event loop has run, which lets queued redraws and deletions take place.
 */
#include <QAbstractButton>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "app/claude/compact/CompactAdvisorModel.hpp"
#include "app/claude/narrative/ContextNarrativeModel.hpp"
#include "app/sessions/TimelineModel.hpp"
#include "support/ScriptedGenerator.hpp"
#include "support/SessionStates.hpp"
#include "ui/sessions/CompactAdviceBlock.hpp"
#include "ui/sessions/ContextNarrativeBlock.hpp"
#include "ui/sessions/FilesPane.hpp"
#include "ui/sessions/InstructionsPane.hpp"
#include "ui/sessions/TaskBoardPane.hpp"
#include "ui/sessions/TimelinePane.hpp"

using namespace morvane;

namespace {

// States and panes share this one instant, so ages such as 30 seconds ago come out the same on
// every run.
const Date now = test::at(1'750'000'000);
const auto fixedClock = [] { return now; };

// Matches the whole text of a label at any depth, and counts hidden labels too. A label that was
// replaced but not yet deleted would still be found, which is why some tests flush deferred
// deletions before they call this.
bool showsText(const QWidget &pane, const QString &text)
{
    for (const auto *label : pane.findChildren<QLabel *>()) {
        if (label->text() == text) {
            return true;
        }
    }
    return false;
}

// A session whose single context sample fills the given share of 200000: 0.75 gives 150000. It has
// no events, which the tests below add when they need the session to move.
ClaudeSessionState filling(double fill)
{
    auto state =
        test::sessionState("s", "/home/dev/shop", "main", ClaudeSessionStatus::active(), now);
    state.contextSamples = {
        test::contextSample(200000, static_cast<std::int64_t>(fill * 200000), 0)};
    return state;
}

} // namespace

TEST(SessionPanes, EmptySessionsSayWhatIsMissing)
{
    // The panes are never shown here: their empty messages are in place as soon as they are
    // constructed.
    const ClaudeSessionState empty;
    EXPECT_TRUE(showsText(TaskBoardPane(empty, now, 1.0), "No tasks recorded for this session."));
    EXPECT_TRUE(
        showsText(InstructionsPane(empty, 1.0), "No instruction files recorded for this session."));
    EXPECT_TRUE(showsText(FilesPane(empty, fixedClock, 1.0),
                          "No files read, edited or created in this session."));
    EXPECT_TRUE(
        showsText(TimelinePane(empty, fixedClock, 1.0), "Nothing recorded for this session yet."));
}

// Three fill levels tell the two placements apart. At 0.6 compacting is only suggested, which the
// pane shows and the banner does not; at 0.75 it is advised and the banner appears; at 0.3 even
// the pane stays hidden.
TEST(SessionPanes, AdviceBannerOnlyOnceCompactingIsAdvised)
{
    CompactAdvisorModel model(
        std::make_shared<test::ScriptedGenerator>(), [] { return ClaudePrivacyMode::structured; },
        [] { return false; });
    using Placement = CompactAdvicePresenter::Placement;
    QWidget host;
    auto *column = new QVBoxLayout(&host);
    auto *suggestedBanner =
        new CompactAdviceBlock(filling(0.6), model, nullptr, Placement::banner, fixedClock, 1.0);
    auto *suggestedSection =
        new CompactAdviceBlock(filling(0.6), model, nullptr, Placement::pane, fixedClock, 1.0);
    auto *none =
        new CompactAdviceBlock(filling(0.3), model, nullptr, Placement::pane, fixedClock, 1.0);
    auto *advised =
        new CompactAdviceBlock(filling(0.75), model, nullptr, Placement::banner, fixedClock, 1.0);
    for (auto *block : {suggestedBanner, suggestedSection, none, advised}) {
        column->addWidget(block);
    }
    // A child counts as visible only while its parents are shown, so the host must be on screen
    // before a hidden block says anything about the block's own choice.
    host.show();
    EXPECT_FALSE(suggestedBanner->isVisible());
    EXPECT_TRUE(suggestedSection->isVisible());
    EXPECT_FALSE(none->isVisible());
    EXPECT_TRUE(advised->isVisible());
    EXPECT_TRUE(showsText(*advised, "WORTH DOING NOW"));
    // Shown, the block asked the advisor, which may not generate: the plain instruction.
    QCoreApplication::processEvents();
    EXPECT_TRUE(showsText(*advised,
                          QString::fromUtf8("Generation is switched off in Settings — this is the "
                                            "plain instruction.")));

    // The first button is taken to belong to the first option, which the comparison with
    // fallbackOptions()[0] below confirms.
    const auto buttons = advised->findChildren<QPushButton *>();
    ASSERT_FALSE(buttons.empty());
    QTest::mouseClick(buttons.front(), Qt::LeftButton);
    ASSERT_TRUE(advised->copiedMark().strategy().has_value());
    EXPECT_EQ(*advised->copiedMark().strategy(),
              CompactAdvisorModel::fallbackOptions()[0].strategy);
    QCoreApplication::processEvents();
    bool marked = false;
    // The buttons are looked up afresh, because the click may have led to a redraw since the list
    // above was made.
    for (const auto *button : advised->findChildren<QPushButton *>()) {
        marked = marked || button->text().contains("Copied");
    }
    EXPECT_TRUE(marked);
}

// The counter follows the block through its states: 0 when built, 1 when shown, 2 after a new
// event, 3 for another session, still 3 while there is nothing to advise, and 4 once advice
// returns.
TEST(SessionPanes, AdviceAsksTheAdvisorOnlyWhenShownAndWhenTheSessionMoves)
{
    // With privacy open, the advisor reads its generation switch once per consideration.
    int considered = 0;
    CompactAdvisorModel model(
        std::make_shared<test::ScriptedGenerator>(), [] { return ClaudePrivacyMode::structured; },
        [&considered] {
            ++considered;
            return false;
        });
    using Placement = CompactAdvicePresenter::Placement;
    QWidget host;
    auto *column = new QVBoxLayout(&host);
    auto *block =
        new CompactAdviceBlock(filling(0.75), model, nullptr, Placement::pane, fixedClock, 1.0);
    column->addWidget(block);
    EXPECT_EQ(considered, 0); // built, not yet on screen
    host.show();
    EXPECT_EQ(considered, 1);

    auto state = filling(0.75);
    block->setState(state); // a redraw with the same count
    EXPECT_EQ(considered, 1);
    state.events.push_back(ClaudeEvent{});
    block->setState(state);
    EXPECT_EQ(considered, 2);
    auto other = state;
    // The event count stays at 1 and only the session changes, so the id alone must be enough to
    // ask again.
    other.session.id = {"t"};
    block->setState(other);
    EXPECT_EQ(considered, 3);

    // Nothing to advise: the block is gone and asks nothing, however the session moves.
    auto calm = filling(0.3);
    block->setState(calm);
    calm.events.push_back(ClaudeEvent{});
    block->setState(calm);
    EXPECT_FALSE(block->isVisible());
    EXPECT_EQ(considered, 3);
    // Advised again: back on screen, it asks once.
    block->setState(filling(0.75));
    EXPECT_TRUE(block->isVisible());
    EXPECT_EQ(considered, 4);
}

TEST(SessionPanes, NarrativeCardAsksTheModelAndShowsItsAnswer)
{
    auto generator = std::make_shared<test::ScriptedGenerator>();
    // The model reads this through a reference, so assigning to it later changes the privacy mode
    // without a new model or card.
    auto privacy = ClaudePrivacyMode::structured;
    ContextNarrativeModel model(
        generator, [&privacy] { return privacy; }, [] { return true; }, "/home/dev");
    // Nothing has entered the context yet: the model holds and the card says so.
    const auto state = filling(0.1);
    QWidget host;
    auto *column = new QVBoxLayout(&host);
    auto *card = new ContextNarrativeBlock(state, model, fixedClock, 1.0);
    column->addWidget(card);
    // Building the card has not asked the model yet; showing it does.
    EXPECT_TRUE(model.status(state.session.id).is(ContextNarrativeModel::Status::Case::idle));
    host.show();
    QCoreApplication::processEvents();
    // processEvents leaves deletions requested with deleteLater at this level pending, so they are
    // sent explicitly. Otherwise labels from an earlier drawing could still turn up in showsText.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const auto status = model.status(state.session.id);
    ASSERT_TRUE(status.is(ContextNarrativeModel::Status::Case::held));
    EXPECT_TRUE(status.hold().is(ContextNarrativeTrigger::Hold::Case::nothingToNarrate));
    EXPECT_TRUE(showsText(*card, "Nothing has entered this session's context yet."));
    EXPECT_TRUE(showsText(*card, QString::fromUtf8("✦ generated · not yet")));
    ASSERT_NE(card->rewriteButton(), nullptr);
    EXPECT_TRUE(card->rewriteButton()->isEnabled());
    EXPECT_EQ(card->rewriteButton()->toolTip(), "Rewrite from what Morvane has observed since");
    QTest::mouseClick(card->rewriteButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    // The rewrite button is enabled, yet with nothing to narrate even a click on it sends the
    // generator no request.
    EXPECT_TRUE(generator->requests.empty());

    // Metadata only: the counted facts alone, saying why.
    privacy = ClaudePrivacyMode::metadataOnly;
    // The state is the same as before; handing it over again makes the card take up the changed
    // privacy mode.
    card->setState(state);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The button is gone here, not merely disabled.
    EXPECT_EQ(card->rewriteButton(), nullptr);
    EXPECT_FALSE(showsText(*card, "WHAT CLAUDE IS WORKING FROM"));
    EXPECT_TRUE(showsText(*card, "deterministic"));
}

// An answer's label keeps its line breaks; its row is one line high all the same.
TEST(SessionPanes, TimelineRowsDrawAMultiLineLabelOnOneLine)
{
    // Draws a timeline of one event and returns its pixels. Id, time and size are the same in each
    // call, so two pictures can differ only through the label.
    const auto drawn = [](const std::string &label) {
        auto state = filling(0.2);
        ClaudeEvent e;
        e.id = Uuid(std::array<std::uint8_t, 16>{1, 2, 3});
        e.sessionID = state.session.id;
        e.kind = ClaudeEventKind::turnEnded;
        e.occurredAt = now - std::chrono::seconds(30);
        e.payload.label = label;
        state.events.push_back(e);
        TimelinePane pane(state, fixedClock, 1.0);
        pane.resize(500, 200);
        pane.show();
        QCoreApplication::processEvents();
        return pane.list()->viewport()->grab().toImage();
    };
    // Each line break is expected to draw as one space: the two after "hi." match the two spaces
    // here, and the one after "one" matches a single space.
    const QImage spaced = drawn("Done. It printed hi.  - one - two");
    EXPECT_TRUE(drawn("Done. It printed hi.\n\n- one\n- two") == spaced);
    // Guards the comparison above: if the row drew nothing, or cut the label after "hi.", this
    // shorter label would give the same picture.
    EXPECT_FALSE(drawn("Done. It printed hi.") == spaced);
}

TEST(SessionPanes, TimelineKeepsItsScrollPositionWhenTheSessionGrows)
{
    auto state = filling(0.2);
    for (int i = 0; i < 300; ++i) {
        ClaudeEvent e;
        // The index is spread over two bytes to keep the ids distinct: 299 becomes 1 and 43, while
        // 43 itself becomes 0 and 43.
        e.id = Uuid(std::array<std::uint8_t, 16>{std::uint8_t(i >> 8), std::uint8_t(i), 7});
        e.sessionID = state.session.id;
        e.kind = ClaudeEventKind::commandRun;
        // The events run from oldest to newest, from 1000 seconds ago at 0 to 701 at 299.
        e.occurredAt = now - std::chrono::seconds(1000 - i);
        e.payload.label = "make test " + std::to_string(i);
        state.events.push_back(e);
    }
    TimelinePane pane(state, fixedClock, 1.0);
    pane.resize(500, 300);
    pane.show();
    QCoreApplication::processEvents();
    auto *bar = pane.list()->verticalScrollBar();
    // Without a scroll range the steps below would prove nothing, as the list would stay at the
    // top.
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum() / 2);
    // The text of the row in view is remembered, not its index, since the index moves by one when
    // a row is added above.
    const auto top = pane.list()->indexAt(QPoint(5, 5)).data().toString();

    // A newer event lands on top, above the rows in view.
    auto grown = state;
    ClaudeEvent newest = state.events.back();
    // The loop's ids start with 0 or 1, so this one cannot clash with them and counts as an
    // additional event.
    newest.id = Uuid(std::array<std::uint8_t, 16>{0xff, 0xff, 7});
    newest.occurredAt = now;
    newest.payload.label = "make lint";
    grown.events.push_back(newest);
    pane.setState(grown);
    QCoreApplication::processEvents();
    EXPECT_EQ(pane.model()->rowCount(), 301);
    EXPECT_EQ(pane.model()->index(0).data().toString(), "make lint");
    EXPECT_GT(bar->value(), 0);
    // An unchanged scroll value would not be enough: with a row added on top, the list has to move
    // down by that row to keep the same text at this point.
    EXPECT_EQ(pane.list()->indexAt(QPoint(5, 5)).data().toString(), top);
}
