#pragma once

#include <QMainWindow>

namespace morvane {

class AppEnvironment;

// The main window: the library and sessions workspaces live here.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit MainWindow(AppEnvironment *environment = nullptr, QWidget *parent = nullptr);

    AppEnvironment *environment() const { return m_environment; }

private:
    AppEnvironment *m_environment;
};

} // namespace morvane
