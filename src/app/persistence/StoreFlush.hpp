#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include <QFuture>
#include <QSemaphore>

#include "app/persistence/ClipboardStore.hpp"

namespace morvane::StoreFlush {

namespace detail {

// Shared by the waiting thread and the continuations, which run on whatever thread
// finishes each write (the store's own, for an actor-backed store).
template <typename Store, typename Write>
struct Flush : std::enable_shared_from_this<Flush<Store, Write>> {
    Store *store = nullptr;
    std::vector<Write> writes;
    std::vector<bool> applied;
    std::mutex mutex;
    bool stopped = false;
    QSemaphore finished;

    void start(std::size_t index)
    {
        if (index == writes.size()) {
            finished.release();
            return;
        }
        QFuture<void> applying;
        {
            // Once the waiting is over, no further write is started.
            const std::lock_guard lock(mutex);
            if (stopped) {
                return;
            }
            applying = store->apply(writes[index]);
        }
        // The continuation takes the future itself, so that it also runs when the
        // write failed.
        applying.then(QtFuture::Launch::Sync,
                      [self = this->shared_from_this(), index](QFuture<void> done) {
                          bool succeeded = true;
                          try {
                              done.waitForFinished(); // finished already: only rethrows a failure
                          } catch (...) {
                              succeeded = false;
                          }
                          {
                              const std::lock_guard lock(self->mutex);
                              self->applied[index] = succeeded;
                          }
                          self->start(index + 1);
                      });
    }
};

} // namespace detail

// Applies the writes to the store one after another, in order, blocking the calling
// thread until all are done or `timeout` has passed. Returns the writes that were not
// applied: those the store rejected and those it had not finished in time (no further
// write is started after the timeout). The store must outlive its queued work, as an
// actor-backed store does by waiting for its thread when destroyed. Any store whose
// `apply(write)` gives a QFuture<void> will do.
template <typename Store, typename Write>
std::vector<Write> applyWithin(Store &store, std::vector<Write> writes,
                               std::chrono::milliseconds timeout)
{
    if (writes.empty()) {
        return {};
    }
    const auto flush = std::make_shared<detail::Flush<Store, Write>>();
    flush->store = &store;
    flush->writes = std::move(writes);
    flush->applied.assign(flush->writes.size(), false);

    const auto deadline = std::chrono::steady_clock::now() + timeout;
    flush->start(0);
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    flush->finished.tryAcquire(1, static_cast<int>(std::max<std::int64_t>(left.count(), 0)));

    const std::lock_guard lock(flush->mutex);
    flush->stopped = true;
    std::vector<Write> unapplied;
    for (std::size_t i = 0; i < flush->writes.size(); ++i) {
        if (!flush->applied[i]) {
            unapplied.push_back(flush->writes[i]);
        }
    }
    return unapplied;
}

inline std::vector<StoreWrite> applyWithin(ClipboardStore &store, std::vector<StoreWrite> writes,
                                           std::chrono::milliseconds timeout)
{
    return applyWithin<ClipboardStore, StoreWrite>(store, std::move(writes), timeout);
}

} // namespace morvane::StoreFlush
