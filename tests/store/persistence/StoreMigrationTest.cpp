/*
 * Exercises StoreMigration::migrateStore on throwaway folders, where Ulvar.store and its -wal and
 * -shm companions are to become Morvane.store with the same suffixes. The returned names tell
 * which files now lie under the new name, and a listing of the folder confirms it. A table goes
 * through the folder states in which files move or stay. The later tests check the contents, and
 * use a FileOperations subclass that refuses chosen moves to see what a failure halfway leaves
 * behind.
 */
#include "store/persistence/StoreMigration.hpp"

#include <fstream>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "support/TempDir.hpp"

using namespace morvane;
namespace fs = std::filesystem;

namespace {

void write(const fs::path &path, const std::string &content)
{
    // The temporary stream closes at the end of this statement, so the content is on disk before
    // the caller goes on.
    std::ofstream(path) << content;
}

std::string read(const fs::path &path)
{
    std::ifstream in(path);
    // Reads character by character, white space included. A file that cannot be opened gives an
    // empty string, so a missing file shows up as a failed comparison.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::set<std::string> filesIn(const fs::path &folder)
{
    // The directory iterator promises no order; the set sorts the names so that they can be
    // compared.
    std::set<std::string> names;
    for (const auto &entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

using Names = std::vector<std::string>;

} // namespace

TEST(StoreMigration, MovesTheEarlierStoreFilesAllTogetherOrNotAtAll)
{
    struct Case {
        const char *name;
        Names before;
        Names moved;
        std::set<std::string> after;
    };
    const Case cases[] = {
        {"fresh installation", {}, {}, {}},
        {"store and its log",
         {"Ulvar.store", "Ulvar.store-wal"},
         {"Morvane.store", "Morvane.store-wal"},
         {"Morvane.store", "Morvane.store-wal"}},
        {"all three",
         {"Ulvar.store", "Ulvar.store-wal", "Ulvar.store-shm"},
         {"Morvane.store", "Morvane.store-wal", "Morvane.store-shm"},
         {"Morvane.store", "Morvane.store-wal", "Morvane.store-shm"}},
        {"current store exists",
         {"Morvane.store", "Ulvar.store", "Ulvar.store-wal"},
         {},
         {"Morvane.store", "Ulvar.store", "Ulvar.store-wal"}},
        // A current journal without its store belongs to another store: moving the
        // earlier store beside it would pair the two.
        {"stray current index",
         {"Morvane.store-shm", "Ulvar.store", "Ulvar.store-wal", "Ulvar.store-shm"},
         {},
         {"Morvane.store-shm", "Ulvar.store", "Ulvar.store-wal", "Ulvar.store-shm"}},
        {"stray current log",
         {"Morvane.store-wal", "Ulvar.store"},
         {},
         {"Morvane.store-wal", "Ulvar.store"}},
        // An earlier journal without its store would become the journal of the store
        // created next.
        {"earlier journal alone",
         {"Ulvar.store-wal", "Ulvar.store-shm"},
         {},
         {"Ulvar.store-wal", "Ulvar.store-shm"}},
    };
    for (const auto &c : cases) {
        // A new folder for each case keeps the files of one case out of the next.
        test::TempDir dir;
        for (const auto &name : c.before) {
            write(dir / name, name);
        }
        // This compares vectors, so the order counts: the store first, then its log, then its
        // index.
        EXPECT_EQ(StoreMigration::migrateStore(dir.path()), c.moved) << c.name;
        EXPECT_EQ(filesIn(dir.path()), c.after) << c.name;
        // Running again changes nothing.
        EXPECT_TRUE(StoreMigration::migrateStore(dir.path()).empty()) << c.name;
        EXPECT_EQ(filesIn(dir.path()), c.after) << c.name;
    }
}

TEST(StoreMigration, MovedFilesKeepTheirContent)
{
    test::TempDir dir;
    write(dir / "Ulvar.store", "pages");
    write(dir / "Ulvar.store-wal", "log");
    StoreMigration::migrateStore(dir.path());
    EXPECT_EQ(read(dir / "Morvane.store"), "pages");
    EXPECT_EQ(read(dir / "Morvane.store-wal"), "log");
}

namespace {

// Fails the move of one file; optionally also the move back of another.
class FailingFiles : public StoreMigration::FileOperations {
public:
    FailingFiles(std::string failingSource, std::string failingReturn = {})
        : m_failingSource(std::move(failingSource)), m_failingReturn(std::move(failingReturn))
    {
    }
    void move(const fs::path &from, const fs::path &to) override
    {
        // Both names are compared with the source of the move. A forward move starts from an Ulvar
        // name and a move back from a Morvane name, so one check covers both directions.
        if (from.filename() == m_failingSource || from.filename() == m_failingReturn) {
            throw fs::filesystem_error("refused", from, to,
                                       std::make_error_code(std::errc::permission_denied));
        }
        FileOperations::move(from, to);
    }

private:
    std::string m_failingSource;
    std::string m_failingReturn;
};

} // namespace

TEST(StoreMigration, AFailedMovePutsBackTheFilesAlreadyMoved)
{
    test::TempDir dir;
    const Names earlier = {"Ulvar.store", "Ulvar.store-wal", "Ulvar.store-shm"};
    for (const auto &name : earlier)
        write(dir / name, name);

    // The index comes last in the expected order, so the store and its log have already moved when
    // this refusal comes and must both return.
    FailingFiles failing("Ulvar.store-shm");
    EXPECT_TRUE(StoreMigration::migrateStore(dir.path(), failing).empty());
    EXPECT_EQ(filesIn(dir.path()), std::set<std::string>(earlier.begin(), earlier.end()));
    EXPECT_EQ(read(dir / "Ulvar.store-wal"), "Ulvar.store-wal");
}

TEST(StoreMigration, WhenTheLogCannotGoBackTheStoreStaysWithIt)
{
    test::TempDir dir;
    for (const char *name : {"Ulvar.store", "Ulvar.store-wal", "Ulvar.store-shm"}) {
        write(dir / name, name);
    }
    // The store and log move, the index is refused, and then the log cannot return. Putting back
    // the store alone would part it from its log, which SQLite finds by the store's name, so both
    // keep the new name and only the index stays behind.
    FailingFiles failing("Ulvar.store-shm", "Morvane.store-wal");
    EXPECT_EQ(StoreMigration::migrateStore(dir.path(), failing),
              (Names{"Morvane.store", "Morvane.store-wal"}));
    EXPECT_EQ(filesIn(dir.path()),
              (std::set<std::string>{"Morvane.store", "Morvane.store-wal", "Ulvar.store-shm"}));
}
