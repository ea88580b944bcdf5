#include "store/persistence/SqliteClipboardStore.hpp"

#include <limits>
#include <string>
#include <unordered_set>
#include <utility>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include "core/persistence/StoredClip.hpp"
#include "core/shared/Error.hpp"
#include "store/shared/SqliteDatabase.hpp"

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

template <typename Body> auto failingAs(const char *operation, Body &&body)
{
    try {
        return body();
    } catch (const Failure<ClipboardStoreError> &) {
        throw;
    } catch (const std::exception &error) {
        throw Failure(ClipboardStoreError::operationFailed(operation, error.what()));
    }
}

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

const char *const clipColumns =
    "identifier, rawText, normalizedText, formatRawValue, formatWasOverridden, "
    "sourceApplicationName, sourceBundleIdentifier, createdAt, updatedAt, contentHash, "
    "isFavorite, collectionID, isSensitive, expiresAt, title, preview, searchText";

} // namespace

SqliteClipboardStore::SqliteClipboardStore(const std::filesystem::path &path)
{
    try {
        m_database = std::make_unique<SqliteDatabase>(path);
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
        // The defaults are the values of a record that was never filled.
        db.exec("CREATE TABLE IF NOT EXISTS clips ("
                " identifier TEXT NOT NULL PRIMARY KEY,"
                " rawText TEXT NOT NULL DEFAULT '',"
                " normalizedText TEXT NOT NULL DEFAULT '',"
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
                " searchText TEXT NOT NULL DEFAULT '')");
        db.exec("CREATE INDEX IF NOT EXISTS clips_createdAt ON clips (createdAt)");
        db.exec("CREATE INDEX IF NOT EXISTS clips_contentHash ON clips (contentHash)");
        db.exec("CREATE TABLE IF NOT EXISTS collections ("
                " identifier TEXT NOT NULL,"
                " name TEXT NOT NULL DEFAULT '',"
                " symbolName TEXT NOT NULL DEFAULT 'folder',"
                " ruleData BLOB NOT NULL DEFAULT x'',"
                " sortIndex INTEGER NOT NULL DEFAULT 0)");
        db.exec("PRAGMA user_version=" + std::to_string(schemaVersion));
    });
}
namespace {

ClipSummary clipFromRow(SQLite::Statement &query)
{
    StoredClip stored;
    stored.identifier = uuidFromColumn(query.getColumn(0));
    stored.rawText = query.getColumn(1).getString();
    stored.normalizedText = query.getColumn(2).getString();
    stored.formatRawValue = query.getColumn(3).getString();
    stored.formatWasOverridden = query.getColumn(4).getInt() != 0;
    if (!query.isColumnNull(5))
        stored.sourceApplicationName = query.getColumn(5).getString();
    if (!query.isColumnNull(6))
        stored.sourceBundleIdentifier = query.getColumn(6).getString();
    stored.createdAt = dateFromColumn(query.getColumn(7).getInt64());
    stored.updatedAt = dateFromColumn(query.getColumn(8).getInt64());
    stored.contentHash = query.getColumn(9).getString();
    stored.isFavorite = query.getColumn(10).getInt() != 0;
    if (!query.isColumnNull(11))
        stored.collectionID = uuidFromColumn(query.getColumn(11));
    stored.isSensitive = query.getColumn(12).getInt() != 0;
    if (!query.isColumnNull(13))
        stored.expiresAt = dateFromColumn(query.getColumn(13).getInt64());
    stored.title = query.getColumn(14).getString();
    stored.preview = query.getColumn(15).getString();
    stored.searchText = query.getColumn(16).getString();
    return std::move(stored).summary();
}

} // namespace

ClipLoad SqliteClipboardStore::loadClips()
{
    return failingAs(ClipboardStoreOperation::loadClips, [&] {
        SQLite::Statement query(m_database->db(), std::string("SELECT ") + clipColumns +
                                                      " FROM clips ORDER BY createdAt DESC");
        ClipLoad load;
        while (query.executeStep()) {
            // One record this version cannot read costs that record, not the library.
            try {
                load.clips.push_back(clipFromRow(query));
            } catch (const UnreadableRecord &) {
                ++load.unreadableCount;
            }
        }
        return load;
    });
}

