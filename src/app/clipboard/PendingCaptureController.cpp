/*
 * Carries one copied clip from offer to resolution. `offer` stores the prepared capture, sets the
 * starting fraction and restarts the timer; `tick` then recomputes the fraction from the clock
 * until the lifetime is spent. Expiry, `dismiss` and `accept` all end in `clear`, which empties
 * the state, stops the timer and calls `onResolve`; `accept` calls `onAccept` only after that. The
 * setters emit their signals only when the value really changes.
 */
#include "app/clipboard/PendingCaptureController.hpp"

#include <QPointer>
#include <QTimer>

namespace morvane {
namespace {

constexpr int tickMilliseconds = 250;

} // namespace

PendingCaptureController::PendingCaptureController(PendingCaptureLifetime lifetime,
                                                   TerminalCleanupOptions cleanup, QObject *parent,
                                                   Now now)
    : QObject(parent), m_lifetime(lifetime), m_cleanup(cleanup), m_now(std::move(now))
{
}

void PendingCaptureController::setLifetime(PendingCaptureLifetime lifetime)
{
    if (lifetime == m_lifetime) {
        return;
    }
    m_lifetime = lifetime;
    emit lifetimeChanged();
}

void PendingCaptureController::setCleanup(TerminalCleanupOptions cleanup)
{
    if (cleanup == m_cleanup) {
        return;
    }
    m_cleanup = cleanup;
    emit cleanupChanged();
}

void PendingCaptureController::setPending(std::optional<PendingCapture> pending)
{
    if (pending == m_pending) {
        return;
    }
    m_pending = std::move(pending);
    emit pendingChanged();
}

void PendingCaptureController::setRemainingFraction(std::optional<double> fraction)
{
    if (fraction == m_remainingFraction) {
        return;
    }
    m_remainingFraction = fraction;
    emit remainingFractionChanged();
}

void PendingCaptureController::offer(const ClipCapture &capture, Date now)
{
    offer(capture, now, SensitiveVerdict());
}

void PendingCaptureController::offer(const ClipCapture &capture, Date now, SensitiveVerdict verdict)
{
    // Counts offers replaced in a row without being resolved: the first gets 0, its replacement 1,
    // the next 2. `clear` empties `m_pending`, so the count then starts again at 0.
    const auto superseded = m_pending ? m_pending->supersededCount + 1 : 0;
    auto offer = PendingCapture::make(capture, m_cleanup, superseded, verdict);
    const auto offeredAt = offer.offeredAt;
    setPending(offer);
    setRemainingFraction(PendingCapture::remainingFraction(m_lifetime, offeredAt, now));
    restartTimer();
    // The callback gets the local copy, so its reference stays valid even if the callback resolves
    // the offer.
    if (onPresent) {
        onPresent(offer);
    }
}

void PendingCaptureController::restartTimer()
{
    // The old timer goes before the lifetime is looked at, so at most one timer ticks, and none
    // for `untilDismissed`.
    if (m_timer) {
        m_timer->stop();
        m_timer->deleteLater();
        m_timer = nullptr;
    }
    if (m_lifetime.kind == PendingCaptureLifetime::Case::untilDismissed) {
        return;
    }
    m_timer = new QTimer(this);
    m_timer->setInterval(tickMilliseconds);
    connect(m_timer, &QTimer::timeout, this, &PendingCaptureController::tick);
    m_timer->start();
}

void PendingCaptureController::tick()
{
    if (!m_pending) {
        return;
    }
    const auto now = m_now();
    // Age is read from the clock, not counted in ticks, so a late tick does not stretch the
    // lifetime. Equality counts as expired: with a value of 10, an age of 9.9 s stays and 10.0 s
    // clears.
    if (m_lifetime.kind == PendingCaptureLifetime::Case::seconds &&
        m_lifetime.value <= seconds(now - m_pending->offeredAt)) {
        clear();
        return;
    }
    setRemainingFraction(PendingCapture::remainingFraction(m_lifetime, m_pending->offeredAt, now));
}

void PendingCaptureController::clear()
{
    setPending(std::nullopt);
    setRemainingFraction(std::nullopt);
    if (m_timer) {
        m_timer->stop();
        m_timer->deleteLater(); // clear may run from the timer's own timeout
        m_timer = nullptr;
    }
    if (onResolve) {
        onResolve();
    }
}

void PendingCaptureController::accept()
{
    if (!m_pending) {
        return;
    }
    // A copy is needed because `clear` empties `m_pending`.
    const auto offer = *m_pending;
    // `onResolve` runs inside `clear` and may delete this controller; the pointer then turns null
    // and `onAccept` is not read from a destroyed object.
    const QPointer<PendingCaptureController> alive(this);
    clear();
    if (alive && onAccept) {
        onAccept(offer);
    }
}

void PendingCaptureController::dismiss()
{
    if (m_pending) {
        clear();
    }
}

} // namespace morvane
