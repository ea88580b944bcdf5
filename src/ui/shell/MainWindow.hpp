#pragma once

#include <functional>

#include <QMainWindow>

namespace morvane {

class AppEnvironment;
class ViewEnvironment;

// The main window's frame: the title, its size limits and the window identifier. Closing
// it hides it; the controller that built it shows the same window again.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    static constexpr const char *identifier = "ulvar.library";

    explicit MainWindow(AppEnvironment *environment = nullptr, QWidget *parent = nullptr);

    AppEnvironment *environment() const { return m_environment; }
    // The root of the window's view environment, made before any view inside, so every
    // view follows it from the start.
    ViewEnvironment &viewEnvironment() const { return *m_viewEnvironment; }

    // Told when the user closes the window and each time it becomes the active window.
    std::function<void()> onClose;
    std::function<void()> onBecomeKey;

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    AppEnvironment *m_environment;
    ViewEnvironment *m_viewEnvironment;
};

} // namespace morvane
