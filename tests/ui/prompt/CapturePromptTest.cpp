// The capture prompt's card and window on the offscreen platform: what the card shows as
// offers come and go, its buttons and drags, and how the window is placed, dragged,
// dismissed and sprung back (with the desktop and the slide animation stood in for).

#include <memory>
#include <vector>

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include "app/clipboard/PendingCaptureController.hpp"
#include "app/support/LibraryFixture.hpp"
#include "ui/prompt/CapturePromptController.hpp"
#include "ui/prompt/CapturePromptHost.hpp"
#include "ui/prompt/CapturePromptPanel.hpp"
#include "ui/prompt/CapturePromptView.hpp"
#include "ui/prompt/PromptButton.hpp"
#include "ui/prompt/PromptNoteRow.hpp"
#include "ui/prompt/WrappedText.hpp"
#include "ui/support/UiApplication.hpp"

using namespace morvane;

namespace {

Date at(double seconds)
{
    return dateFromReferenceSecondsUnchecked(700'000'000.0 + seconds);
}

struct Offers {
    explicit Offers(PendingCaptureLifetime lifetime)
        : controller(lifetime, TerminalCleanupOptions{}, nullptr, [this] { return now; })
    {
        controller.onAccept = [this](const PendingCapture &p) {
            kept.push_back(p.capture.rawText);
        };
    }
    void offer(std::string text)
    {
        auto capture = test::captureOf(std::move(text));
        capture.capturedAt = now;
        controller.offer(capture, now);
    }

    Date now = at(0);
    PendingCaptureController controller;
    std::vector<std::string> kept;
};

// Mouse events as the window system delivers them: through the application, so filters
// see them, each with its own time.
void send(QWidget *widget, QEvent::Type type, QPoint local, Qt::MouseButtons buttons)
{
    static quint64 time = 1000;
    const QPointF global = widget->mapToGlobal(QPointF(local));
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(local), global, button, buttons, Qt::NoModifier);
    event.setTimestamp(time += 10);
    QApplication::sendEvent(widget, &event);
}

// A desktop of two screens with a pointer the test moves, and slides the test finishes.
struct FakeDesktop {
    QPoint pointer{2000, 900};
    Qt::LayoutDirection direction = Qt::LeftToRight;
    struct Slide {
        QPoint target;
        CapturePromptController::SlideKind kind;
        std::function<void()> done;
    };
    std::vector<Slide> slides;

    CapturePromptController::Desktop desktop()
    {
        return {[this] { return pointer; },
                [] {
                    PromptScreenLayout layout;
                    layout.screens = {{QRect(0, 0, 1440, 900), QRect(0, 28, 1440, 872)},
                                      {QRect(1440, 200, 2560, 1440), QRect(1440, 200, 2560, 1392)}};
                    layout.primary = 0;
                    return layout;
                },
                [this] { return direction; }};
    }
    CapturePromptController::Slide slide()
    {
        return [this](QWidget &window, QPoint target, CapturePromptController::SlideKind kind,
                      std::function<void()> done) {
            window.move(target);
            slides.push_back({target, kind, std::move(done)});
        };
    }
};

QWidget *card(int height)
{
    auto *widget = new QWidget;
    widget->setFixedHeight(height);
    return widget;
}

} // namespace

TEST(CapturePromptHost, FollowsTheOfferAndItsCountdown)
{
    test::uiApplication();
    Offers offers(PendingCaptureLifetime::seconds(8));
    CapturePromptHost host(offers.controller);
    EXPECT_EQ(host.view(), nullptr);
    EXPECT_EQ(host.heightForWidth(340), 0);

    offers.offer("Remember the milk");
    ASSERT_NE(host.view(), nullptr);
    EXPECT_GT(host.heightForWidth(340), 0);
    auto *view = host.view();
    EXPECT_EQ(view->titleText()->text(), QStringLiteral("Remember the milk"));
    EXPECT_TRUE(view->lifetimeBar()->isVisibleTo(&host));
    EXPECT_EQ(view->content().remaining, 1.0);
    EXPECT_TRUE(view->skippedLabel()->isHidden());

    // The countdown moves on the controller's clock, in its ticks.
    offers.now = at(2);
    offers.controller.tick();
    EXPECT_DOUBLE_EQ(*view->content().remaining, 0.75);
    offers.now = at(8);
    offers.controller.tick();
    EXPECT_FALSE(offers.controller.pending().has_value());
    EXPECT_EQ(host.view(), nullptr);

    // A sensitive replacement offer: the counter, the warning, and no text of it.
    offers.offer("first");
    offers.offer(test::privateKeyText);
    view = host.view();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->skippedLabel()->text(), QStringLiteral("1 skipped"));
    EXPECT_FALSE(view->skippedLabel()->isHidden());
    EXPECT_EQ(view->titleText()->text(), QStringLiteral("Sensitive clip"));
    EXPECT_TRUE(view->previewText()->isHidden());
    EXPECT_FALSE(view->warning()->isHidden());
    EXPECT_TRUE(view->completionNote()->isHidden());
    EXPECT_EQ(view->keepButton()->hint(), QStringLiteral("Super+Shift+K"));
}

