#pragma once

#include <functional>
#include <optional>
#include <string>

#include <QObject>

#include "core/watching/ClaudeTranscript.hpp"

class QTimer;

namespace morvane {

// Looks at the current Claude Code transcript every 2 seconds and reports each answer
// that differs from the last one reported or marked as seen. The answer present at the
// start is taken as seen.
class ClaudeTranscriptWatcher : public QObject {
    Q_OBJECT

public:
    using OnAnswer = std::function<void(const std::string &)>;

    ClaudeTranscriptWatcher(ClaudeTranscriptReader reader, OnAnswer onAnswer,
                            QObject *parent = nullptr);

    void start();
    // Stops and forgets the last answer.
    void stop();
    void markSeen(std::string answer);
    bool isWatching() const { return m_timer != nullptr; }

    // One look; the timer runs it while watching.
    void tick();

private:
    std::optional<std::string> readAnswer() const;

    ClaudeTranscriptReader m_reader;
    OnAnswer m_onAnswer;
    QTimer *m_timer = nullptr;
    std::optional<std::string> m_lastSeen;
};

} // namespace morvane
