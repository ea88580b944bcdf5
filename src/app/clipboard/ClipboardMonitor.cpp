/*
 * Turns the pasteboard's change announcements into `ClipCapture` values for `m_onCapture`. `poll`
 * compares the pasteboard's change count with the last one seen, so the second look after a burst
 * of changes ends without a read. `start` and `stop` connect and disconnect the announcement, and
 * `ignoreChangeCount` works on the same counts to keep the program's own writes out.
 */
#include "app/clipboard/ClipboardMonitor.hpp"

#include <algorithm>

#include "platform/clipboard/SourceApplicationDetector.hpp"
#include "platform/clipboard/SystemPasteboard.hpp"

namespace morvane {
namespace {

constexpr std::size_t ownCountsLimit = 32;
constexpr std::size_t ownCountsKept = 16;

} // namespace

ClipboardMonitor::ClipboardMonitor(SystemPasteboard &pasteboard, SourceApplicationDetector &source,
                                   OnCapture onCapture, QObject *parent, Now now)
    : QObject(parent), m_pasteboard(pasteboard), m_source(source),
      m_onCapture(std::move(onCapture)), m_now(std::move(now)),
      m_lastSeenChangeCount(pasteboard.changeCount())
{
}

void ClipboardMonitor::start()
{
    if (m_isRunning) {
        return;
    }
    // A copy made while the monitor was stopped is never captured.
    m_lastSeenChangeCount = m_pasteboard.changeCount();
    // Queued: the look happens after the toolkit has finished with the announcement, and
    // a look still queued when the monitor stops is dropped.
    m_announcements = connect(
        &m_pasteboard, &SystemPasteboard::changed, this,
        [this] {
            if (m_isRunning) {
                poll();
            }
        },
        Qt::QueuedConnection);
    m_isRunning = true;
    emit isRunningChanged();
}

void ClipboardMonitor::stop()
{
    disconnect(m_announcements);
    if (m_isRunning) {
        m_isRunning = false;
        emit isRunningChanged();
    }
}

void ClipboardMonitor::ignoreChangeCount(std::int64_t count)
{
    m_ownChangeCounts.insert(count);
    // The larger value wins, so an own write reported late does not move the mark back behind a
    // change `poll` has already seen.
    m_lastSeenChangeCount = std::max(m_lastSeenChangeCount, count);
    // The set is ordered, so the lowest counts go first: the 33rd entry cuts it down to the 16
    // highest.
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
    // Stored before the checks below, so a change that is skipped or gives no reading is not
    // looked at again.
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
    // With no external application known, the capture still goes on, only without a source.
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
