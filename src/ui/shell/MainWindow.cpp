#include "ui/shell/MainWindow.hpp"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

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
    // Qt may tell this window's own focus change before or after its activation, so the
    // window focused before it is the last other one told.
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow *focused) {
        if (focused == nullptr || focused != windowHandle()) {
            m_lastOtherFocusWasModal = focused != nullptr && focused->isModal();
        }
    });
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
        onBecomeKey(m_lastOtherFocusWasModal);
    }
}

} // namespace morvane
