// The capture prompt on a real X11 desktop with a window manager: it appears in its
// corner while another program keeps the keyboard focus.

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include "app/clipboard/PendingCaptureController.hpp"
#include "app/support/LibraryFixture.hpp"
#include "platform/x11/X11Display.hpp"
#include "support/BuildPaths.hpp"
#include "ui/prompt/CapturePromptController.hpp"
#include "ui/prompt/CapturePromptHost.hpp"
#include "ui/prompt/CapturePromptPanel.hpp"
#include "ui/support/UiApplication.hpp"
#include "x11/support/DesktopSession.hpp"

namespace capture_prompt_desktop_test {

using namespace morvane;

namespace {

constexpr int deadline = 30'000;

bool isPeer(X11Display &display, X11Window window)
{
    const auto identity = display.identity(window);
    return identity && identity->wmClassClass &&
           QString::fromStdString(*identity->wmClassClass)
                   .compare(QStringLiteral("PeerNotes"), Qt::CaseInsensitive) == 0;
}

} // namespace

TEST(CapturePromptDesktop, ShowsInItsCornerWithoutTakingTheFocus)
{
    ASSERT_TRUE(test::desktopSessionRuns());
    test::uiApplication();
    auto display = X11Display::open();
    ASSERT_TRUE(display);

    QProcess peer;
    peer.start(QString::fromUtf8(build::x11PeerPath()),
               {QStringLiteral("--class"), QStringLiteral("PeerNotes")});
    QByteArray output;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            output += peer.readAllStandardOutput();
            return output.contains("ready\n");
        },
        deadline));
    std::optional<X11Window> front;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            front = display->activeWindow();
            return front && isPeer(*display, *front);
        },
        deadline));

    PendingCaptureController offers(PendingCaptureLifetime::untilDismissed(),
                                    TerminalCleanupOptions{});
    offers.offer(test::captureOf("Offered while another program is in front"), Clock::now());
    CapturePromptController prompt;
    prompt.show(new CapturePromptHost(offers));
    auto *panel = prompt.panel();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel, deadline));
    // The window manager has mapped the card; give it a moment to move the focus, which it
    // must not do.
    display->sync();
    QTest::qWait(500);
    EXPECT_EQ(display->activeWindow(), front);
    EXPECT_EQ(QGuiApplication::focusWindow(), nullptr);
    EXPECT_FALSE(panel->isActiveWindow());

    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(prompt.anchor(), QPoint(area.x() + area.width() - 340 - 16, area.y() + 12));
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel->pos() == prompt.anchor(); }, deadline))
        << panel->pos().x() << "," << panel->pos().y();

    // Hidden and shown again for the next offer: still in front of nothing but itself.
    prompt.hide();
    offers.offer(test::captureOf("The next copy"), Clock::now());
    prompt.show(new CapturePromptHost(offers));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel, deadline));
    display->sync();
    QTest::qWait(500);
    EXPECT_EQ(display->activeWindow(), front);

    peer.write("quit\n");
    if (!peer.waitForFinished(deadline)) {
        peer.kill();
        peer.waitForFinished(deadline);
    }
}

// Without a compositor nothing blends the card's transparent corners into the desktop: the
// window is cut to the card's shape, so what lay under the corners still shows there.
TEST(CapturePromptDesktop, WithoutACompositorTheCornersShowTheDesktopBehind)
{
    ASSERT_TRUE(test::desktopSessionRuns());
    test::uiApplication();
    auto display = X11Display::open();
    ASSERT_TRUE(display);
    ASSERT_FALSE(display->compositorRuns()) << "the test desktop runs no compositor";
    QScreen *screen = QGuiApplication::primaryScreen();

    PendingCaptureController offers(PendingCaptureLifetime::untilDismissed(),
                                    TerminalCleanupOptions{});
    offers.offer(test::captureOf("A copy offered on a plain desktop"), Clock::now());
    CapturePromptController prompt;
    const QImage before = screen->grabWindow(0).toImage();
    prompt.show(new CapturePromptHost(offers));
    auto *panel = prompt.panel();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel, deadline));
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->pos() == prompt.anchor(); }, deadline));
    display->sync();
    QTest::qWait(300); // the card paints on the next turns
    const QRect card(panel->mapToGlobal(QPoint(0, 0)), panel->size());
    const QImage after = screen->grabWindow(0).toImage();
    if (const QByteArray folder = qgetenv("MORVANE_SCREENSHOTS"); !folder.isEmpty()) {
        after.copy(card.adjusted(-24, -24, 24, 24))
            .save(QDir(QString::fromLocal8Bit(folder))
                      .filePath(QStringLiteral("capture-prompt-no-compositor.png")));
    }

    // The window is cut to the card: its corners are outside the shape, its middle inside.
    const QRegion shape = panel->mask();
    EXPECT_FALSE(shape.contains(QPoint(0, 0)));
    EXPECT_FALSE(shape.contains(QPoint(panel->width() - 1, panel->height() - 1)));
    EXPECT_TRUE(shape.contains(panel->rect().center()));
    // The outermost pixel of each corner lies outside the rounded card.
    for (const QPoint corner :
         {card.topLeft(), card.topRight(), card.bottomLeft(), card.bottomRight()}) {
        EXPECT_EQ(after.pixel(corner), before.pixel(corner))
            << "corner " << corner.x() << "," << corner.y();
    }
    // The card itself is drawn: its middle differs from the desktop that was there.
    bool drawn = false;
    for (int y = card.top() + 12; y < card.bottom() - 12 && !drawn; y += 3) {
        drawn = after.pixel(card.center().x(), y) != before.pixel(card.center().x(), y);
    }
    EXPECT_TRUE(drawn);
    prompt.hide();
}

} // namespace capture_prompt_desktop_test
