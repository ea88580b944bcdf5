#pragma once

#include <filesystem>
#include <memory>

#include "app/claude/store/ActorClaudeSessionStore.hpp"
#include "store/claude/SqliteClaudeStore.hpp"

namespace morvane {

// The session store: the SQLite store, worked on by its own thread.
class PersistentClaudeStore final : public ActorClaudeSessionStore<SqliteClaudeStore> {
public:
    // Opens the store file `Morvane.sessions.store` in the support folder. Throws
    // Failure<ClaudeSessionStoreError> (containerUnavailable) when it cannot be opened.
    static std::shared_ptr<PersistentClaudeStore> open(const std::filesystem::path &supportFolder);
    // A store of the same kind held only in memory: nothing of it outlives the process.
    static std::shared_ptr<PersistentClaudeStore> inMemory();

    explicit PersistentClaudeStore(std::unique_ptr<SqliteClaudeStore> store)
        : ActorClaudeSessionStore(std::move(store))
    {
    }
};

} // namespace morvane
