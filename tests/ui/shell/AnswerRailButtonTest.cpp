#include "ui/shell/AnswerRailButton.hpp"

#include <QCursor>
#include <QEnterEvent>
#include <QTest>

#include <gtest/gtest.h>

#include "app/settings/ViewEnvironment.hpp"
#include "app/shell/ShellFixture.hpp"
#include "ui/support/UiApplication.hpp"

namespace morvane {
namespace {

// The button in a window of its own, shown, its popover opening as soon as asked.
ClaudeCaptureRailButton *shownButton(test::Shell &shell, QWidget &window)
{
    new ViewEnvironment(&window);
    window.resize(60, 60);
    auto *button = new ClaudeCaptureRailButton(
        *shell.environment, &window,
        [](std::chrono::milliseconds, std::function<void()> step) { step(); });
    button->move(16, 16);
    window.show();
    return button;
}

// The popover opens when the pointer comes to rest on the button. Closed (Escape, or a
// click elsewhere), it stays closed: the leave and enter the button is sent once the
// popover lets go of the pointer are not a new arrival, whether the pointer is still on
// the button or elsewhere. Once the pointer has moved off and come back, it opens again.
TEST(AnswerRailButton, APopoverClosedOverTheButtonStaysClosedUntilThePointerComesBack)
{
    test::uiApplication();
    test::Shell shell;
    QWidget window;
    auto *button = shownButton(shell, window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    const QPoint centre = button->rect().center();
    const auto enter = [&] {
        QEnterEvent event(centre, centre, button->mapToGlobal(centre));
        QCoreApplication::sendEvent(button, &event);
    };
    const auto leave = [&] {
        QEvent event(QEvent::Leave);
        QCoreApplication::sendEvent(button, &event);
    };
    const auto closePopover = [&] {
        ASSERT_NE(button->popover(), nullptr);
        QTest::keyClick(button->popover(), Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([&] { return button->popover() == nullptr; }));
        EXPECT_FALSE(button->presenter().isShowingDetail());
    };

    QCursor::setPos(button->mapToGlobal(centre));
    enter();
    closePopover();
    // What the popover's letting go of the pointer sends, the pointer where it was.
    enter();
    leave();
    enter();
    QTest::qWait(50);
    EXPECT_FALSE(button->presenter().isShowingDetail());
    EXPECT_EQ(button->popover(), nullptr);

    // The pointer moves off and comes back to the very same place.
    QCursor::setPos(window.mapToGlobal(QPoint(200, 200)));
    leave();
    QCursor::setPos(button->mapToGlobal(centre));
    enter();
    EXPECT_TRUE(button->presenter().isShowingDetail());

    // Closed with the pointer elsewhere: the enter sent then opens nothing, the pointer's
    // next arrival does.
    QCursor::setPos(window.mapToGlobal(QPoint(200, 200)));
    closePopover();
    enter();
    QTest::qWait(50);
    EXPECT_FALSE(button->presenter().isShowingDetail());
    QCursor::setPos(button->mapToGlobal(centre));
    enter();
    EXPECT_TRUE(button->presenter().isShowingDetail());
    QCursor::setPos(window.mapToGlobal(QPoint(200, 200)));
    closePopover();
}

// A click on the button while its popover is open keeps the last answer, as a click with
// the popover closed does, and closes the popover; a click elsewhere only closes it.
TEST(AnswerRailButton, AClickOnTheButtonWithThePopoverOpenIsTheButtonsClick)
{
    test::uiApplication();
    test::Shell shell;
    // With transcripts off, keeping the last answer says so: a visible trace of the click.
    int keeps = 0;
    shell.environment->openSettings = [&] { ++keeps; };
    QWidget window;
    auto *button = shownButton(shell, window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    const auto pressAt = [&](QPoint global) {
        QWidget *popover = button->popover();
        ASSERT_NE(popover, nullptr);
        QTest::mousePress(popover, Qt::LeftButton, {}, popover->mapFromGlobal(global));
        EXPECT_TRUE(QTest::qWaitFor([&] { return button->popover() == nullptr; }));
    };

    button->presenter().setHovering(true);
    pressAt(window.mapToGlobal(QPoint(5, 5)));
    EXPECT_EQ(keeps, 0);

    button->presenter().setHovering(true);
    pressAt(button->mapToGlobal(button->rect().center()));
    EXPECT_EQ(keeps, 1);
    QTest::qWait(50);
    EXPECT_EQ(keeps, 1);
}

} // namespace
} // namespace morvane
