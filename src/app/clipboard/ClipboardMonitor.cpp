#include "app/clipboard/ClipboardMonitor.hpp"

#include <algorithm>
#include <cmath>

#include <QTimer>

#include "platform/clipboard/SourceApplicationDetector.hpp"
#include "platform/clipboard/SystemPasteboard.hpp"

namespace morvane {
namespace {

constexpr std::size_t ownCountsLimit = 32;
constexpr std::size_t ownCountsKept = 16;

} // namespace

ClipboardMonitor::ClipboardMonitor(SystemPasteboard &pasteboard, SourceApplicationDetector &source,
                                   double interval, OnCapture onCapture, QObject *parent, Now now)
    : QObject(parent), m_pasteboard(pasteboard), m_source(source), m_interval(interval),
      m_onCapture(std::move(onCapture)), m_now(std::move(now)),
      m_lastSeenChangeCount(pasteboard.changeCount())
{
}

void ClipboardMonitor::start()
{
    if (m_timer) {
        return;
    }
    // A copy made while the monitor was stopped is never captured.
    m_lastSeenChangeCount = m_pasteboard.changeCount();
    m_timer = new QTimer(this);
    m_timer->setInterval(static_cast<int>(std::lround(m_interval * 1000)));
    m_timer->setTimerType(Qt::CoarseTimer);
    connect(m_timer, &QTimer::timeout, this, &ClipboardMonitor::poll);
    m_timer->start();
    if (!m_isRunning) {
        m_isRunning = true;
        emit isRunningChanged();
    }
}

void ClipboardMonitor::stop()
{
    if (m_timer) {
        m_timer->stop();
        m_timer->deleteLater(); // stop may run from the timer's own callback
        m_timer = nullptr;
    }
    if (m_isRunning) {
        m_isRunning = false;
        emit isRunningChanged();
    }
}

void ClipboardMonitor::ignoreChangeCount(std::int64_t count)
{
    m_ownChangeCounts.insert(count);
    m_lastSeenChangeCount = std::max(m_lastSeenChangeCount, count);
    if (m_ownChangeCounts.size() > ownCountsLimit) {
        while (m_ownChangeCounts.size() > ownCountsKept) {
            m_ownChangeCounts.erase(m_ownChangeCounts.begin());
        }
    }
}

void ClipboardMonitor::poll()
{
    const auto count = m_pasteboard.changeCount();
    if (count == m_lastSeenChangeCount) {
        return;
    }
    m_lastSeenChangeCount = count;
    if (m_ownChangeCounts.contains(count)) {
        return;
    }
    auto reading = m_pasteboard.read();
    if (!reading) {
        return;
    }
    ClipCapture capture;
    capture.rawText = std::move(reading->text);
    if (const auto &application = m_source.lastExternalApplication()) {
        capture.sourceApplicationName = application->localizedName;
        capture.sourceBundleIdentifier = application->bundleIdentifier;
    }
    capture.capturedAt = m_now();
    capture.concealedByApp = reading->concealed;
    capture.transient = reading->transient;
    if (m_onCapture) {
        m_onCapture(capture);
    }
}

} // namespace morvane
