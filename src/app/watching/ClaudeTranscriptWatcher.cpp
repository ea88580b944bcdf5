#include "app/watching/ClaudeTranscriptWatcher.hpp"

#include <exception>

#include <QTimer>

namespace morvane {
namespace {

constexpr int tickMilliseconds = 2000;

} // namespace

ClaudeTranscriptWatcher::ClaudeTranscriptWatcher(ClaudeTranscriptReader reader, OnAnswer onAnswer,
                                                 QObject *parent)
    : QObject(parent), m_reader(std::move(reader)), m_onAnswer(std::move(onAnswer))
{
}

std::optional<std::string> ClaudeTranscriptWatcher::readAnswer() const
{
    try {
        return m_reader.lastAnswer();
    } catch (const std::exception &) {
        return std::nullopt; // nothing to report this time
    }
}

void ClaudeTranscriptWatcher::start()
{
    if (m_timer) {
        return;
    }
    m_lastSeen = readAnswer();
    m_timer = new QTimer(this);
    m_timer->setInterval(tickMilliseconds);
    connect(m_timer, &QTimer::timeout, this, &ClaudeTranscriptWatcher::tick);
    m_timer->start();
}

void ClaudeTranscriptWatcher::stop()
{
    if (m_timer) {
        m_timer->stop();
        m_timer->deleteLater(); // stop may run from the timer's own callback
        m_timer = nullptr;
    }
    m_lastSeen.reset();
}

void ClaudeTranscriptWatcher::markSeen(std::string answer)
{
    m_lastSeen = std::move(answer);
}

void ClaudeTranscriptWatcher::tick()
{
    auto answer = readAnswer();
    if (!answer || answer == m_lastSeen) {
        return;
    }
    m_lastSeen = answer;
    if (m_onAnswer) {
        m_onAnswer(*answer);
    }
}

} // namespace morvane