TEST(CapturePromptHost, AnOfferThatWaitsHasNoBarAndALongTitleTakesTwoLines)
{
    test::uiApplication();
    Offers offers(PendingCaptureLifetime::untilDismissed());
    CapturePromptHost host(offers.controller);
    offers.offer(std::string(400, 'w') + " tail");
    ASSERT_NE(host.view(), nullptr);
    EXPECT_TRUE(host.view()->lifetimeBar()->isHidden());
    const auto lines = host.view()->titleText()->shownLines(312);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("…")));
}

TEST(CapturePromptHost, ButtonsActOnTheOfferPendingWhenClickedAndADragClicksNothing)
{
    test::uiApplication();
    Offers offers(PendingCaptureLifetime::untilDismissed());
    CapturePromptHost host(offers.controller);
    int drags = 0;
    int ends = 0;
    host.onDrag = [&] { ++drags; };
    host.onDragEnded = [&] { ++ends; };
    host.resize(340, 200);
    offers.offer("older");
    offers.offer("newer");
    host.resize(340, host.heightForWidth(340));
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));

    // A click that wanders by less than 2 points is a click.
    auto *keep = host.view()->keepButton();
    send(keep, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton);
    send(keep, QEvent::MouseMove, {6, 5}, Qt::LeftButton);
    send(keep, QEvent::MouseButtonRelease, {6, 5}, Qt::NoButton);
    EXPECT_EQ(offers.kept, std::vector<std::string>{"newer"});
    EXPECT_EQ(drags, 0);
    EXPECT_EQ(ends, 0);

    // A press on a button that moves on is a drag: every move reports, the end once, and
    // the button does nothing.
    offers.offer("third");
    keep = host.view()->keepButton();
    send(keep, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton);
    for (int x = 8; x <= 40; x += 8) {
        send(keep, QEvent::MouseMove, {x, 5}, Qt::LeftButton);
    }
    send(keep, QEvent::MouseButtonRelease, {40, 5}, Qt::NoButton);
    EXPECT_EQ(drags, 5);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(offers.kept.size(), 1u);

    // On the card itself (the title passes presses on): the same, once per move.
    auto *title = host.view()->titleText();
    send(title, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton);
    send(title, QEvent::MouseMove, {20, 5}, Qt::LeftButton);
    send(title, QEvent::MouseButtonRelease, {20, 5}, Qt::NoButton);
    EXPECT_EQ(drags, 6);
    EXPECT_EQ(ends, 2);

    QTest::mouseClick(host.view()->dismissButton(), Qt::LeftButton);
    EXPECT_FALSE(offers.controller.pending().has_value());
    EXPECT_EQ(offers.kept.size(), 1u);
}

TEST(CapturePromptController, MakesOneWindowAndPlacesItOnTheScreenUnderThePointer)
{
    test::uiApplication();
    FakeDesktop fake;
    CapturePromptController prompt(nullptr, fake.desktop(), fake.slide());
    EXPECT_EQ(prompt.panel(), nullptr);
    // Nothing to drag before the first show.
    prompt.dragChanged();
    prompt.dragEnded([] { ADD_FAILURE() << "dismissed without a window"; });

    auto *first = card(120);
    prompt.show(first);
    auto *panel = prompt.panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->size(), QSize(340, 120));
    EXPECT_EQ(panel->pos(), QPoint(1440 + 2560 - 340 - 16, 212));
    EXPECT_EQ(prompt.anchor(), panel->pos());
    EXPECT_TRUE(panel->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(panel->testAttribute(Qt::WA_ShowWithoutActivating));

    prompt.hide();
    EXPECT_FALSE(panel->isVisible());

    // A later show reuses the window, re-measures it and moves it to the pointer's screen.
    fake.pointer = {10, 10};
    QPointer<QWidget> replaced(first);
    auto *second = card(160);
    prompt.show(second);
    EXPECT_EQ(prompt.panel(), panel);
    EXPECT_EQ(panel->content(), second);
    EXPECT_EQ(panel->size(), QSize(340, 160));
    EXPECT_EQ(panel->pos(), QPoint(1440 - 340 - 16, 40));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(replaced.isNull());
}

