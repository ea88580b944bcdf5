#include "app/claude/store/ClaudeStoreWriter.hpp"

#include <QMetaObject>
#include <QPointer>
#include <qcoro/qcorofuture.h>

#include "app/shared/Actor.hpp"

namespace morvane {

ClaudeStoreWriter::ClaudeStoreWriter(std::shared_ptr<ClaudeSessionStore> store, QObject *parent)
    : QObject(parent), m_store(std::move(store))
{
}

void ClaudeStoreWriter::enqueue(ClaudeStoreWrite write)
{
    m_queue.append(std::move(write));
    if (m_queue.pending.empty() || m_draining) {
        return;
    }
    m_draining = true;
    // Started from the event loop, not here, so that the writes of one batch are merged
    // before the first of them reaches the store. The call is dropped when the writer is
    // gone by then.
    QMetaObject::invokeMethod(
        this, [this] { drainQueue(); }, Qt::QueuedConnection);
}

std::vector<ClaudeStoreWrite> ClaudeStoreWriter::reclaimUnfinishedWrites()
{
    std::vector<ClaudeStoreWrite> writes;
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

QCoro::Task<> ClaudeStoreWriter::drainQueue()
{
    const QPointer<ClaudeStoreWriter> self(this);
    const auto store = m_store;
    while (!m_queue.pending.empty()) {
        m_inFlight = std::move(m_queue.pending.front());
        m_queue.pending.erase(m_queue.pending.begin());

        std::exception_ptr failure;
        // A named future: GCC 12 mishandles non-trivial temporaries inside co_await.
        auto performing = store->apply(*m_inFlight);
        try {
            co_await performing;
        } catch (...) {
            failure = unwrapWorkerFailure(std::current_exception());
        }
        if (!self) {
            co_return; // the writer went while the store worked
        }
        if (failure && onError) {
            onError(failure);
        }
        m_inFlight.reset();
    }
    // Cleared in the same turn that found the queue empty, so the next enqueue always
    // starts a new drain.
    m_draining = false;
}

} // namespace morvane
