#include "store/persistence/SqliteClipboardStore.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <exception>
#include <limits>
#include <malloc.h>
#include <string>
#include <thread>
#include <unordered_set>
#include <utility>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

#include "core/persistence/StoredClip.hpp"
#include "core/search/SearchFolding.hpp"
#include "core/shared/Error.hpp"
#include "core/shared/FileDescriptor.hpp"
#include "store/shared/SqliteDatabase.hpp"
#include "store/shared/StoreFailure.hpp"

namespace morvane {

namespace {

// Instants are stored as whole nanoseconds since 1970, so that every value, the
// distant past included, comes back exactly.
std::int64_t toColumn(Date date)
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(date.time_since_epoch()).count();
}

Date dateFromColumn(std::int64_t nanoseconds)
{
    return Date(std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(nanoseconds)));
}

const std::string distantPastColumn = std::to_string(std::numeric_limits<std::int64_t>::min());

void bindOptional(SQLite::Statement &statement, int index, const std::optional<std::string> &value)
{
    if (value) {
        statement.bindNoCopy(index, *value);
    } else {
        statement.bind(index);
    }
}

// A column of one record holds what no record can have.
struct UnreadableRecord : std::runtime_error {
    using std::runtime_error::runtime_error;
};

Uuid uuidFromColumn(const SQLite::Column &column)
{
    const auto uuid = Uuid::parse(column.getString());
    if (!uuid) {
        throw UnreadableRecord("a stored identifier is not a UUID");
    }
    return *uuid;
}

// The columns in record order. The two full texts come last: SQLite reaches a column by
// walking the overflow pages of every column before it, and a load reads all but those two.
const char *const detailColumns =
    "identifier, formatRawValue, formatWasOverridden, sourceApplicationName, "
    "sourceBundleIdentifier, createdAt, updatedAt, contentHash, isFavorite, collectionID, "
    "isSensitive, expiresAt, title, preview, lineCount, searchText";
const char *const textColumns = "rawText, normalizedText";
constexpr int detailColumnCount = 16;

std::string clipColumns()
{
    return std::string(detailColumns) + ", " + textColumns;
}

// The clips table as each version since the first lays it out; the defaults are the
// values of a record that was never filled.
std::string clipsTable(const char *name)
{
    return std::string("CREATE TABLE ") + name +
           " ("
           " identifier TEXT NOT NULL PRIMARY KEY,"
           " formatRawValue TEXT NOT NULL DEFAULT 'plainText',"
           " formatWasOverridden INTEGER NOT NULL DEFAULT 0,"
           " sourceApplicationName TEXT,"
           " sourceBundleIdentifier TEXT,"
           " createdAt INTEGER NOT NULL DEFAULT " +
           distantPastColumn +
           ","
           " updatedAt INTEGER NOT NULL DEFAULT " +
           distantPastColumn +
           ","
           " contentHash TEXT NOT NULL DEFAULT '',"
           " isFavorite INTEGER NOT NULL DEFAULT 0,"
           " collectionID TEXT,"
           " isSensitive INTEGER NOT NULL DEFAULT 0,"
           " expiresAt INTEGER,"
           " title TEXT NOT NULL DEFAULT '',"
           " preview TEXT NOT NULL DEFAULT '',"
           " lineCount INTEGER NOT NULL DEFAULT 0,"
           " searchText TEXT NOT NULL DEFAULT '',"
           " rawText TEXT NOT NULL DEFAULT '',"
           " normalizedText TEXT NOT NULL DEFAULT '')";
}

std::string collectionsTable(const char *name)
{
    return std::string("CREATE TABLE ") + name +
           " ("
           " identifier TEXT NOT NULL,"
           " name TEXT NOT NULL DEFAULT '',"
           " symbolName TEXT NOT NULL DEFAULT 'folder',"
           " ruleData BLOB NOT NULL DEFAULT x'',"
           " sortIndex INTEGER NOT NULL DEFAULT 0)";
}

} // namespace

SqliteClipboardStore::SqliteClipboardStore(const std::filesystem::path &path)
{
    try {
        m_database = std::make_unique<SqliteDatabase>(path);
        if (m_database->userVersion() == 1 && !path.empty() && rewriteInLineCountedLayout()) {
            m_database = std::make_unique<SqliteDatabase>(path);
        }
        createSchema();
    } catch (const Failure<ClipboardStoreError> &) {
        throw;
    } catch (const std::exception &error) {
        throw Failure(ClipboardStoreError::containerUnavailable(error.what()));
    }
}

