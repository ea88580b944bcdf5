#include "platform/claude/ingest/ClaudeEventSource.hpp"

#include <utility>

namespace morvane {

// Suspends the consumer until the waiter's future finishes; the watcher delivers that on the
// consumer's thread, or `terminate` resumes the consumer directly.
class ClaudeEventChannel::Wake {
public:
    Wake(ClaudeEventChannel &channel, QFuture<void> future)
        : m_channel(channel), m_future(std::move(future))
    {
    }
    bool await_ready() const { return m_future.isFinished(); }
    void await_suspend(std::coroutine_handle<> consumer)
    {
        auto *watcher = new QFutureWatcher<void>();
        m_channel.m_waiting = consumer;
        m_channel.m_watcher = watcher;
        QObject::connect(watcher, &QFutureWatcherBase::finished, watcher,
                         [channel = &m_channel] { channel->wakeConsumer(true); });
        watcher->setFuture(m_future);
    }
    void await_resume() const {}

private:
    ClaudeEventChannel &m_channel;
    QFuture<void> m_future;
};

ClaudeEventChannel::ClaudeEventChannel(std::function<void()> onTermination)
    : m_onTermination(std::move(onTermination))
{
}

ClaudeEventChannel::~ClaudeEventChannel()
{
    // Only a channel whose consumer never resumed still has a watcher; the watcher cannot
    // call back into this channel once it is gone.
    delete m_watcher;
}

void ClaudeEventChannel::wakeConsumer(bool fromWatcher)
{
    if (auto *watcher = std::exchange(m_watcher, nullptr)) {
        // Outside its own signal the watcher goes at once, and with it a delivery it may
        // still have pending.
        if (fromWatcher) {
            watcher->deleteLater();
        } else {
            delete watcher;
        }
    }
    if (auto consumer = std::exchange(m_waiting, {})) {
        consumer.resume();
    }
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
        co_await Wake(*this, std::move(wake));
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
    // The consumer waiting in `next` ends its wait now rather than when the event loop next
    // runs, which at teardown it may never do.
    wakeConsumer(false);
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
