#include "ui/shell/Application.hpp"

#include <QApplication>

#include "ui/shell/MainWindow.hpp"

namespace morvane {

int runApplication(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Morvane"));
    QApplication::setDesktopFileName(QStringLiteral("morvane"));

    MainWindow window;
    window.show();
    return QApplication::exec();
}

} // namespace morvane
