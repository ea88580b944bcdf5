#pragma once

// The one place that opens SQLite files. A database here is private to the user (file
// 0600 in a 0700 folder), in WAL mode with secure_delete on, versioned through
// PRAGMA user_version, and changed only inside transactions with bound parameters.

#include <filesystem>
#include <functional>
#include <memory>

#include <SQLiteCpp/Database.h>

namespace morvane {

class SqliteDatabase {
public:
    // Opens (creating when missing) the database at `path`; an empty path opens a
    // database held only in memory. Throws std::runtime_error on failure.
    explicit SqliteDatabase(const std::filesystem::path &path);

    SQLite::Database &db() { return *m_db; }
    const std::filesystem::path &path() const { return m_path; }

    // A further connection to the same file that only reads, for reading part of a large
    // table on another thread. Not for a database held in memory (an empty path).
    std::unique_ptr<SQLite::Database> openReader() const;

    int userVersion();
    void setUserVersion(int version);

    // Runs `body` in one transaction: committed when it returns, rolled back when it
    // throws (the exception goes on). Called from inside a body, it joins the transaction
    // under way, so that several operations can be stored as one whole.
    void transaction(const std::function<void(SQLite::Database &)> &body);

private:
    std::filesystem::path m_path;
    std::unique_ptr<SQLite::Database> m_db;
    bool m_inTransaction = false;
};

// Creates the folder (and its parents) when missing and makes it 0700.
void ensurePrivateFolder(const std::filesystem::path &folder);

} // namespace morvane
