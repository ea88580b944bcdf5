#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include <QObject>
#include <QPointer>

#include "app/shell/AppEnvironment.hpp"

class QWidget;

namespace morvane {

class MorvaneWindowController;

// The application's life: builds the environment, and fixes the order of start-up, files
// to open, reopening, and quitting. Main thread only.
class AppDelegate : public QObject {
    Q_OBJECT

public:
    explicit AppDelegate(AppEnvironment::Options options, QObject *parent = nullptr);
    ~AppDelegate() override;

    AppEnvironment &environment() { return *m_environment; }
    // The main window the delegate shows and hides; set before launching finishes.
    void setWindow(QWidget *window) { m_window = window; }
    // The controller that builds and shows the main window; it takes the place of a window
    // set with setWindow.
    void setWindowController(MorvaneWindowController *controller);
    // What starts the library's load should the window's first expose not come: by default
    // a timer of startWithoutExposeAfter. Set before launching finishes.
    using StartFallback = std::function<void(std::function<void()> start)>;
    void setStartFallback(StartFallback fallback) { m_startFallback = std::move(fallback); }
    // Makes what the window's first frame does not show (the tray icon): run once the window
    // has been painted the first time, before the library's load. Set before launching
    // finishes.
    void setAfterFirstPaint(std::function<void()> step) { m_afterFirstPaint = std::move(step); }

    // Hooks, appearance, the window and queued files; once the window has been painted, the
    // global hot keys, the after-first-paint step, then the environment's start, which runs
    // on while this returns.
    void didFinishLaunching();
    // Opens now, or once launching has finished.
    void open(std::vector<std::filesystem::path> paths);
    void reopen();
    // Asks about unsaved files; false keeps the program running.
    bool shouldTerminate();
    // Stops the environment and writes what the stores still hold. Runs once.
    void willTerminate();
    // The Quit command, a logout or a termination signal: asks, then ends the event loop.
    void quit();
    // The desktop session is ending and its session manager asks first. With files holding
    // unsaved edits, and once `mayAsk` says the session manager lets the program ask (it
    // waits for the program's turn), asks about them; false asks the session manager to
    // cancel the logout. Nothing unsaved, or no leave to ask: true, and nothing is asked.
    bool sessionMayEnd(const std::function<bool()> &mayAsk);

    bool hasFinishedLaunching() const { return m_hasFinishedLaunching; }
    bool hasStarted() const { return m_hasStarted; }

    void showWindow();
    void hideWindow();
    void toggleWindow();

    static constexpr std::chrono::seconds flushTimeout{2};
    // How long the library's load waits for the window's first paint at most.
    static constexpr std::chrono::milliseconds startWithoutExposeAfter{1000};

private:
    void finishAfterFirstPaint();
    void registerHotKeys();
    void startEnvironment();

    std::unique_ptr<AppEnvironment> m_environment;
    QPointer<QWidget> m_window;
    QPointer<MorvaneWindowController> m_controller;
    StartFallback m_startFallback;
    std::function<void()> m_afterFirstPaint;
    std::vector<std::filesystem::path> m_pendingPaths;
    bool m_hasFinishedLaunching = false;
    bool m_finishedAfterFirstPaint = false;
    bool m_startRequested = false;
    bool m_hasStarted = false;
    bool m_hasTerminated = false;
};

} // namespace morvane
