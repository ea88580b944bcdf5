#include "store/shared/SqliteDatabase.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

#include <SQLiteCpp/Transaction.h>
#include <sqlite3.h>

#include "core/shared/FileDescriptor.hpp"

namespace morvane {

void ensurePrivateFolder(const std::filesystem::path &folder)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        throw std::runtime_error("cannot create " + folder.string() + ": " + error.message());
    }
    if (::chmod(folder.c_str(), 0700) != 0) {
        throw std::runtime_error("cannot protect " + folder.string());
    }
}

namespace {

// Before SQLite's first use in the process. Its allocation statistics take one mutex for
// the whole process at every allocation, which serialises connections read from several
// threads; nothing here reads those statistics. Too late (SQLite already in use) it
// changes nothing, which is harmless.
void configureOnce()
{
    static const bool configured = [] {
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        return true;
    }();
    (void)configured;
}

} // namespace

std::unique_ptr<SQLite::Database> SqliteDatabase::openReader() const
{
    configureOnce();
    auto reader = std::make_unique<SQLite::Database>(m_path.string(), SQLite::OPEN_READONLY);
    reader->setBusyTimeout(5000);
    return reader;
}

SqliteDatabase::SqliteDatabase(const std::filesystem::path &path) : m_path(path)
{
    configureOnce();
    if (path.empty()) {
        m_db = std::make_unique<SQLite::Database>(":memory:",
                                                  SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    } else {
        if (path.has_parent_path()) {
            ensurePrivateFolder(path.parent_path());
        }
        // Create the file 0600 before SQLite opens it, so it is never readable by others.
        // Closed before SQLite opens it: closing any descriptor of a file drops the
        // process's locks on it, SQLite's included.
        {
            const FileDescriptor fd(
                ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
            if (!fd) {
                throw std::runtime_error("cannot open " + path.string());
            }
            ::fchmod(fd.get(), 0600);
        }
        m_db = std::make_unique<SQLite::Database>(path.string(),
                                                  SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        m_db->exec("PRAGMA journal_mode=WAL");
    }
    m_db->exec("PRAGMA secure_delete=ON");
    m_db->exec("PRAGMA foreign_keys=ON");
    m_db->setBusyTimeout(5000);
}

int SqliteDatabase::userVersion()
{
    return m_db->execAndGet("PRAGMA user_version").getInt();
}

void SqliteDatabase::setUserVersion(int version)
{
    // PRAGMA takes no bound parameters; the value is an integer we format ourselves.
    m_db->exec("PRAGMA user_version=" + std::to_string(version));
}

void SqliteDatabase::transaction(const std::function<void(SQLite::Database &)> &body)
{
    if (m_inTransaction) {
        body(*m_db); // the outer transaction commits or rolls back the whole
        return;
    }
    SQLite::Transaction transaction(*m_db);
    m_inTransaction = true;
    try {
        body(*m_db);
    } catch (...) {
        m_inTransaction = false;
        throw;
    }
    m_inTransaction = false;
    transaction.commit();
}

} // namespace morvane
