#include "ui/shell/MainWindow.hpp"

#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

TEST(MainWindow, OpensTitledMorvaneAndQuitsCleanly)
{
    morvane::MainWindow window;
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Morvane"));
    QTimer::singleShot(0, qApp, [&] { window.close(); QApplication::quit(); });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_FALSE(window.isVisible());
}
