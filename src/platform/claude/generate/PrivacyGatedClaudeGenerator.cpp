/*
 * Asks for permission first, then either fails the task with notPermitted or awaits the wrapped
 * generator's answer.
 */
#include "platform/claude/generate/PrivacyGatedClaudeGenerator.hpp"

#include <utility>

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include "core/shared/Error.hpp"

namespace morvane {

PrivacyGatedClaudeGenerator::PrivacyGatedClaudeGenerator(
    std::shared_ptr<ClaudeGenerating> generator, std::function<bool()> isPermitted)
    : m_generator(std::move(generator)), m_isPermitted(std::move(isPermitted))
{
}

bool PrivacyGatedClaudeGenerator::permitted() const
{
    auto *application = QCoreApplication::instance();
    // A blocking queued call to the current thread would deadlock, so the main thread asks
    // directly, as does a program without an application object.
    if (application == nullptr || QThread::currentThread() == application->thread()) {
        return m_isPermitted();
    }
    // The settings it reads live on the main thread.
    bool answer = false;
    // Waits until the main thread's event loop has run the lambda, which keeps its reference to
    // the local answer valid; a main thread blocked on this caller would deadlock.
    QMetaObject::invokeMethod(
        application, [&] { answer = m_isPermitted(); }, Qt::BlockingQueuedConnection);
    return answer;
}

QCoro::Task<std::string> PrivacyGatedClaudeGenerator::generate(ClaudeGenerationRequest request)
{
    if (!permitted()) {
        throw Failure<ClaudeGenerationError>(ClaudeGenerationError::notPermitted());
    }
    auto generator = m_generator; // kept alive for the whole request
    auto answering = generator->generate(std::move(request));
    co_return co_await answering;
}

} // namespace morvane
