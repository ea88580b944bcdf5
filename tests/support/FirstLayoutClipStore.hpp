/*
 * Builds an SQLite file step by step: the tables and indexes, the version stamp, then one row for
 * each clip given, through a single prepared statement that is bound, run and reset in turn. The
 * row added last leaves its other columns to the table's defaults, so those defaults are part of
 * the test data too. The path must not already hold a file made here: the tables would be kept,
 * and that last row's fixed identifier would break the primary key.
 */
#pragma once

// A clip store file in the layout of the store's first version, written with that
// version's statements, for the tests of moving a library to the current layout.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include "core/clipboard/ClipboardItem.hpp"

namespace morvane::test {

// A library file as the first layout wrote it: the statements of that version, the two
// texts second and third, no line counts.
inline void writeFirstLayoutClipStore(const std::filesystem::path &path,
                                      const std::vector<ClipSummary> &clips)
{
    // SQLite can create the file but not the folders above it, so these come first; folders
    // already there are left alone.
    std::filesystem::create_directories(path.parent_path());
    SQLite::Database db(path.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    // Both date columns default to the smallest 64-bit number, so a row inserted without dates
    // sorts before any real one.
    const std::string past = std::to_string(std::numeric_limits<std::int64_t>::min());
    db.exec("CREATE TABLE IF NOT EXISTS clips ("
            " identifier TEXT NOT NULL PRIMARY KEY,"
            " rawText TEXT NOT NULL DEFAULT '',"
            " normalizedText TEXT NOT NULL DEFAULT '',"
            " formatRawValue TEXT NOT NULL DEFAULT 'plainText',"
            " formatWasOverridden INTEGER NOT NULL DEFAULT 0,"
            " sourceApplicationName TEXT,"
            " sourceBundleIdentifier TEXT,"
            " createdAt INTEGER NOT NULL DEFAULT " +
            past + ", updatedAt INTEGER NOT NULL DEFAULT " + past +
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
    // SQLite keeps this number in the file's header, and a new file has 0 there. The stamp is what
    // tells this layout from an unversioned file.
    db.exec("PRAGMA user_version=1");
    SQLite::Statement insert(db, "INSERT INTO clips (identifier, rawText, normalizedText,"
                                 " formatRawValue, formatWasOverridden, sourceApplicationName,"
                                 " sourceBundleIdentifier, createdAt, updatedAt, contentHash,"
                                 " isFavorite, collectionID, isSensitive, expiresAt, title,"
                                 " preview, searchText) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?,"
                                 " ?, ?, ?, ?, ?, ?)");
    const auto nanoseconds = [](Date date) {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(date.time_since_epoch())
            .count();
    };
    for (const auto &summary : clips) {
        const auto &item = summary.item;
        insert.bind(1, item.id.toString());
        // With a size, this call binds a blob, which a TEXT column stores unconverted. The
        // statement keeps just the pointer, so the clip's text must stay in place until exec has
        // run; the caller's vector sees to that.
        insert.bindNoCopy(2, item.rawText.data(), static_cast<int>(item.rawText.size()));
        insert.bind(3, item.normalizedText);
        insert.bind(4, std::string(rawValue(item.detectedFormat)));
        insert.bind(5, item.formatWasOverridden ? 1 : 0);
        // Binding without a value stores NULL. The else branch is needed because reset keeps old
        // bindings: without it, a clip with no application name would take the name of the clip
        // before it.
        if (item.sourceApplicationName)
            insert.bind(6, *item.sourceApplicationName);
        else
            insert.bind(6);
        insert.bind(7);
        insert.bind(8, nanoseconds(item.createdAt));
        insert.bind(9, nanoseconds(item.updatedAt));
        insert.bind(10, item.contentHash);
        insert.bind(11, item.isFavorite ? 1 : 0);
        insert.bind(12);
        insert.bind(13, item.isSensitive ? 1 : 0);
        insert.bind(14);
        insert.bind(15, summary.title);
        insert.bind(16, summary.preview);
        insert.bind(17, summary.searchText);
        // Two clips with the same id make this throw, as the identifier is the primary key.
        insert.exec();
        // SQLite refuses new bindings on a statement that has run until it is reset.
        insert.reset();
    }
    // A record this version cannot read.
    db.exec("INSERT INTO clips (identifier, rawText) VALUES ('not an id', 'kept as it is')");
}

} // namespace morvane::test
