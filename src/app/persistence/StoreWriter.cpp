#include "app/persistence/StoreWriter.hpp"

#include <QMetaObject>
#include <QPointer>
#include <qcoro/qcorofuture.h>

namespace morvane {

StoreWriter::StoreWriter(std::shared_ptr<ClipboardStore> store, QObject *parent)
    : QObject(parent), m_store(std::move(store))
{
}

void StoreWriter::enqueue(StoreWrite write)
{
    m_queue.append(std::move(write));
    if (m_queue.pending.empty() || m_draining) {
        return;
    }
    m_draining = true;
    // Started from the event loop, not here, so that writes made in the same turn of
    // the main thread are merged before the first of them reaches the store. The call
    // is dropped when the writer is gone by then.
    QMetaObject::invokeMethod(
        this, [this] { drainQueue(); }, Qt::QueuedConnection);
}

std::vector<StoreWrite> StoreWriter::reclaimUnfinishedWrites()
{
    std::vector<StoreWrite> writes;
    if (m_inFlight) {
        writes.push_back(std::move(*m_inFlight));
        m_inFlight.reset();
    }
    for (auto &write : m_queue.pending) {
        writes.push_back(std::move(write));
    }
    m_queue.pending.clear();
    return writes;
}

QCoro::Task<> StoreWriter::drainQueue()
{
    const QPointer<StoreWriter> self(this);
    const auto store = m_store;
    while (!m_queue.pending.empty()) {
        m_inFlight = std::move(m_queue.pending.front());
        m_queue.pending.erase(m_queue.pending.begin());

        std::exception_ptr failure;
        // A named future: GCC 12 mishandles non-trivial temporaries inside co_await.
        auto applying = store->apply(*m_inFlight);
        try {
            co_await applying;
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self) {
            co_return; // the writer went while the store worked
        }
        if (failure && m_inFlight) {
            // Kept first in the queue, merged with what came since, and tried again
            // with the next change: dropped, it would undo itself at the next start.
            // Later writes wait behind it, since applying them first could reorder a
            // deletion and a save.
            WriteQueue retried;
            retried.append(std::move(*m_inFlight));
            for (auto &write : m_queue.pending) {
                retried.append(std::move(write));
            }
            m_queue = std::move(retried);
            m_inFlight.reset();
            m_draining = false;
            if (onError) {
                onError(failure);
            }
            co_return;
        }
        if (failure && onError) {
            onError(failure); // a write already reclaimed for the quit flush
        }
        m_inFlight.reset();
    }
    // Cleared in the same turn that found the queue empty, so the next enqueue
    // always starts a new drain.
    m_draining = false;
}

} // namespace morvane
