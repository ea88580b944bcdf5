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

    // Told when the user closes the window and each time it becomes the active window;
    // `fromOwnModal` when the focus comes back from a modal window of this program, such
    // as a question just answered, rather than from another window or program.
    std::function<void()> onClose;
    std::function<void(bool fromOwnModal)> onBecomeKey;

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    AppEnvironment *m_environment;
    ViewEnvironment *m_viewEnvironment;
    // Whether the window that last had the focus, other than this one, was modal.
    bool m_lastOtherFocusWasModal = false;
};

} // namespace morvane
