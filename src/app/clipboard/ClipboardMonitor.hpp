#pragma once

#include <cstdint>
#include <functional>
#include <set>

#include <QObject>

#include "core/clipboard/ClipCapture.hpp"

class QTimer;

namespace morvane {

class SourceApplicationDetector;
class SystemPasteboard;

// Notices each new copy on the clipboard by polling its change count, and hands it on as
// a capture attributed to the program the user was last in. The program's own writes,
// reported through `ignoreChangeCount`, are skipped.
class ClipboardMonitor : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isRunning READ isRunning NOTIFY isRunningChanged)

public:
    using OnCapture = std::function<void(const ClipCapture &)>;
    using Now = std::function<Date()>;

    static constexpr double defaultInterval = 0.35;

    ClipboardMonitor(
        SystemPasteboard &pasteboard, SourceApplicationDetector &source, double interval,
        OnCapture onCapture, QObject *parent = nullptr, Now now = [] { return Clock::now(); });

    void start();
    void stop();
    bool isRunning() const { return m_isRunning; }

    // Marks a change count as the program's own write.
    void ignoreChangeCount(std::int64_t count);

    // One look at the clipboard; the timer runs it while the monitor is running.
    void poll();

signals:
    void isRunningChanged();

private:
    SystemPasteboard &m_pasteboard;
    SourceApplicationDetector &m_source;
    double m_interval;
    OnCapture m_onCapture;
    Now m_now;
    QTimer *m_timer = nullptr;
    std::int64_t m_lastSeenChangeCount;
    std::set<std::int64_t> m_ownChangeCounts;
    bool m_isRunning = false;
};

} // namespace morvane
