#pragma once

#include <cstdint>
#include <functional>
#include <set>

#include <QObject>

#include "core/clipboard/ClipCapture.hpp"

namespace morvane {

class SourceApplicationDetector;
class SystemPasteboard;

// Notices each new copy on the clipboard, and hands it on as a capture attributed to the
// program the user was last in. It takes a look when the desktop announces a change (on the
// next turn of the event loop, so that a burst of changes is read once), not on a timer: at
// rest the program is not woken. The program's own writes, reported through
// `ignoreChangeCount`, are skipped.
class ClipboardMonitor : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isRunning READ isRunning NOTIFY isRunningChanged)

public:
    using OnCapture = std::function<void(const ClipCapture &)>;
    using Now = std::function<Date()>;

    ClipboardMonitor(
        SystemPasteboard &pasteboard, SourceApplicationDetector &source, OnCapture onCapture,
        QObject *parent = nullptr, Now now = [] { return Clock::now(); });

    void start();
    void stop();
    bool isRunning() const { return m_isRunning; }

    // Marks a change count as the program's own write.
    void ignoreChangeCount(std::int64_t count);

    // One look at the clipboard; each announced change runs it while the monitor is running.
    void poll();

signals:
    void isRunningChanged();

private:
    SystemPasteboard &m_pasteboard;
    SourceApplicationDetector &m_source;
    OnCapture m_onCapture;
    Now m_now;
    QMetaObject::Connection m_announcements;
    std::int64_t m_lastSeenChangeCount;
    std::set<std::int64_t> m_ownChangeCounts;
    bool m_isRunning = false;
};

} // namespace morvane
