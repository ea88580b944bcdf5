/*
 * Opens the SQLite store on the calling thread, so a failure is thrown straight to the caller,
 * then hands it to its worker.
 */
#include "app/persistence/PersistentClipboardStore.hpp"

namespace morvane {

std::shared_ptr<PersistentClipboardStore>
PersistentClipboardStore::open(const std::filesystem::path &supportFolder)
{
    // An empty folder has to stay an empty path; joined with the file name it would point into the
    // working directory.
    const auto path = supportFolder.empty() ? std::filesystem::path()
                                            : supportFolder / SqliteClipboardStore::fileName;
    return std::make_shared<PersistentClipboardStore>(std::make_unique<SqliteClipboardStore>(path));
}

} // namespace morvane
