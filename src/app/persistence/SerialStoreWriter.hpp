#pragma once

#include <malloc.h>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>

#include "app/shared/Actor.hpp"

namespace morvane {

// What a writer does with a write its store rejects; either way it is reported first.
enum class RejectedWrite {
    // Kept first in the queue: the drain stops, and the next change (or the quit flush)
    // tries it again, merged with what followed.
    retried,
    // Dropped; the drain goes on with the next write.
    dropped,
};

// Stands between a model on the main thread and its store on the store's own thread: the
// model hands over every change and never waits; the writer merges it into its queue
// (`Queue::append`) and applies the queue to the store in order: all that waits at once
// to a store that takes a list of writes as one whole (`applyAll`, one transaction), else
// one write at a time.
template <typename Store, typename Queue, RejectedWrite onRejected>
class SerialStoreWriter : public QObject {
public:
    using Write = typename decltype(Queue::pending)::value_type;
    static constexpr bool appliesWholeQueues = requires(Store & store, std::vector<Write> writes)
    {
        store.applyAll(std::move(writes));
    };

    explicit SerialStoreWriter(std::shared_ptr<Store> store, QObject *parent = nullptr)
        : QObject(parent), m_store(std::move(store))
    {
    }

    // Merges the write into the queue and, when something waits and no drain runs,
    // schedules one on the main thread's event loop (which starts with any write kept
    // for a retry). Returns at once.
    void enqueue(Write write)
    {
        ++m_enqueued;
        m_queue.append(std::move(write));
        scheduleDrain();
    }

    // The same as enqueuing each in turn, merged in one pass (for a queue that can).
    void enqueueAll(std::vector<Write> writes)
    {
        m_enqueued += writes.size();
        m_queue.appendAll(std::move(writes));
        scheduleDrain();
    }

    // Takes back, for a flush at quit, the writes under way and every waiting one, in
    // order; a running drain then ends without going on.
    std::vector<Write> reclaimUnfinishedWrites()
    {
        std::vector<Write> writes = std::move(m_inFlight);
        m_inFlight.clear();
        for (auto &write : m_queue.pending) {
            writes.push_back(std::move(write));
        }
        m_queue.pending.clear();
        m_reclaimed = true;
        return writes;
    }

    // How many writes have been enqueued so far, and how many of the first of them are in the
    // store: each applied, or merged into or removed by a later write that is. A write is
    // counted once the list that holds it is stored whole, so a count taken after enqueuing
    // marks everything that change depends on.
    std::uint64_t enqueuedCount() const { return m_enqueued; }
    std::uint64_t committedCount() const { return m_committed; }

    // Told, on the main thread, each time the store took what it was given (committedCount()
    // may have moved on); `recovered` when a write had failed since the last success.
    std::function<void(bool recovered)> onSaved;

    // Told, on the main thread, of every write the store rejected, with the store's own
    // exception (taken out of the worker thread's wrapper).
    std::function<void(std::exception_ptr)> onError;

    // For a writer that retries: tells a rejection the same writes can never pass (the
    // store refused a write itself) from one that may pass later. Unset, every rejection
    // may pass later.
    std::function<bool(std::exception_ptr)> isLasting;

    // Told, on the main thread, instead of onError, when a list was rejected for good: each
    // of its writes was then tried alone (a batch of events one event at a time); `refused`
    // were rejected alone too and are dropped, the others are stored. `through` is the
    // enqueued count the list reached: every change made until then is settled. Told before
    // onSaved of the same list.
    std::function<void(const std::vector<Write> &refused, std::exception_ptr rejection,
                       std::uint64_t through)>
        onRefused;

    bool isDraining() const { return m_draining; }
    const Queue &queue() const { return m_queue; }
    // The writes the store is applying, in order; empty when none.
    const std::vector<Write> &inFlight() const { return m_inFlight; }

private:
    void scheduleDrain()
    {
        if (m_draining) {
            return;
        }
        if (m_queue.pending.empty()) {
            settleIfIdle(); // merged away to nothing: as good as stored
            return;
        }
        m_draining = true;
        // Started from the event loop, not here, so that writes made in the same turn of
        // the main thread are merged before the first of them reaches the store. The call
        // is dropped when the writer is gone by then.
        QMetaObject::invokeMethod(
            this, [this] { drainQueue(); }, Qt::QueuedConnection);
    }