SqliteClipboardStore::~SqliteClipboardStore() = default;

void SqliteClipboardStore::createSchema()
{
    const int version = m_database->userVersion();
    if (version > schemaVersion) {
        throw Failure(ClipboardStoreError::containerUnavailable(
            "the library was written by a later version of Morvane"));
    }
    if (version == schemaVersion) {
        return;
    }
    m_database->transaction([&](SQLite::Database &db) {
        if (version == 1) {
            moveToLineCountedLayout(db);
        } else {
            db.exec(clipsTable("IF NOT EXISTS clips"));
        }
        db.exec("CREATE INDEX IF NOT EXISTS clips_createdAt ON clips (createdAt)");
        db.exec("CREATE INDEX IF NOT EXISTS clips_contentHash ON clips (contentHash)");
        db.exec(collectionsTable("IF NOT EXISTS collections"));
        db.exec("PRAGMA user_version=" + std::to_string(schemaVersion));
    });
}

namespace {

// lineCount(text): the lines of a stored text, as ClipboardItem counts them.
void countLines(sqlite3_context *context, int, sqlite3_value **values)
{
    const auto *bytes = static_cast<const char *>(sqlite3_value_blob(values[0]));
    const auto size = static_cast<std::size_t>(sqlite3_value_bytes(values[0]));
    const auto lines = ClipboardItem::lineCount(
        bytes == nullptr ? std::string_view() : std::string_view(bytes, size));
    sqlite3_result_int64(context, static_cast<sqlite3_int64>(lines));
}

// The first layout's records in the current one's column order (clipColumns()), each
// one's lines counted from its raw text.
std::string firstLayoutRecords(const std::string &table)
{
    return "SELECT identifier, formatRawValue, formatWasOverridden, sourceApplicationName,"
           " sourceBundleIdentifier, createdAt, updatedAt, contentHash, isFavorite,"
           " collectionID, isSensitive, expiresAt, title, preview, lineCount(rawText),"
           " searchText, rawText, normalizedText FROM " +
           table;
}

void addLineCounting(SQLite::Database &db)
{
    db.createFunction("lineCount", 1, true, nullptr, &countLines);
}

} // namespace

