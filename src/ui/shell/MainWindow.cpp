#include "ui/shell/MainWindow.hpp"

#include <QIcon>
#include <QWidget>

#include "app/shell/AppEnvironment.hpp"

namespace morvane {

MainWindow::MainWindow(AppEnvironment *environment, QWidget *parent)
    : QMainWindow(parent), m_environment(environment)
{
    setWindowTitle(QStringLiteral("Morvane"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/morvane.svg")));
    setCentralWidget(new QWidget(this));
    resize(1100, 720);
}

} // namespace morvane
