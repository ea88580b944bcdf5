#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "core/clipboard/ClipCollection.hpp"
#include "core/clipboard/ClipboardItem.hpp"
#include "core/persistence/ClipboardStoreError.hpp"
#include "core/persistence/StoreWrite.hpp"
#include "core/persistence/StoredClip.hpp"
#include "core/persistence/StoredCollection.hpp"

namespace morvane {

class SqliteDatabase;

} // namespace morvane

namespace SQLite {
class Database;
}

namespace morvane {

// The clip library's persistent store: one SQLite file (`Morvane.store` in the support
// folder, with its -wal and -shm companions) holding a record per clip and per
// collection. A plain synchronous object, used from one worker thread (the store's
// actor). Each write, or each list of writes given to applyAll, runs in one transaction
// and is rolled back whole when any step fails. Every failure is thrown as
// Failure<ClipboardStoreError>.
class SqliteClipboardStore {
public:
    static constexpr int schemaVersion = 2;
    static constexpr const char *fileName = "Morvane.store";

    // Opens (creating when missing) the store at `path`; an empty path keeps it in
    // memory only. Throws Failure<ClipboardStoreError> (containerUnavailable).
    explicit SqliteClipboardStore(const std::filesystem::path &path);
    ~SqliteClipboardStore();
    SqliteClipboardStore(const SqliteClipboardStore &) = delete;
    SqliteClipboardStore &operator=(const SqliteClipboardStore &) = delete;

    // Every clip that can be read, latest createdAt first, without its texts, each one's
    // search text folded beside it, and the number of records that cannot (left in the
    // store as they are). A large library is read by several connections at once.
    ClipLoad loadClips();
    // The same with every clip's texts.
    ClipLoad loadWholeClips();
    // The whole stored clip with that id, texts included; absent when none is stored
    // or its record cannot be read.
    std::optional<ClipSummary> loadClip(const Uuid &id);
    // The collections whose rule can be read, ascending sortIndex, and the number of
    // records left out because their rule cannot be read.
    CollectionLoad loadCollections();
    // Inserts the clip or overwrites the record with its id.
    void upsert(const ClipSummary &summary);
    // Overwrites all but the raw, cleaned and search texts of the record with the clip's
    // id; nothing when none is stored.
    void updateDetails(const ClipSummary &summary);
    // Ids that are not stored are ignored; an empty list does nothing. The removed texts
    // are gone from the write-ahead log too when this returns.
    void deleteClips(const std::vector<Uuid> &ids);
    // Every clip goes, its text from the write-ahead log too; collections stay.
    void deleteAllClips();
    // Replaces the readable collections with the given list. Records whose rule this
    // version cannot read are kept as they are: they may come from a later version.
    void replaceCollections(const std::vector<ClipCollection> &collections);

    // Performs the operation that the write stands for.
    void apply(const StoreWrite &write);
    // Performs the writes in order in one transaction: all of them, or none when one
    // fails (the failure names that write's operation).
    void applyAll(const std::vector<StoreWrite> &writes);

private:
    void createSchema();
    // Moves a store of the first layout, the one connection to its file, to the current
    // layout by writing it anew beside it; false, with nothing done, when another
    // connection holds the file.
    bool rewriteInLineCountedLayout();
    static void moveToLineCountedLayout(SQLite::Database &db);
    static void write(SQLite::Database &db, const ClipSummary &summary, bool withTexts);
    void forgetRemovedText();

    std::unique_ptr<SqliteDatabase> m_database;
};

} // namespace morvane
