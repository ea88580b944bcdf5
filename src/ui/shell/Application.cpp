#include "ui/shell/Application.hpp"

#include <QApplication>

#include "platform/shared/ProcessSignals.hpp"
#include "ui/shell/MainWindow.hpp"

// The resources live in the static ui library, so the linker keeps them only when asked.
static void initResources()
{
    Q_INIT_RESOURCE(morvane);
}

namespace morvane {

int runApplication(int argc, char **argv)
{
    prepareProcessSignals();
    initResources();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Morvane"));
    QApplication::setDesktopFileName(QStringLiteral("morvane"));

    MainWindow window;
    window.show();
    return QApplication::exec();
}

} // namespace morvane
