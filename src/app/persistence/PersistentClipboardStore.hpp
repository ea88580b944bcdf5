#pragma once

#include <filesystem>
#include <memory>

#include "app/persistence/ActorClipboardStore.hpp"
#include "store/persistence/SqliteClipboardStore.hpp"

namespace morvane {

// The persistent clip store: the SQLite store file, worked on by its own thread.
class PersistentClipboardStore final : public ActorClipboardStore<SqliteClipboardStore> {
public:
    // Opens the store file `Morvane.store` in the support folder (an empty folder keeps
    // the store in memory only). Throws Failure<ClipboardStoreError>
    // (containerUnavailable) when it cannot be opened.
    static std::shared_ptr<PersistentClipboardStore>
    open(const std::filesystem::path &supportFolder);

    explicit PersistentClipboardStore(std::unique_ptr<SqliteClipboardStore> store)
        : ActorClipboardStore(std::move(store))
    {
    }
};

} // namespace morvane
