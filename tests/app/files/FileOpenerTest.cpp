/*
 * Checks that opening a location leaves one entry in the store, however the path is written and
 * even when two opens overlap, and that a failed open leaves none. FileOpener::open() gives a
 * task, which awaitTask() carries to its end; it yields the entry's id or throws a Failure with
 * the reason. The opener is handed a pointer to the store, so each test declares the store first
 * and it outlives the opener.
 */
#include "app/files/FileOpener.hpp"

#include <QCoreApplication>
#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

#include <optional>

#include "core/files/FileOpenError.hpp"
#include "core/shared/Error.hpp"
#include "support/AwaitTask.hpp"
#include "support/FileBytes.hpp"
#include "support/TempDir.hpp"

using namespace morvane;
using morvane::test::TempDir;
using morvane::test::writeBytes;

namespace {

// The test main's application carries the awaits to their end.
class FileOpenerTest : public testing::Test {
protected:
};

// Turns the thrown failure into a value to compare. An empty result means the file opened; an
// exception of another type passes through and fails the test.
std::optional<FileOpenError> openError(FileOpener &opener, const std::filesystem::path &path)
{
    try {
        test::awaitTask(opener.open(path));
    } catch (const Failure<FileOpenError> &failure) {
        return failure.error();
    }
    return std::nullopt;
}

} // namespace

TEST_F(FileOpenerTest, OpensALocationOnceThroughLinksAndDots)
{
    TempDir dir;
    std::filesystem::create_directory(dir / "real");
    writeBytes(dir / "real" / "notes.md", "# Notes\n");
    // The link is a folder in the middle of the path, so resolving only the last component would
    // not be enough.
    std::filesystem::create_symlink(dir / "real", dir / "link");
    OpenFileStore store;
    FileOpener opener(&store);

    const Uuid viaLink = test::awaitTask(opener.open(dir / "link" / "notes.md"));
    const Uuid viaDots = test::awaitTask(opener.open(dir / "real" / ".." / "real" / "notes.md"));
    EXPECT_EQ(viaLink, viaDots);
    ASSERT_EQ(store.files().size(), 1u);
    const TextFile &file = store.files().front();
    // canonical() on the expected side also resolves links in the temporary folder's own path, so
    // the comparison holds where that folder is reached through one.
    EXPECT_EQ(file.url, std::filesystem::canonical(dir / "real" / "notes.md"));
    EXPECT_EQ(file.displayName, "notes.md");
    EXPECT_EQ(file.format, ContentFormat::markdown);
}

TEST_F(FileOpenerTest, OverlappingOpensOfOneFileShareOneEntry)
{
    TempDir dir;
    writeBytes(dir / "a.txt", "text\n");
    OpenFileStore store;
    FileOpener opener(&store);

    // A QCoro task starts running when it is called, so both opens are under way before either is
    // awaited. Looking in the store only at the start would let each find it empty and add its own
    // entry.
    auto first = opener.open(dir / "a.txt");
    auto second = opener.open(dir / "a.txt");
    const Uuid one = test::awaitTask(std::move(first));
    const Uuid two = test::awaitTask(std::move(second));
    EXPECT_EQ(one, two);
    EXPECT_EQ(store.files().size(), 1u);
}

TEST_F(FileOpenerTest, PassesTheReadersErrorOnAndLeavesTheStoreAlone)
{
    TempDir dir;
    // The length is given because the text begins with a zero byte and would otherwise be empty.
    writeBytes(dir / "binary.dat", std::string("\0\1\2", 3));
    OpenFileStore store;
    FileOpener opener(&store);

    // The errors carry the bare file name and not the whole path.
    EXPECT_EQ(openError(opener, dir / "gone.md"), FileOpenError::missing("gone.md"));
    EXPECT_EQ(openError(opener, dir.path()), FileOpenError::notAFile(dir.path().filename()));
    EXPECT_EQ(openError(opener, dir / "binary.dat"), FileOpenError::notText("binary.dat"));
    EXPECT_TRUE(store.files().empty());
}
