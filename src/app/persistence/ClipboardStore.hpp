#pragma once

#include <exception>
#include <optional>
#include <string>
#include <vector>

#include <QFuture>

#include "core/clipboard/ClipCollection.hpp"
#include "core/clipboard/ClipboardItem.hpp"
#include "core/persistence/StoreWrite.hpp"
#include "core/persistence/StoredClip.hpp"
#include "core/persistence/StoredCollection.hpp"

namespace morvane {

// The clip store as the library sees it: every operation runs on the store's own
// thread and hands back a future, awaited on the main thread. A failed operation
// fails its future with the store's exception (Failure<ClipboardStoreError> for the
// persistent store).
class ClipboardStore {
public:
    virtual ~ClipboardStore() = default;

    // Every readable clip without its texts, latest createdAt first, with each one's search
    // text folded (ClipLoad::foldedSearchTexts), and how many stored ones could not be read.
    virtual QFuture<ClipLoad> loadClips() = 0;
    // The same with every clip's texts (for an export).
    virtual QFuture<ClipLoad> loadWholeClips() = 0;
    // One clip with its full texts, absent when the store holds no readable clip of that id.
    virtual QFuture<std::optional<ClipSummary>> loadClip(Uuid id) = 0;
    // The readable collections in their order, and how many stored ones could not be read.
    virtual QFuture<CollectionLoad> loadCollections() = 0;
    virtual QFuture<void> upsert(ClipSummary summary) = 0;
    // Changes all but the texts (raw, cleaned and search) of the stored clip with the
    // summary's id, if there is one.
    virtual QFuture<void> updateDetails(ClipSummary summary) = 0;
    virtual QFuture<void> deleteClips(std::vector<Uuid> ids) = 0;
    virtual QFuture<void> deleteAllClips() = 0;
    virtual QFuture<void> replaceCollections(std::vector<ClipCollection> collections) = 0;

    // Performs the writes in order as one whole: all of them, or none when one fails
    // (the failure is passed on unchanged).
    virtual QFuture<void> applyAll(std::vector<StoreWrite> writes) = 0;

    // Performs the operation the write stands for; its failure is passed on unchanged.
    QFuture<void> apply(StoreWrite write);
};

// The readable message of a store failure: a ClipboardStoreError's description, else
// the exception's own text.
std::string storeErrorDescription(std::exception_ptr error);

} // namespace morvane
