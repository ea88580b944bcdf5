#pragma once

// The seam between intake and coordination: a source of raw events, handed to the main
// thread in batches, without the consumer knowing where they come from.

#include <coroutine>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include <QFuture>
#include <QFutureWatcher>
#include <QPromise>
#include <qcoro/qcorotask.h>

#include "core/claude/ingest/ClaudeRawEvent.hpp"

namespace morvane {

using ClaudeRawEventBatch = std::vector<ClaudeRawEvent>;

// The buffer between a source's thread and its consumer: unbounded, in order, never
// holding an empty batch. The source writes; the stream reads.
class ClaudeEventChannel {
public:
    // `onTermination` runs once when the consumer ends its iteration or discards the stream.
    explicit ClaudeEventChannel(std::function<void()> onTermination = {});
    ~ClaudeEventChannel();
    ClaudeEventChannel(const ClaudeEventChannel &) = delete;
    ClaudeEventChannel &operator=(const ClaudeEventChannel &) = delete;

    // From any thread. An empty batch, or one yielded after `finish` or after the consumer
    // ended, is dropped.
    void yield(ClaudeRawEventBatch batch);
    // From any thread: no batch follows; the consumer's iteration ends after the buffered ones.
    void finish();

    // For the stream, on the consumer's thread. A `next()` still waiting when the consumer
    // terminates returns nothing at once, without the event loop: a consumer torn down after
    // the loop has ended still finishes its iteration.
    QCoro::Task<std::optional<ClaudeRawEventBatch>> next();
    void terminate();

private:
    class Wake;
    // On the consumer's thread: resumes the consumer waiting in `next`, if any.
    void wakeConsumer(bool fromWatcher);

    std::mutex m_mutex;
    std::deque<ClaudeRawEventBatch> m_batches; // oldest first
    bool m_finished = false;
    bool m_terminated = false;
    std::optional<QPromise<void>> m_waiter;
    std::function<void()> m_onTermination;
    // The consumer's side of the wait, touched on its thread only: the coroutine waiting in
    // `next` and the watcher that resumes it there once the source has yielded or finished.
    std::coroutine_handle<> m_waiting;
    QFutureWatcher<void> *m_watcher = nullptr;
};

// The consumer's end of a source's batches. Iterate with `next()` on one thread that runs
// a Qt event loop; ending early (`cancel`, or dropping the stream) stops the source.
class ClaudeEventStream {
public:
    ClaudeEventStream() = default; // a stream that has ended
    explicit ClaudeEventStream(std::shared_ptr<ClaudeEventChannel> channel);
    ClaudeEventStream(ClaudeEventStream &&other) noexcept = default;
    ClaudeEventStream &operator=(ClaudeEventStream &&other) noexcept;
    ~ClaudeEventStream();

    // The next batch, never empty; absent once the source has finished and every batch it
    // yielded was taken.
    QCoro::Task<std::optional<ClaudeRawEventBatch>> next();
    // Ends the iteration: the source stops itself and `next()` gives nothing more.
    void cancel();

private:
    std::shared_ptr<ClaudeEventChannel> m_channel;
};

class ClaudeEventSource {
public:
    virtual ~ClaudeEventSource() = default;

    // Starts delivering; fails with the adopter's error.
    virtual QCoro::Task<ClaudeEventStream> start() = 0;
    // Hands over what is pending, finishes the stream and releases what `start` acquired.
    virtual QCoro::Task<> stop() = 0;
};

} // namespace morvane
