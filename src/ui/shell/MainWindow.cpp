#include "ui/shell/MainWindow.hpp"

#include <QCloseEvent>
#include <QWidget>

#include "app/settings/ViewEnvironment.hpp"
#include "app/shell/AppEnvironment.hpp"

namespace morvane {

MainWindow::MainWindow(AppEnvironment *environment, QWidget *parent)
    : QMainWindow(parent), m_environment(environment),
      m_viewEnvironment(new ViewEnvironment(this))
{
    setWindowTitle(QStringLiteral("Morvane"));
    setObjectName(QString::fromLatin1(identifier));
    setCentralWidget(new QWidget(this));
    resize(1080, 680);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    QMainWindow::closeEvent(event);
    if (event->isAccepted() && onClose) {
        onClose();
    }
}

void MainWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && onBecomeKey) {
        onBecomeKey();
    }
}

} // namespace morvane
