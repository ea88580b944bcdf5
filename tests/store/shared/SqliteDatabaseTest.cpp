/*
 * Opens a SqliteDatabase in a temporary folder to check its version number, permissions and
 * journal settings, then checks that an exception inside a transaction leaves no row behind.
 */
#include "store/shared/SqliteDatabase.hpp"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "support/TempDir.hpp"

using namespace morvane;

TEST(SqliteDatabase, CreatesPrivateFilesInPrivateFolder)
{
    test::TempDir dir;
    const auto path = dir / "sub" / "store.sqlite";
    SqliteDatabase database(path);
    database.setUserVersion(3);
    EXPECT_EQ(database.userVersion(), 3);

    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // The mask drops the file type and keeps the permission bits; 0600 lets only the owner read
    // and write.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat((dir / "sub").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(database.db().execAndGet("PRAGMA journal_mode").getString(), "wal");
    EXPECT_EQ(database.db().execAndGet("PRAGMA secure_delete").getInt(), 1);
}

TEST(SqliteDatabase, RollsBackAFailedTransaction)
{
    SqliteDatabase database({});
    database.db().exec("CREATE TABLE t (x INTEGER)");
    EXPECT_THROW(database.transaction([](SQLite::Database &db) {
        db.exec("INSERT INTO t VALUES (1)");
        // Thrown after the insert has run, so the zero count below shows that the row was undone.
        throw std::runtime_error("fails half-way");
    }),
                 std::runtime_error);
    EXPECT_EQ(database.db().execAndGet("SELECT COUNT(*) FROM t").getInt(), 0);
}