    QCoro::Task<> drainQueue()
    {
        const QPointer<SerialStoreWriter> self(this);
        const auto store = m_store;
        while (!m_queue.pending.empty()) {
            QFuture<void> applying;
            if constexpr (appliesWholeQueues) {
                m_inFlight = std::move(m_queue.pending);
                m_queue.pending.clear();
                applying = store->applyAll(m_inFlight);
            } else {
                m_inFlight.clear();
                m_inFlight.push_back(std::move(m_queue.pending.front()));
                m_queue.pending.erase(m_queue.pending.begin());
                applying = store->apply(m_inFlight.front());
            }
            // Once this is stored, so is every write enqueued until now, unless some still
            // wait behind it.
            std::optional<std::uint64_t> covers;
            if (m_queue.pending.empty()) {
                covers = m_enqueued;
            }

            std::exception_ptr failure;
            try {
                co_await applying;
            } catch (...) {
                failure = unwrapWorkerFailure(std::current_exception());
            }
            if (!self) {
                co_return; // the writer went while the store worked
            }
            if constexpr (onRejected == RejectedWrite::retried) {
                if (failure && !m_inFlight.empty() && isLasting && isLasting(failure)) {
                    // The writes one at a time, so that the one the store will never take
                    // holds back none of the others. A rejection that may pass later
                    // leaves the rest to the retry below.
                    std::vector<Write> singles;
                    for (auto &write : m_inFlight) {
                        for (auto &single : separated(std::move(write))) {
                            singles.push_back(std::move(single));
                        }
                    }
                    m_inFlight = std::move(singles);
                    std::vector<Write> refused;
                    std::exception_ptr refusal = failure;
                    failure = nullptr;
                    while (!m_inFlight.empty()) {
                        auto trying = applyAlone(*store, m_inFlight.front());
                        std::exception_ptr alone;
                        try {
                            co_await trying;
                        } catch (...) {
                            alone = unwrapWorkerFailure(std::current_exception());
                        }
                        if (!self) {
                            co_return;
                        }
                        if (m_reclaimed) {
                            break; // the quit flush answers for the rest now
                        }
                        if (alone && !isLasting(alone)) {
                            failure = alone;
                            break;
                        }
                        if (alone) {
                            refusal = alone;
                            refused.push_back(std::move(m_inFlight.front()));
                        }
                        m_inFlight.erase(m_inFlight.begin());
                    }
                    if (!refused.empty()) {
                        if (onRefused) {
                            onRefused(refused, refusal, covers.value_or(m_committed));
                        } else if (onError) {
                            onError(refusal);
                        }
                        if (!self) {
                            co_return;
                        }
                    }
                }
                if (failure && !m_inFlight.empty()) {
                    // Dropped, they would undo themselves at the next start (none of them
                    // was applied). Later writes wait behind them, since applying them
                    // first could reorder a deletion and a save.
                    Queue retried;
                    for (auto &write : m_inFlight) {
                        retried.append(std::move(write));
                    }
                    for (auto &write : m_queue.pending) {
                        retried.append(std::move(write));
                    }
                    m_queue = std::move(retried);
                    m_inFlight.clear();
                    m_draining = false;
                    m_failing = true;
                    if (onError) {
                        onError(failure);
                    }
                    co_return;
                }
            }
            // Dropped, or already reclaimed for the quit flush.
            if (failure) {
                m_failing = true;
                if (onError) {
                    onError(failure);
                }
                m_inFlight.clear();
                continue;
            }
            const std::size_t applied = m_inFlight.size();
            m_inFlight.clear();
            if (applied >= largeList) {
                // A list this long (an imported library) held its texts in many small blocks,
                // which the heaps keep once freed: they go back to the system.
                malloc_trim(0);
            }
            if (m_reclaimed) {
                continue; // the quit flush answers for these writes now
            }
            if (covers) {
                m_committed = std::max(m_committed, *covers);
            }
            const bool recovered = std::exchange(m_failing, false);
            if (onSaved) {
                onSaved(recovered);
                if (!self) {
                    co_return;
                }
            }
        }
        // Cleared in the same turn that found the queue empty, so the next enqueue always
        // starts a new drain.
        m_draining = false;
        settleIfIdle();
    }

    static std::vector<Write> separated(Write write)
    {
        if constexpr (requires { Queue::separated(std::move(write)); }) {
            return Queue::separated(std::move(write));
        } else {
            std::vector<Write> writes;
            writes.push_back(std::move(write));
            return writes;
        }
    }

    static QFuture<void> applyAlone(Store &store, const Write &write)
    {
        if constexpr (appliesWholeQueues) {
            return store.applyAll(std::vector<Write>{write});
        } else {
            return store.apply(write);
        }
    }

    // With nothing waiting and nothing under way, every write enqueued is in the store, or
    // was merged away to nothing.
    void settleIfIdle()
    {
        if (m_queue.pending.empty() && m_inFlight.empty() && !m_draining && !m_reclaimed &&
            !m_failing) {
            m_committed = m_enqueued;
        }
    }

    static constexpr std::size_t largeList = 1000;

    std::shared_ptr<Store> m_store;
    Queue m_queue;
    bool m_draining = false;
    std::vector<Write> m_inFlight;
    std::uint64_t m_enqueued = 0;
    std::uint64_t m_committed = 0;
    // A write failed and nothing has been stored since.
    bool m_failing = false;
    // The waiting writes went to the quit flush.
    bool m_reclaimed = false;
};

} // namespace morvane
