#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QObject>
#include <qcoro/qcorotask.h>

#include "app/claude/store/ClaudeSessionStore.hpp"
#include "core/claude/store/ClaudeStoreWrite.hpp"

namespace morvane {

// Applies the session monitor's writes in the background: the coordinator hands over
// every change and never waits; the writer merges it into its queue and performs the
// queue on the store one write at a time, in order. A write the store rejects is
// reported through onError and dropped, not retried.
class ClaudeStoreWriter : public QObject {
    Q_OBJECT

public:
    explicit ClaudeStoreWriter(std::shared_ptr<ClaudeSessionStore> store,
                               QObject *parent = nullptr);

    // Merges the write into the queue and, when something waits and no drain runs,
    // schedules one on the main thread's event loop. Returns at once.
    void enqueue(ClaudeStoreWrite write);

    // Told, on the main thread, of every write the store rejected, with the store's own
    // exception (Failure<ClaudeSessionStoreError> for the session store).
    std::function<void(std::exception_ptr)> onError;

    // Takes back, for a flush at quit, the write under way and every waiting one, in
    // order; the running drain then ends without going on.
    std::vector<ClaudeStoreWrite> reclaimUnfinishedWrites();

    bool isDraining() const { return m_draining; }
    const ClaudeWriteQueue &queue() const { return m_queue; }
    const std::optional<ClaudeStoreWrite> &inFlight() const { return m_inFlight; }

private:
    QCoro::Task<> drainQueue();

    std::shared_ptr<ClaudeSessionStore> m_store;
    ClaudeWriteQueue m_queue;
    bool m_draining = false;
    std::optional<ClaudeStoreWrite> m_inFlight;
};

} // namespace morvane
