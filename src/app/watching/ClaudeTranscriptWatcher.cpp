/*
 * Looks at a transcript on a timer and reports its last answer through a callback when it differs
 * from the one last seen. start() begins a first read that only sets the baseline; after that,
 * ticks decide when another read is worthwhile. Reads run on the m_readers pool, and their results
 * come back to this object's thread, where the state is changed. m_reading prevents overlapping
 * reads, and m_generation discards results from before a stop.
 */
#include "app/watching/ClaudeTranscriptWatcher.hpp"

#include <exception>

#include <QFuture>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include "app/shared/Actor.hpp"
#include "platform/watching/FolderTreeChanges.hpp"

namespace morvane {
namespace {

constexpr int tickMilliseconds = 2000;

// The last answer of the transcript, read on a thread of `pool` after watching the
// folders the read walks; absent when there is nothing to report this time.
QFuture<std::optional<std::string>> readAnswer(QThreadPool &pool,
                                               const ClaudeTranscriptReader &reader,
                                               std::shared_ptr<FolderTreeChanges> changes)
{
    return QtConcurrent::run(&pool,
                             [reader = reader.stoppedClock(),
                              changes = std::move(changes)]() -> std::optional<std::string> {
                                 // Following comes before reading, so that a change made during
                                 // the read can be noticed by a later tick. The task shares
                                 // ownership of the tracker, which stays alive even if a restart
                                 // replaces m_changes.
                                 changes->follow();
                                 try {
                                     return reader.lastAnswer();
                                 } catch (const std::exception &) {
                                     // An exception left in the future would skip the
                                     // continuation, leaving m_reading set and every later tick
                                     // idle.
                                     return std::nullopt;
                                 }
                             });
}

} // namespace

ClaudeTranscriptWatcher::ClaudeTranscriptWatcher(ClaudeTranscriptReader reader, OnAnswer onAnswer,
                                                 QObject *parent)
    : QObject(parent), m_reader(std::move(reader)), m_onAnswer(std::move(onAnswer))
{
    configureSerialPool(m_readers);
}

ClaudeTranscriptWatcher::~ClaudeTranscriptWatcher()
{
    // Waits for a running read, so no worker is active while the members are destroyed.
    m_readers.waitForDone();
}

void ClaudeTranscriptWatcher::start()
{
    if (m_timer) {
        return;
    }
    m_primed = false;
    m_markedEarly = false;
    m_changes = std::make_shared<FolderTreeChanges>(m_reader.root());
    m_quietLooks = 0;
    m_timer = new QTimer(this);
    m_timer->setInterval(tickMilliseconds);
    connect(m_timer, &QTimer::timeout, this, &ClaudeTranscriptWatcher::tick);
    m_timer->start();
    read(true);
}

void ClaudeTranscriptWatcher::stop()
{
    if (m_timer) {
        m_timer->stop();
        m_timer->deleteLater(); // stop may run from the timer's own callback
        m_timer = nullptr;
    }
    // A running read is not cancelled, only outdated: one begun under generation 3 finds 4 on its
    // return and is dropped.
    ++m_generation;
    m_reading = false;
    m_primed = false;
    m_lastSeen.reset();
}

void ClaudeTranscriptWatcher::markSeen(std::string answer)
{
    // Before the baseline exists, the first read would overwrite this answer; the flag makes it
    // keep the marked one. If the transcript holds a different answer, a later read reports it.
    if (!m_primed) {
        m_markedEarly = true;
    }
    m_lastSeen = std::move(answer);
}

void ClaudeTranscriptWatcher::tick()
{
    if (!m_primed || m_reading) {
        return;
    }
    // With a limit of n, n quiet ticks are skipped and the next one reads anyway, which catches
    // changes the tracker did not notice.
    if (!m_changes->takeChanged() && m_quietLooks < quietLooksBeforeARead) {
        ++m_quietLooks;
        return;
    }
    m_quietLooks = 0;
    read(false);
}

void ClaudeTranscriptWatcher::read(bool first)
{
    m_reading = true;
    ++m_readsBegun;
    const auto generation = m_generation;
    readAnswer(m_readers, m_reader, m_changes)
        .then(this, [this, first, generation](const std::optional<std::string> &answer) {
            // Tested before m_reading is touched, since after a restart that flag belongs to the
            // new run's read.
            if (generation != m_generation) {
                return; // stopped since
            }
            m_reading = false;
            if (first) {
                m_primed = true;
                if (!m_markedEarly) {
                    m_lastSeen = answer;
                }
                return;
            }
            // A failed or empty read leaves m_lastSeen alone, so the same answer is not reported
            // again once reading works.
            if (!answer || answer == m_lastSeen) {
                return;
            }
            // Stored before the callback, so a markSeen() or stop() called from inside it is not
            // overwritten.
            m_lastSeen = answer;
            if (m_onAnswer) {
                m_onAnswer(*answer);
            }
        });
}

} // namespace morvane
