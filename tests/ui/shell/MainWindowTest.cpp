#include "ui/shell/MainWindow.hpp"

#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

TEST(MainWindow, OpensTitledMorvaneAndQuitsCleanly)
{
    int argc = 1;
    char name[] = "morvane_ui_tests";
    char *argv[] = {name, nullptr};
    QApplication app(argc, argv);
    morvane::MainWindow window;
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Morvane"));
    QTimer::singleShot(0, &app, [&] { window.close(); QApplication::quit(); });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_FALSE(window.isVisible());
}
