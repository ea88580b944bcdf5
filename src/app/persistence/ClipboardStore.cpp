/*
 * Maps a StoreWrite to the matching store operation, and a store's exception to a message that can
 * be shown.
 */
#include "app/persistence/ClipboardStore.hpp"

#include <QException>

#include "core/persistence/ClipboardStoreError.hpp"
#include "core/shared/Error.hpp"

namespace morvane {

// Takes the write by value so that its contents can be moved on into the operation chosen.
QFuture<void> ClipboardStore::apply(StoreWrite write)
{
    if (auto *upsertWrite = write.as<StoreWrite::Upsert>()) {
        if (upsertWrite->detailsOnly) {
            return updateDetails(std::move(upsertWrite->summary));
        }
        return upsert(std::move(upsertWrite->summary));
    }
    if (auto *deletion = write.as<StoreWrite::Delete>()) {
        return deleteClips(std::move(deletion->ids));
    }
    if (auto *replace = write.as<StoreWrite::ReplaceCollections>()) {
        return replaceCollections(std::move(replace->collections));
    }
    // Whatever is none of the three kinds above clears every clip, so a new kind of write needs
    // its own branch before this line.
    return deleteAllClips();
}

// Rethrows the exception to sort it by type, so the pointer must not be null. The wrapper's
// handler comes before the general one because QUnhandledException is itself a std::exception and
// would otherwise be described by its own text.
std::string storeErrorDescription(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const QUnhandledException &wrapped) {
        // A worker thread's exception arrives wrapped; describe the original.
        if (wrapped.exception()) {
            return storeErrorDescription(wrapped.exception());
        }
        return "an unknown error occurred";
    } catch (const Failure<ClipboardStoreError> &failure) {
        return failure.error().description();
    } catch (const std::exception &other) {
        return other.what();
    } catch (...) {
        return "an unknown error occurred";
    }
}

} // namespace morvane
