#pragma once

#include <QMainWindow>

namespace morvane {

// The main window: the library and sessions workspaces live here.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
};

} // namespace morvane
