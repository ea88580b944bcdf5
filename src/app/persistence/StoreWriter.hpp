#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QObject>
#include <qcoro/qcorotask.h>

#include "app/persistence/ClipboardStore.hpp"
#include "core/persistence/StoreWrite.hpp"

namespace morvane {

// Stands between the library on the main thread and the store on its own thread: the
// library hands over every change and never waits; the writer merges it into its queue
// and applies the queue to the store one write at a time, in order. A write the store
// rejects is reported through onError and stays first in the queue: the drain stops,
// and the next change (or the quit flush) tries it again, merged with what followed.
class StoreWriter : public QObject {
    Q_OBJECT

public:
    explicit StoreWriter(std::shared_ptr<ClipboardStore> store, QObject *parent = nullptr);

    // Merges the write into the queue and, when something waits and no drain runs,
    // schedules one on the main thread's event loop (which starts with any write the
    // store rejected before). Returns at once.
    void enqueue(StoreWrite write);

    // The write being applied, if any, followed by every queued write; leaves the
    // writer with nothing queued and nothing in flight. A running drain is left alone.
    std::vector<StoreWrite> reclaimUnfinishedWrites();

    // Told, on the main thread, of every write the store rejected.
    std::function<void(std::exception_ptr)> onError;

    bool isDraining() const { return m_draining; }
    const WriteQueue &queue() const { return m_queue; }
    const std::optional<StoreWrite> &inFlight() const { return m_inFlight; }

private:
    QCoro::Task<> drainQueue();

    std::shared_ptr<ClipboardStore> m_store;
    WriteQueue m_queue;
    bool m_draining = false;
    std::optional<StoreWrite> m_inFlight;
};

} // namespace morvane
