#pragma once

// A clip store whose answers the test gives: writes as ScriptedWrites records them, loads
// from the values the test fills.

#include <functional>
#include <memory>
#include <ostream>
#include <vector>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFuture>
#include <QPromise>
#include <QThread>

#include "app/persistence/ClipboardStore.hpp"
#include "app/support/ScriptedWrites.hpp"
#include "core/persistence/ClipboardStoreError.hpp"
#include "core/shared/Error.hpp"

namespace morvane {

// Readable failures: a write by its case and the clips it names.
inline void PrintTo(const StoreWrite &write, std::ostream *out)
{
    if (const auto *upsert = write.as<StoreWrite::Upsert>()) {
        *out << (upsert->detailsOnly ? "updateDetails(" : "upsert(")
             << upsert->summary.item.rawText.substr(0, 30) << ")";
    } else if (const auto *deletion = write.as<StoreWrite::Delete>()) {
        *out << "delete(" << deletion->ids.size() << " ids)";
    } else if (const auto *replace = write.as<StoreWrite::ReplaceCollections>()) {
        *out << "replaceCollections(" << replace->collections.size() << ")";
    } else {
        *out << "deleteAll";
    }
}

inline void PrintTo(const ClipSummary &summary, std::ostream *out)
{
    *out << "clip(" << summary.item.rawText.substr(0, 30) << ", " << summary.title << ")";
}

} // namespace morvane

namespace morvane::test {

class ScriptedStore : public ClipboardStore, public ScriptedWrites<StoreWrite> {
public:
    ScriptedStore()
        : ScriptedWrites([](const std::string &cause) {
              return std::make_exception_ptr(
                  Failure(ClipboardStoreError::operationFailed("save a clip", cause)));
          })
    {
    }

    ClipLoad clips;
    CollectionLoad collections;
    // How often one clip was read whole.
    int clipReads = 0;
    // When set, loading fails with this operation phrase.
    const char *loadFailure = nullptr;

    // The library is given its clips without their texts, as the stores give them.
    QFuture<ClipLoad> loadClips() override
    {
        return answer(ClipLoad::withoutTexts(clips.clips, clips.unreadableCount),
                      ClipboardStoreOperation::loadClips);
    }
    QFuture<ClipLoad> loadWholeClips() override
    {
        return answer(clips, ClipboardStoreOperation::loadClips);
    }
    QFuture<std::optional<ClipSummary>> loadClip(Uuid id) override
    {
        std::optional<ClipSummary> found;
        for (const auto &clip : clips.clips) {
            if (clip.item.id == id)
                found = clip;
        }
        ++clipReads;
        return answer(found, ClipboardStoreOperation::loadClip);
    }
    QFuture<CollectionLoad> loadCollections() override
    {
        return answer(collections, ClipboardStoreOperation::loadCollections);
    }
    QFuture<void> upsert(ClipSummary summary) override
    {
        return record(StoreWrite::upsert(std::move(summary)));
    }
    QFuture<void> updateDetails(ClipSummary summary) override
    {
        return record(StoreWrite::updateDetails(std::move(summary)));
    }
    QFuture<void> deleteClips(std::vector<Uuid> ids) override
    {
        return record(StoreWrite::deleteClips(std::move(ids)));
    }
    QFuture<void> deleteAllClips() override { return record(StoreWrite::deleteAll()); }
    QFuture<void> replaceCollections(std::vector<ClipCollection> list) override
    {
        return record(StoreWrite::replaceCollections(std::move(list)));
    }
    QFuture<void> applyAll(std::vector<StoreWrite> writes) override
    {
        return recordAll(std::move(writes));
    }

private:
    template <typename T> QFuture<T> answer(const T &value, const char *operation)
    {
        QPromise<T> promise;
        promise.start();
        if (loadFailure && std::string_view(loadFailure) == operation) {
            promise.setException(std::make_exception_ptr(
                Failure(ClipboardStoreError::operationFailed(operation, "the file is damaged"))));
        } else {
            promise.addResult(value);
        }
        promise.finish();
        return promise.future();
    }
};

// Waits, running the event loop, until the future has finished; then its result.
template <typename T> T awaitResult(QFuture<T> future)
{
    QDeadlineTimer deadline(5000);
    while (!future.isFinished()) {
        if (deadline.hasExpired()) {
            throw std::runtime_error("the store did not answer");
        }
        QCoreApplication::processEvents();
        QThread::usleep(50);
    }
    if constexpr (!std::is_void_v<T>) {
        return future.result();
    } else {
        future.waitForFinished();
    }
}

// Runs the posted events of the main thread until nothing is left to do.
inline void settleEvents()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
    }
}

} // namespace morvane::test
