#include "ui/shell/MainWindow.hpp"

#include <QIcon>
#include <QWidget>

namespace morvane {

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Morvane"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/morvane.svg")));
    setCentralWidget(new QWidget(this));
    resize(1100, 720);
}

} // namespace morvane