std::optional<ClipSummary> SqliteClipboardStore::loadClip(const Uuid &id)
{
    return failingAs(ClipboardStoreOperation::loadClip, [&]() -> std::optional<ClipSummary> {
        SQLite::Statement query(m_database->db(), std::string("SELECT ") + clipColumns +
                                                      " FROM clips WHERE identifier = ?");
        query.bind(1, id.toString());
        if (!query.executeStep()) {
            return std::nullopt;
        }
        try {
            return clipFromRow(query);
        } catch (const UnreadableRecord &) {
            return std::nullopt;
        }
    });
}

CollectionLoad SqliteClipboardStore::loadCollections()
{
    return failingAs(ClipboardStoreOperation::loadCollections, [&] {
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
    failingAs(ClipboardStoreOperation::upsert, [&] {
        const StoredClip stored(summary);
        const auto collectionText =
            stored.collectionID ? std::optional(stored.collectionID->toString()) : std::nullopt;
        m_database->transaction([&](SQLite::Database &db) {
            SQLite::Statement insert(
                db, std::string("INSERT INTO clips (") + clipColumns +
                        ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14,"
                        " ?15, ?16, ?17)"
                        " ON CONFLICT (identifier) DO UPDATE SET"
                        " rawText = ?2, normalizedText = ?3, formatRawValue = ?4,"
                        " formatWasOverridden = ?5, sourceApplicationName = ?6,"
                        " sourceBundleIdentifier = ?7, createdAt = ?8, updatedAt = ?9,"
                        " contentHash = ?10, isFavorite = ?11, collectionID = ?12,"
                        " isSensitive = ?13, expiresAt = ?14, title = ?15, preview = ?16,"
                        " searchText = ?17");
            insert.bind(1, stored.identifier.toString());
            insert.bindNoCopy(2, stored.rawText);
            insert.bindNoCopy(3, stored.normalizedText);
            insert.bindNoCopy(4, stored.formatRawValue);
            insert.bind(5, stored.formatWasOverridden ? 1 : 0);
            bindOptional(insert, 6, stored.sourceApplicationName);
            bindOptional(insert, 7, stored.sourceBundleIdentifier);
            insert.bind(8, toColumn(stored.createdAt));
            insert.bind(9, toColumn(stored.updatedAt));
            insert.bindNoCopy(10, stored.contentHash);
            insert.bind(11, stored.isFavorite ? 1 : 0);
            bindOptional(insert, 12, collectionText);
            insert.bind(13, stored.isSensitive ? 1 : 0);
            if (stored.expiresAt) {
                insert.bind(14, toColumn(*stored.expiresAt));
            } else {
                insert.bind(14);
            }
            insert.bindNoCopy(15, stored.title);
            insert.bindNoCopy(16, stored.preview);
            insert.bindNoCopy(17, stored.searchText);
            insert.exec();
        });
    });
}

void SqliteClipboardStore::deleteClips(const std::vector<Uuid> &ids)
{
    if (ids.empty()) {
        return;
    }
    failingAs(ClipboardStoreOperation::deleteClips, [&] {
        m_database->transaction([&](SQLite::Database &db) {
            SQLite::Statement remove(db, "DELETE FROM clips WHERE identifier = ?");
            for (const auto &id : ids) {
                remove.bind(1, id.toString());
                remove.exec();
                remove.reset();
            }
        });
        forgetRemovedText();
    });
}

void SqliteClipboardStore::deleteAllClips()
{
    failingAs(ClipboardStoreOperation::deleteAllClips, [&] {
        m_database->transaction([&](SQLite::Database &db) { db.exec("DELETE FROM clips"); });
        forgetRemovedText();
    });
}

void SqliteClipboardStore::replaceCollections(const std::vector<ClipCollection> &collections)
{
    failingAs(ClipboardStoreOperation::replaceCollections, [&] {
        m_database->transaction([&](SQLite::Database &db) {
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
                insert.bindNoCopy(4, stored.ruleData.data(),
                                  static_cast<int>(stored.ruleData.size()));
                insert.bind(5, stored.sortIndex);
                insert.exec();
                insert.reset();
            }
        });
    });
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
    if (const auto *upsertWrite = write.as<StoreWrite::Upsert>()) {
        upsert(upsertWrite->summary);
    } else if (const auto *deletion = write.as<StoreWrite::Delete>()) {
        deleteClips(deletion->ids);
    } else if (const auto *replace = write.as<StoreWrite::ReplaceCollections>()) {
        replaceCollections(replace->collections);
    } else {
        deleteAllClips();
    }
}

} // namespace morvane
