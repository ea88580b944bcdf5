#include "ui/shell/MainWindow.hpp"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

TEST(MainWindow, OpensTitledMorvaneAndQuitsCleanly)
{
    morvane::MainWindow window;
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Morvane"));
    // A loop of its own: once the application's loop has been ended, every later loop in
    // this process (a question's, a wait's) would end as soon as it starts.
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&] {
        window.close();
        loop.quit();
    });
    EXPECT_EQ(loop.exec(), 0);
    EXPECT_FALSE(window.isVisible());
}
