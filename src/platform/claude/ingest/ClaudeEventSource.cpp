#include "platform/claude/ingest/ClaudeEventSource.hpp"

#include <utility>

#include <qcoro/qcorofuture.h>

namespace morvane {

ClaudeEventChannel::ClaudeEventChannel(std::function<void()> onTermination)
    : m_onTermination(std::move(onTermination))
{
}

void ClaudeEventChannel::yield(ClaudeRawEventBatch batch)
{
    if (batch.empty()) {
        return;
    }
    const std::lock_guard lock(m_mutex);
    if (m_finished || m_terminated) {
        return;
    }
    m_batches.push_back(std::move(batch));
    if (m_waiter) {
        m_waiter->finish();
        m_waiter.reset();
    }
}

void ClaudeEventChannel::finish()
{
    const std::lock_guard lock(m_mutex);
    m_finished = true;
    if (m_waiter) {
        m_waiter->finish();
        m_waiter.reset();
    }
}

QCoro::Task<std::optional<ClaudeRawEventBatch>> ClaudeEventChannel::next()
{
    for (;;) {
        QFuture<void> wake;
        {
            const std::lock_guard lock(m_mutex);
            if (!m_batches.empty()) {
                auto batch = std::move(m_batches.front());
                m_batches.pop_front();
                co_return batch;
            }
            if (m_finished || m_terminated) {
                co_return std::nullopt;
            }
            // One consumer: a second waiter would replace the first and strand it.
            m_waiter.emplace();
            m_waiter->start();
            wake = m_waiter->future();
        }
        // The watcher behind this resumes us on our own thread once the source yields.
        co_await wake;
    }
}

void ClaudeEventChannel::terminate()
{
    std::function<void()> onTermination;
    {
        const std::lock_guard lock(m_mutex);
        if (m_terminated) {
            return;
        }
        m_terminated = true;
        m_batches.clear();
        if (m_waiter) {
            m_waiter->finish();
            m_waiter.reset();
        }
        onTermination = std::move(m_onTermination);
    }
    // Outside the lock: stopping the source flushes into this channel.
    if (onTermination) {
        onTermination();
    }
}

ClaudeEventStream::ClaudeEventStream(std::shared_ptr<ClaudeEventChannel> channel)
    : m_channel(std::move(channel))
{
}

ClaudeEventStream &ClaudeEventStream::operator=(ClaudeEventStream &&other) noexcept
{
    if (this != &other) {
        cancel();
        m_channel = std::move(other.m_channel);
    }
    return *this;
}

ClaudeEventStream::~ClaudeEventStream()
{
    cancel();
}

QCoro::Task<std::optional<ClaudeRawEventBatch>> ClaudeEventStream::next()
{
    if (!m_channel) {
        co_return std::nullopt;
    }
    // The channel outlives this call even if the stream is moved away meanwhile.
    const auto channel = m_channel;
    co_return co_await channel->next();
}

void ClaudeEventStream::cancel()
{
    if (auto channel = std::exchange(m_channel, nullptr)) {
        channel->terminate();
    }
}

} // namespace morvane