bool SqliteClipboardStore::rewriteInLineCountedLayout()
{
    // The first layout kept the two full texts second and third and had no line count:
    // every record, unreadable ones included, is written once into a new file in the
    // current layout, which then replaces the store. Copied within the store, the records
    // would pass through the write-ahead log and leave the file twice its size.
    const auto path = m_database->path();
    auto &db = m_database->db();
    const auto moving = std::filesystem::path(path.string() + ".moving");
    // A file left by a move that stopped half-way is no store.
    std::filesystem::remove(moving);
    // Leaving the write-ahead log succeeds only for the one connection to the file: a file
    // another connection holds is moved within itself instead.
    if (db.execAndGet("PRAGMA journal_mode=DELETE").getString() != "delete") {
        return false;
    }
    {
        const FileDescriptor fd(
            ::open(moving.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!fd) {
            throw std::runtime_error("cannot create " + moving.string());
        }
    }
    try {
        addLineCounting(db);
        SQLite::Statement attach(db, "ATTACH DATABASE ? AS moving");
        attach.bind(1, moving.string());
        attach.exec();
        // The new file is not the store until it replaces it: a move that stops leaves
        // the store as it was, so the new file needs no journal of its own.
        db.exec("PRAGMA moving.journal_mode=OFF");
        db.exec("PRAGMA moving.synchronous=OFF");
        m_database->transaction([&](SQLite::Database &each) {
            each.exec(clipsTable("moving.clips"));
            each.exec("INSERT INTO moving.clips (" + clipColumns() + ") " +
                      firstLayoutRecords("main.clips"));
            each.exec("CREATE INDEX moving.clips_createdAt ON clips (createdAt)");
            each.exec("CREATE INDEX moving.clips_contentHash ON clips (contentHash)");
            each.exec(collectionsTable("moving.collections"));
            each.exec("INSERT INTO moving.collections (identifier, name, symbolName, ruleData,"
                      " sortIndex) SELECT identifier, name, symbolName, ruleData, sortIndex"
                      " FROM main.collections");
            each.exec("PRAGMA moving.user_version=" + std::to_string(schemaVersion));
        });
        db.exec("DETACH DATABASE moving");
    } catch (...) {
        std::filesystem::remove(moving);
        throw;
    }
    m_database.reset();
    {
        // On the disk before it takes the store's name.
        const FileDescriptor fd(::open(moving.c_str(), O_RDONLY | O_CLOEXEC));
        if (!fd || ::fsync(fd.get()) != 0) {
            std::filesystem::remove(moving);
            throw std::runtime_error("cannot write " + moving.string());
        }
    }
    std::filesystem::rename(moving, path);
    const FileDescriptor folder(::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder) {
        ::fsync(folder.get());
    }
    return true;
}

void SqliteClipboardStore::moveToLineCountedLayout(SQLite::Database &db)
{
    // The same move within the store, for a file another connection holds.
    addLineCounting(db);
    db.exec("ALTER TABLE clips RENAME TO clips_earlier");
    db.exec(clipsTable("clips"));
    db.exec("INSERT INTO clips (" + clipColumns() + ") " + firstLayoutRecords("clips_earlier"));
    db.exec("DROP TABLE clips_earlier");
}

namespace {

// Sets every field of `stored` but the three texts from the detail columns of the
// query's row (the search text comes last of those). Every field is assigned, so that one
// record can serve row after row.
void readDetails(SQLite::Statement &query, StoredClip &stored)
{
    stored.identifier = uuidFromColumn(query.getColumn(0));
    stored.formatRawValue = query.getColumn(1).getString();
    stored.formatWasOverridden = query.getColumn(2).getInt() != 0;
    stored.sourceApplicationName =
        query.isColumnNull(3) ? std::nullopt : std::optional(query.getColumn(3).getString());
    stored.sourceBundleIdentifier =
        query.isColumnNull(4) ? std::nullopt : std::optional(query.getColumn(4).getString());
    stored.createdAt = dateFromColumn(query.getColumn(5).getInt64());
    stored.updatedAt = dateFromColumn(query.getColumn(6).getInt64());
    stored.contentHash = query.getColumn(7).getString();
    stored.isFavorite = query.getColumn(8).getInt() != 0;
    stored.collectionID =
        query.isColumnNull(9) ? std::nullopt : std::optional(uuidFromColumn(query.getColumn(9)));
    stored.isSensitive = query.getColumn(10).getInt() != 0;
    stored.expiresAt = query.isColumnNull(11)
                           ? std::nullopt
                           : std::optional(dateFromColumn(query.getColumn(11).getInt64()));
    stored.title = query.getColumn(12).getString();
    stored.preview = query.getColumn(13).getString();
    stored.lineCount = query.getColumn(14).getInt64();
}

// The clip of the query's row with all its texts: the detail columns, then the two texts.
ClipSummary wholeClipFromRow(SQLite::Statement &query)
{
    StoredClip stored;
    readDetails(query, stored);
    stored.searchText = query.getColumn(15).getString();
    stored.rawText = query.getColumn(detailColumnCount).getString();
    stored.normalizedText = query.getColumn(detailColumnCount + 1).getString();
    return std::move(stored).summary();
}

ClipLoad loadWhole(SQLite::Database &db)
{
    SQLite::Statement query(db, "SELECT " + clipColumns() + " FROM clips ORDER BY createdAt DESC");
    ClipLoad load;
    while (query.executeStep()) {
        // One record this version cannot read costs that record, not the library.
        try {
            load.clips.push_back(wholeClipFromRow(query));
        } catch (const UnreadableRecord &) {
            ++load.unreadableCount;
        }
    }
    return load;
}

// A load without the texts, row by row in the library's order, as several readers share it.
class LeanLoad {
public:
    explicit LeanLoad(SQLite::Database &db)
    {
        SQLite::Statement order(db, "SELECT rowid FROM clips ORDER BY createdAt DESC, rowid DESC");
        while (order.executeStep()) {
            m_rowids.push_back(order.getColumn(0).getInt64());
        }
        m_clips.resize(m_rowids.size());
        m_folded.resize(m_rowids.size());
        m_states.assign(m_rowids.size(), State::missing);
    }

    std::size_t size() const { return m_rowids.size(); }

    // Reads rows [begin, end) of the order through `db`; only this reader touches them.
    void read(SQLite::Database &db, std::size_t begin, std::size_t end)
    {
        SQLite::Statement query(db, std::string("SELECT ") + detailColumns +
                                        " FROM clips WHERE rowid = ?");
        // One record for every row: a fresh one would draw an identifier each time.
        StoredClip stored;
        for (auto row = begin; row < end; ++row) {
            query.bind(1, m_rowids[row]);
            if (query.executeStep()) {
                // One record this version cannot read costs that record, not the library.
                try {
                    readDetails(query, stored);
                    const auto searched = query.getColumn(15);
                    const char *text = searched.getText();
                    m_folded[row] = SearchFolding::fold(
                        std::string_view(text, static_cast<std::size_t>(searched.getBytes())));
                    m_clips[row] = std::move(stored).summary();
                    m_states[row] = State::read;
                } catch (const UnreadableRecord &) {
                    m_states[row] = State::unreadable;
                }
            }
            query.reset();
        }
    }

    // The rows read, in order, and how many could not be.
    ClipLoad result() &&
    {
        ClipLoad load;
        std::size_t kept = 0;
        for (std::size_t row = 0; row < m_rowids.size(); ++row) {
            if (m_states[row] == State::unreadable) {
                ++load.unreadableCount;
            }
            if (m_states[row] != State::read) {
                continue;
            }
            if (kept != row) {
                m_clips[kept] = std::move(m_clips[row]);
                m_folded[kept] = std::move(m_folded[row]);
            }
            ++kept;
        }
        m_clips.resize(kept);
        m_folded.resize(kept);
        load.clips = std::move(m_clips);
        load.foldedSearchTexts = std::move(m_folded);
        return load;
    }

private:
    // A row gone since the order was read (another process deleted it) is left out.
    enum class State : std::uint8_t { missing, read, unreadable };

    std::vector<std::int64_t> m_rowids;
    std::vector<ClipSummary> m_clips;
    std::vector<std::string> m_folded;
    std::vector<State> m_states;
};

ClipLoad loadLean(SqliteDatabase &database)
{
    // A large library is loaded and indexed through big buffers that are freed again.
    // Left to itself the allocator raises its threshold for mapping a block of its own
    // on each such free, so the later buffers land in the heaps, whose freed pieces stay
    // resident: about 25 MB more at the peak for 100,000 clips. A fixed threshold keeps
    // every large buffer mapped apart and given back whole when freed.
    static const bool fixedThreshold = mallopt(M_MMAP_THRESHOLD, 128 * 1024) == 1;
    (void)fixedThreshold;
    LeanLoad load(database.db());
    // Reading the search texts and folding them is most of a large library's start: parts
    // of it go to readers of their own on the same file. A store kept in memory has no
    // file another connection could open.
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t readers =
        database.path().empty()
            ? 1
            : std::clamp<std::size_t>(load.size() / 2048, 1, std::min<std::size_t>(cores, 8));
    const auto bound = [&](std::size_t part) { return load.size() * part / readers; };
    std::vector<std::exception_ptr> failures(readers);
    std::vector<std::thread> threads;
    for (std::size_t part = 1; part < readers; ++part) {
        threads.emplace_back([&, part] {
            try {
                const auto reader = database.openReader();
                // Each row is read once: a small page cache holds the tree's inner pages,
                // and the pages it would otherwise fill, freed among the clips read on
                // the same heap, stay resident as holes (12 MB for 100,000 clips).
                reader->exec("PRAGMA cache_size=-256");
                load.read(*reader, bound(part), bound(part + 1));
            } catch (...) {
                failures[part] = std::current_exception();
            }
        });
    }
    try {
        load.read(database.db(), 0, bound(1));
    } catch (...) {
        failures[0] = std::current_exception();
    }
    for (auto &thread : threads) {
        thread.join();
    }
    for (const auto &failure : failures) {
        if (failure) {
            std::rethrow_exception(failure);
        }
    }
    threads.clear();
    // What the readers' connections held is freed on their threads' heaps, which keep it.
    if (readers > 1) {
        malloc_trim(0);
    }
    return std::move(load).result();
}

} // namespace

ClipLoad SqliteClipboardStore::loadClips()
{
    return failingAs<ClipboardStoreError>(ClipboardStoreOperation::loadClips,
                                          [&] { return loadLean(*m_database); });
}

ClipLoad SqliteClipboardStore::loadWholeClips()
{
    return failingAs<ClipboardStoreError>(ClipboardStoreOperation::loadClips,
                                          [&] { return loadWhole(m_database->db()); });
}

std::optional<ClipSummary> SqliteClipboardStore::loadClip(const Uuid &id)
{
    return failingAs<ClipboardStoreError>(
        ClipboardStoreOperation::loadClip, [&]() -> std::optional<ClipSummary> {
            SQLite::Statement query(m_database->db(),
                                    "SELECT " + clipColumns() + " FROM clips WHERE identifier = ?");
            query.bind(1, id.toString());
            if (!query.executeStep()) {
                return std::nullopt;
            }
            try {
                return wholeClipFromRow(query);
            } catch (const UnreadableRecord &) {
                return std::nullopt;
            }
        });
}

CollectionLoad SqliteClipboardStore::loadCollections()
{
    return failingAs<ClipboardStoreError>(ClipboardStoreOperation::loadCollections, [&] {
        SQLite::Statement query(m_database->db(),
                                "SELECT identifier, name, symbolName, ruleData, sortIndex"
                                " FROM collections ORDER BY sortIndex, rowid");
        CollectionLoad load;
        while (query.executeStep()) {
            StoredCollection stored;
            stored.identifier = uuidFromColumn(query.getColumn(0));
            stored.name = query.getColumn(1).getString();
            stored.symbolName = query.getColumn(2).getString();
            stored.ruleData = query.getColumn(3).getString();
            stored.sortIndex = query.getColumn(4).getInt64();
            if (auto collection = stored.collection()) {
                load.collections.push_back(std::move(*collection));
            } else {
                ++load.unreadableCount;
            }
        }
        return load;
    });
}

void SqliteClipboardStore::upsert(const ClipSummary &summary)
{
    applyAll({StoreWrite::upsert(summary)});
}

void SqliteClipboardStore::updateDetails(const ClipSummary &summary)
{
    applyAll({StoreWrite::updateDetails(summary)});
}

void SqliteClipboardStore::write(SQLite::Database &db, const ClipSummary &summary, bool withTexts)
{
    const StoredClip stored(summary);
    const auto collectionText =
        stored.collectionID ? std::optional(stored.collectionID->toString()) : std::nullopt;
    static const std::string detailsSet =
        " formatRawValue = ?2, formatWasOverridden = ?3, sourceApplicationName = ?4,"
        " sourceBundleIdentifier = ?5, createdAt = ?6, updatedAt = ?7, contentHash = ?8,"
        " isFavorite = ?9, collectionID = ?10, isSensitive = ?11, expiresAt = ?12, title = ?13,"
        " preview = ?14, lineCount = ?15";
    // Details alone change a stored record and never make one: a record without its texts
    // would be a clip with no text.
    SQLite::Statement statement(
        db, withTexts ? "INSERT INTO clips (" + clipColumns() +
                            ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14,"
                            " ?15, ?16, ?17, ?18)"
                            " ON CONFLICT (identifier) DO UPDATE SET" +
                            detailsSet + ", searchText = ?16, rawText = ?17, normalizedText = ?18"
                      : "UPDATE clips SET" + detailsSet + " WHERE identifier = ?1");
    statement.bind(1, stored.identifier.toString());
    statement.bindNoCopy(2, stored.formatRawValue);
    statement.bind(3, stored.formatWasOverridden ? 1 : 0);
    bindOptional(statement, 4, stored.sourceApplicationName);
    bindOptional(statement, 5, stored.sourceBundleIdentifier);
    statement.bind(6, toColumn(stored.createdAt));
    statement.bind(7, toColumn(stored.updatedAt));
    statement.bindNoCopy(8, stored.contentHash);
    statement.bind(9, stored.isFavorite ? 1 : 0);
    bindOptional(statement, 10, collectionText);
    statement.bind(11, stored.isSensitive ? 1 : 0);
    if (stored.expiresAt) {
        statement.bind(12, toColumn(*stored.expiresAt));
    } else {
        statement.bind(12);
    }
    statement.bindNoCopy(13, stored.title);
    statement.bindNoCopy(14, stored.preview);
    statement.bind(15, stored.lineCount);
    if (withTexts) {
        statement.bindNoCopy(16, stored.searchText);
        statement.bindNoCopy(17, stored.rawText);
        statement.bindNoCopy(18, stored.normalizedText);
    }
    statement.exec();
}

void SqliteClipboardStore::deleteClips(const std::vector<Uuid> &ids)
{
    applyAll({StoreWrite::deleteClips(ids)});
}

void SqliteClipboardStore::deleteAllClips()
{
    applyAll({StoreWrite::deleteAll()});
}

void SqliteClipboardStore::replaceCollections(const std::vector<ClipCollection> &collections)
{
    applyAll({StoreWrite::replaceCollections(collections)});
}

namespace {

const char *operationOf(const StoreWrite &write)
{
    if (write.is<StoreWrite::Upsert>()) {
        return ClipboardStoreOperation::upsert;
    }
    if (write.is<StoreWrite::Delete>()) {
        return ClipboardStoreOperation::deleteClips;
    }
    if (write.is<StoreWrite::ReplaceCollections>()) {
        return ClipboardStoreOperation::replaceCollections;
    }
    return ClipboardStoreOperation::deleteAllClips;
}

void removeClips(SQLite::Database &db, const std::vector<Uuid> &ids)
{
    SQLite::Statement remove(db, "DELETE FROM clips WHERE identifier = ?");
    for (const auto &id : ids) {
        remove.bind(1, id.toString());
        remove.exec();
        remove.reset();
    }
}

void putCollections(SQLite::Database &db, const std::vector<ClipCollection> &collections)
{
    std::vector<std::int64_t> readable;
    SQLite::Statement query(db, "SELECT rowid, ruleData FROM collections");
    while (query.executeStep()) {
        StoredCollection stored;
        stored.ruleData = query.getColumn(1).getString();
        if (stored.collection()) {
            readable.push_back(query.getColumn(0).getInt64());
        }
    }
    SQLite::Statement remove(db, "DELETE FROM collections WHERE rowid = ?");
    for (const auto rowid : readable) {
        remove.bind(1, rowid);
        remove.exec();
        remove.reset();
    }
    SQLite::Statement insert(db, "INSERT INTO collections"
                                 " (identifier, name, symbolName, ruleData, sortIndex)"
                                 " VALUES (?, ?, ?, ?, ?)");
    for (const auto &collection : collections) {
        const StoredCollection stored(collection);
        insert.bind(1, stored.identifier.toString());
        insert.bindNoCopy(2, stored.name);
        insert.bindNoCopy(3, stored.symbolName);
        insert.bindNoCopy(4, stored.ruleData.data(), static_cast<int>(stored.ruleData.size()));
        insert.bind(5, stored.sortIndex);
        insert.exec();
        insert.reset();
    }
}

} // namespace

void SqliteClipboardStore::applyAll(const std::vector<StoreWrite> &writes)
{
    if (writes.empty()) {
        return;
    }
    bool removes = false;
    // A failure names the operation of the write that failed; one of the commit, the
    // first write's.
    failingAs<ClipboardStoreError>(operationOf(writes.front()), [&] {
        m_database->transaction([&](SQLite::Database &db) {
            for (const auto &write : writes) {
                failingAs<ClipboardStoreError>(operationOf(write), [&] {
                    if (const auto *upsertWrite = write.as<StoreWrite::Upsert>()) {
                        SqliteClipboardStore::write(db, upsertWrite->summary,
                                                    !upsertWrite->detailsOnly);
                    } else if (const auto *deletion = write.as<StoreWrite::Delete>()) {
                        removeClips(db, deletion->ids);
                        removes = removes || !deletion->ids.empty();
                    } else if (const auto *replace = write.as<StoreWrite::ReplaceCollections>()) {
                        putCollections(db, replace->collections);
                    } else {
                        db.exec("DELETE FROM clips");
                        removes = true;
                    }
                });
            }
        });
    });
    if (removes) {
        failingAs<ClipboardStoreError>(ClipboardStoreOperation::deleteClips,
                                       [&] { forgetRemovedText(); });
    }
}

void SqliteClipboardStore::forgetRemovedText()
{
    // secure_delete zeroes the freed pages, but the write-ahead log still holds the
    // earlier images of those pages until a checkpoint: copy the log back and empty it,
    // so that a deleted or expired clip's text is gone from the disk as well.
    m_database->db().exec("PRAGMA wal_checkpoint(TRUNCATE)");
}

void SqliteClipboardStore::apply(const StoreWrite &write)
{
    applyAll({write});
}

} // namespace morvane
