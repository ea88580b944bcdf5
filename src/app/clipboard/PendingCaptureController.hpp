#pragma once

#include <functional>
#include <optional>

#include <QObject>

#include "core/clipboard/PendingCapture.hpp"
#include "core/parsing/TerminalCleanupOptions.hpp"

class QTimer;

namespace morvane {

// Holds the one copy on offer in the capture prompt: prepares what the prompt shows, runs
// the countdown, and tells its owner when an offer appears, goes away or is kept. A newer
// copy replaces the offer showing.
class PendingCaptureController : public QObject {
    Q_OBJECT

public:
    using Now = std::function<Date()>;

    PendingCaptureController(
        PendingCaptureLifetime lifetime, TerminalCleanupOptions cleanup, QObject *parent = nullptr,
        Now now = [] { return Clock::now(); });

    const std::optional<PendingCapture> &pending() const { return m_pending; }
    const std::optional<double> &remainingFraction() const { return m_remainingFraction; }
    const PendingCaptureLifetime &lifetime() const { return m_lifetime; }
    void setLifetime(PendingCaptureLifetime lifetime);
    const TerminalCleanupOptions &cleanup() const { return m_cleanup; }
    void setCleanup(TerminalCleanupOptions cleanup);

    std::function<void(const PendingCapture &)> onAccept;
    std::function<void(const PendingCapture &)> onPresent;
    std::function<void()> onResolve;

    // Replaces whatever is showing with an offer of the capture.
    void offer(const ClipCapture &capture, Date now);
    // The same, with the verdict on the capture's text when an earlier check reached it.
    void offer(const ClipCapture &capture, Date now, SensitiveVerdict verdict);
    // Keeps the offer showing: resolves it, then hands it to `onAccept`.
    void accept();
    void dismiss();

    // One step of the countdown; the timer runs it every 0.25 seconds while an offer with
    // a lifetime in seconds shows.
    void tick();

signals:
    void pendingChanged();
    void remainingFractionChanged();
    void lifetimeChanged();
    void cleanupChanged();

private:
    void setPending(std::optional<PendingCapture> pending);
    void setRemainingFraction(std::optional<double> fraction);
    void restartTimer();
    void clear();

    std::optional<PendingCapture> m_pending;
    std::optional<double> m_remainingFraction;
    PendingCaptureLifetime m_lifetime;
    TerminalCleanupOptions m_cleanup;
    Now m_now;
    QTimer *m_timer = nullptr;
};

} // namespace morvane
