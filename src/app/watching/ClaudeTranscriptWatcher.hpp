#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QObject>
#include <QThreadPool>

#include "core/watching/ClaudeTranscript.hpp"

class QTimer;

namespace morvane {

class FolderTreeChanges;

// Looks at the current Claude Code transcript every 2 seconds and reports each answer
// that differs from the last one reported or marked as seen. The answer present at the
// start is taken as seen. Transcripts are read on a worker thread, one read at a time, and
// answers are reported on the main thread in the order they were read. A look when
// nothing in the projects folder changed since the last read would find what that read
// found, and is left out; the fifteenth such look in a row reads all the same.
class ClaudeTranscriptWatcher : public QObject {
    Q_OBJECT

public:
    using OnAnswer = std::function<void(const std::string &)>;

    ClaudeTranscriptWatcher(ClaudeTranscriptReader reader, OnAnswer onAnswer,
                            QObject *parent = nullptr);
    ~ClaudeTranscriptWatcher() override;

    void start();
    // Stops and forgets the last answer; a read still under way is discarded.
    void stop();
    void markSeen(std::string answer);
    bool isWatching() const { return m_timer != nullptr; }
    // Whether a read has not yet been reported (for tests).
    bool isReading() const { return m_reading; }
    // Reads begun since construction (for tests). A read can finish and be reported
    // before the look that began it returns, so this, not isReading, tells whether a
    // look read.
    std::uint64_t readsBegun() const { return m_readsBegun; }

    // One look; the timer runs it while watching. A look asked for while the last one is
    // still reading is skipped: the next tick reads the newer transcript anyway.
    void tick();
    // Looks that found nothing changed since the last read, in a row, before one reads
    // all the same.
    static constexpr int quietLooksBeforeARead = 14;

private:
    void read(bool first);

    ClaudeTranscriptReader m_reader;
    OnAnswer m_onAnswer;
    // Shared with the read under way, which watches the folders it is about to walk.
    std::shared_ptr<FolderTreeChanges> m_changes;
    int m_quietLooks = 0;
    QTimer *m_timer = nullptr;
    std::optional<std::string> m_lastSeen;
    bool m_reading = false;
    bool m_primed = false;      // the answer present at the start is known
    bool m_markedEarly = false; // marked as seen before that first read came back
    std::uint64_t m_generation = 0;
    std::uint64_t m_readsBegun = 0;
    QThreadPool m_readers;
};

} // namespace morvane