TEST(CapturePromptController, ADragMovesSidewaysThenSpringsBackOrSlidesOut)
{
    test::uiApplication();
    FakeDesktop fake;
    CapturePromptController prompt(nullptr, fake.desktop(), fake.slide());
    prompt.show(card(120));
    auto *panel = prompt.panel();
    const QPoint anchor = prompt.anchor();
    int dismissed = 0;

    // Vertical movement does not move the card; 113 points outwards springs back to the
    // place of the last show.
    fake.pointer = {2000, 900};
    prompt.dragChanged();
    fake.pointer = {2113, 400};
    prompt.dragChanged();
    EXPECT_EQ(panel->pos(), anchor + QPoint(113, 0));
    prompt.dragEnded([&] { ++dismissed; });
    ASSERT_EQ(fake.slides.size(), 1u);
    EXPECT_EQ(fake.slides[0].kind, CapturePromptController::SlideKind::back);
    EXPECT_EQ(fake.slides[0].target, anchor);

    // Inwards, however far: back.
    prompt.dragChanged();
    fake.pointer = {1500, 900};
    prompt.dragChanged();
    prompt.dragEnded([&] { ++dismissed; });
    EXPECT_EQ(fake.slides.back().kind, CapturePromptController::SlideKind::back);

    // 114 outwards: out through the screen's right edge, and the dismissal waits for the
    // slide to finish.
    fake.pointer = {2000, 900};
    prompt.dragChanged();
    fake.pointer = {2114, 900};
    prompt.dragChanged();
    prompt.dragEnded([&] { ++dismissed; });
    ASSERT_EQ(fake.slides.size(), 3u);
    EXPECT_EQ(fake.slides[2].kind, CapturePromptController::SlideKind::out);
    EXPECT_EQ(fake.slides[2].target, QPoint(1440 + 2560 + 8, anchor.y()));
    EXPECT_EQ(dismissed, 0);
    fake.slides[2].done();
    EXPECT_EQ(dismissed, 1);
    fake.slides[2].done();
    EXPECT_EQ(dismissed, 1);
    // The end of a drag that never started does nothing.
    prompt.dragEnded([&] { ++dismissed; });
    EXPECT_EQ(fake.slides.size(), 3u);

    // A replacement offer while the card is dragged aside puts it back at its corner.
    prompt.dragChanged();
    fake.pointer = {1900, 900};
    prompt.dragChanged();
    prompt.show(card(120));
    EXPECT_EQ(panel->pos(), anchor);
    EXPECT_FALSE(prompt.isDragging());
}

TEST(CapturePromptController, RightToLeftSitsTopLeftAndLeavesToTheLeft)
{
    test::uiApplication();
    FakeDesktop fake;
    fake.direction = Qt::RightToLeft;
    CapturePromptController prompt(nullptr, fake.desktop(), fake.slide());
    prompt.show(card(100));
    EXPECT_EQ(prompt.anchor(), QPoint(1440 + 16, 212));
    prompt.dragChanged();
    fake.pointer -= QPoint(120, 0);
    prompt.dragChanged();
    prompt.dragEnded([] {});
    ASSERT_EQ(fake.slides.size(), 1u);
    EXPECT_EQ(fake.slides[0].kind, CapturePromptController::SlideKind::out);
    EXPECT_EQ(fake.slides[0].target.x(), 1440 - 340 - 8);
}

TEST(CapturePromptController, NoDismissalOnceTheControllerIsGone)
{
    test::uiApplication();
    FakeDesktop fake;
    int dismissed = 0;
    {
        CapturePromptController prompt(nullptr, fake.desktop(), fake.slide());
        prompt.show(card(100));
        prompt.dragChanged();
        fake.pointer += QPoint(200, 0);
        prompt.dragChanged();
        prompt.dragEnded([&] { ++dismissed; });
    }
    ASSERT_EQ(fake.slides.size(), 1u);
    fake.slides[0].done();
    EXPECT_EQ(dismissed, 0);
}

TEST(CapturePromptController, TheRealSlideRunsTheDismissalWhenItEnds)
{
    test::uiApplication();
    FakeDesktop fake;
    CapturePromptController prompt(nullptr, fake.desktop());
    prompt.show(card(100));
    bool dismissed = false;
    prompt.dragChanged();
    fake.pointer += QPoint(200, 0);
    prompt.dragChanged();
    prompt.dragEnded([&] { dismissed = true; });
    EXPECT_FALSE(dismissed);
    EXPECT_TRUE(QTest::qWaitFor([&] { return dismissed; }, 10'000));
    EXPECT_EQ(prompt.panel()->pos().x(), 1440 + 2560 + 8);
}
