#include "app/claude/store/PersistentClaudeStore.hpp"

#include "core/shared/Error.hpp"

namespace morvane {

std::shared_ptr<PersistentClaudeStore>
PersistentClaudeStore::open(const std::filesystem::path &supportFolder)
{
    // An empty folder would put the file wherever the process happens to run.
    if (supportFolder.empty()) {
        throw Failure(ClaudeSessionStoreError::containerUnavailable("no support folder is known"));
    }
    return std::make_shared<PersistentClaudeStore>(
        std::make_unique<SqliteClaudeStore>(supportFolder / SqliteClaudeStore::fileName));
}

std::shared_ptr<PersistentClaudeStore> PersistentClaudeStore::inMemory()
{
    return std::make_shared<PersistentClaudeStore>(
        std::make_unique<SqliteClaudeStore>(std::filesystem::path()));
}

} // namespace morvane
