#include "ui/shell/AppDelegate.hpp"

#include <functional>
#include <utility>

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "app/clipboard/ClipboardRepository.hpp"
#include "app/files/OpenFileStore.hpp"
#include "ui/shared/KitSupport.hpp"
#include "ui/shell/MainWindow.hpp"
#include "ui/shell/MorvaneWindowController.hpp"

namespace morvane {

namespace {

// Calls back once, on the turn after the window was first exposed: by then the window has
// handled the expose, which paints it.
class AfterFirstExpose final : public QObject {
public:
    AfterFirstExpose(QWindow &window, std::function<void()> then)
        : QObject(&window), m_then(std::move(then))
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && m_then &&
            static_cast<QWindow *>(watched)->isExposed()) {
            QTimer::singleShot(0, parent(), std::exchange(m_then, {}));
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> m_then;
};

} // namespace

AppDelegate::AppDelegate(AppEnvironment::Options options, QObject *parent)
    : QObject(parent), m_environment(std::make_unique<AppEnvironment>(std::move(options))),
      m_startFallback([this](std::function<void()> start) {
          QTimer::singleShot(startWithoutExposeAfter, this, std::move(start));
      })
{
    // The window comes up before the environment starts and reads the library in.
    m_environment->repository().expectLoad();
}

AppDelegate::~AppDelegate() = default;

void AppDelegate::setWindowController(MorvaneWindowController *controller)
{
    m_controller = controller;
}

void AppDelegate::didFinishLaunching()
{
    QPointer<AppDelegate> self(this);
    AppEnvironment &environment = *m_environment;
    environment.applyAppearance();
    environment.showWindow = [self] {
        if (self) {
            self->showWindow();
        }
    };
    environment.hideWindow = [self] {
        if (self) {
            self->hideWindow();
        }
    };
    showWindow();
    m_hasFinishedLaunching = true;
    auto queued = std::exchange(m_pendingPaths, {});
    open(std::move(queued));
    // What the first frame does not show, and then the library, come once the window has
    // been painted the first time: they would otherwise take the processor from the window's
    // making and first paint. Should the window not come up (another desktop, no window
    // manager yet), they come after a while.
    const auto start = [self] {
        if (self) {
            self->finishAfterFirstPaint();
        }
    };
    QWidget *window = m_controller ? m_controller->existingWindow() : m_window.data();
    QWindow *handle = window != nullptr && window->isVisible() ? window->windowHandle() : nullptr;
    if (handle == nullptr || handle->isExposed()) {
        start();
        return;
    }
    new AfterFirstExpose(*handle, start);
    m_startFallback(start);
}

void AppDelegate::finishAfterFirstPaint()
{
    if (m_finishedAfterFirstPaint || m_hasTerminated) {
        return;
    }
    m_finishedAfterFirstPaint = true;
    // Symbols drawn from now on stay in memory only.
    SymbolImage::keepOnDisk(false);
    registerHotKeys();
    if (m_afterFirstPaint) {
        m_afterFirstPaint();
    }
    startEnvironment();
}

void AppDelegate::registerHotKeys()
{
    QPointer<AppDelegate> self(this);
    AppEnvironment &environment = *m_environment;
    // A combination another program holds is flagged, so the interface can say so.
    const auto toggle =
        environment.hotKeys().registerHotKey(AppEnvironment::toggleWindowHotKey, [self] {
            if (self) {
                self->toggleWindow();
            }
        });
    environment.setWindowHotKeyUnavailable(!toggle);
    const auto keep =
        environment.hotKeys().registerHotKey(AppEnvironment::keepAnswerHotKey, [self] {
            if (self) {
                self->m_environment->offerLastClaudeAnswer();
            }
        });
    environment.setTranscriptHotKeyUnavailable(!keep);
}

void AppDelegate::startEnvironment()
{
    if (m_startRequested) {
        return;
    }
    m_startRequested = true;
    [](QPointer<AppDelegate> self) -> QCoro::Task<> {
        auto start = self->m_environment->start();
        co_await start;
        if (self) {
            self->m_hasStarted = true;
        }
    }(this);
}

void AppDelegate::open(std::vector<std::filesystem::path> paths)
{
    if (!m_hasFinishedLaunching) {
        m_pendingPaths.insert(m_pendingPaths.end(), paths.begin(), paths.end());
        return;
    }
    if (paths.empty()) {
        return;
    }
    showWindow();
    m_environment->openFiles(std::move(paths));
}

void AppDelegate::reopen()
{
    showWindow();
}

bool AppDelegate::shouldTerminate()
{
    return m_environment->reviewUnsavedWork(m_environment->files().files()) ==
           UnsavedWorkReview::Verdict::proceed;
}

void AppDelegate::willTerminate()
{
    if (m_hasTerminated) {
        return;
    }
    m_hasTerminated = true;
    m_environment->stop();
    m_environment->flushBeforeQuitting(flushTimeout);
}

void AppDelegate::quit()
{
    if (!shouldTerminate()) {
        return;
    }
    willTerminate();
    QCoreApplication::quit();
}

bool AppDelegate::sessionMayEnd(const std::function<bool()> &mayAsk)
{
    if (UnsavedWorkReview::filesNeedingReview(m_environment->files().files()).empty() ||
        !mayAsk()) {
        return true;
    }
    return shouldTerminate();
}

void AppDelegate::showWindow()
{
    if (m_controller) {
        m_controller->show();
        return;
    }
    if (!m_window) {
        return;
    }
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void AppDelegate::hideWindow()
{
    if (m_controller) {
        if (auto *window = m_controller->existingWindow()) {
            window->hide();
        }
        return;
    }
    if (m_window) {
        m_window->hide();
    }
}

void AppDelegate::toggleWindow()
{
    if (m_controller) {
        m_controller->toggle();
        return;
    }
    if (m_window && m_window->isVisible() && m_window->isActiveWindow()) {
        hideWindow();
    } else {
        showWindow();
    }
}

} // namespace morvane
