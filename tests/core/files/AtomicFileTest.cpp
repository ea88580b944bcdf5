#include "core/files/AtomicFile.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <iterator>

#include "support/FileBytes.hpp"
#include "support/TempDir.hpp"

using namespace morvane;
using morvane::test::readBytes;
using morvane::test::TempDir;
using morvane::test::writeBytes;
namespace fs = std::filesystem;

namespace {

std::size_t entriesIn(const fs::path &folder)
{
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

} // namespace

TEST(AtomicFile, WritesThroughALinkOnlyWhenAsked)
{
    TempDir dir;
    fs::create_directory(dir / "real");
    writeBytes(dir / "real/settings.json", "old");

    // Relative, and a chain of two links, as a dotfile manager leaves them.
    fs::create_symlink("real/settings.json", dir / "hop");
    fs::create_symlink("hop", dir / "settings.json");
    ASSERT_FALSE(AtomicFile::write(dir / "settings.json", "new", {.throughSymbolicLink = true}));
    EXPECT_TRUE(fs::is_symlink(dir / "settings.json"));
    EXPECT_TRUE(fs::is_symlink(dir / "hop"));
    EXPECT_EQ(readBytes(dir / "real/settings.json"), "new");
    EXPECT_EQ(entriesIn(dir / "real"), 1u);

    // A link whose target is gone gets its target back.
    fs::create_symlink("real/missing.json", dir / "dangling");
    ASSERT_FALSE(AtomicFile::write(dir / "dangling", "made", {.throughSymbolicLink = true}));
    EXPECT_TRUE(fs::is_symlink(dir / "dangling"));
    EXPECT_EQ(readBytes(dir / "real/missing.json"), "made");

    // Without the option the link itself is replaced and its target is left alone.
    ASSERT_FALSE(AtomicFile::write(dir / "settings.json", "own"));
    EXPECT_FALSE(fs::is_symlink(dir / "settings.json"));
    EXPECT_EQ(readBytes(dir / "settings.json"), "own");
    EXPECT_EQ(readBytes(dir / "real/settings.json"), "new");
}

TEST(AtomicFile, ALinkLoopIsAnErrorAndWritesNothing)
{
    TempDir dir;
    fs::create_symlink("b", dir / "a");
    fs::create_symlink("a", dir / "b");
    EXPECT_EQ(AtomicFile::write(dir / "a", "x", {.throughSymbolicLink = true}),
              std::errc::too_many_symbolic_link_levels);
    EXPECT_EQ(entriesIn(dir.path()), 2u);
}

TEST(AtomicFile, UncommittedOrFailedWritesLeaveTheTargetAndNoTemporaryFile)
{
    TempDir dir;
    writeBytes(dir / "kept", "original");
    {
        AtomicFile file(dir / "kept");
        ASSERT_FALSE(file.error());
        EXPECT_TRUE(file.append("half of the"));
        // Dropped here without a commit, as when the writer meets an error of its own.
    }
    EXPECT_EQ(readBytes(dir / "kept"), "original");
    EXPECT_EQ(entriesIn(dir.path()), 1u);

    // The rename cannot replace a folder: the error comes back and the sibling goes.
    fs::create_directory(dir / "folder");
    fs::create_directory(dir / "folder/inside");
    EXPECT_EQ(AtomicFile::write(dir / "folder", "x"), std::errc::is_a_directory);
    EXPECT_TRUE(fs::is_directory(dir / "folder"));
    EXPECT_EQ(entriesIn(dir.path()), 2u);

    // A folder that cannot be written to never gets a temporary file at all.
    EXPECT_EQ(AtomicFile::write(dir / "no-such-folder/file", "x"),
              std::errc::no_such_file_or_directory);
}

TEST(AtomicFile, StreamedContentReplacesTheFileWithItsModeKept)
{
    TempDir dir;
    writeBytes(dir / "script", "#!/bin/sh\nold\n");
    ::chmod((dir / "script").c_str(), 0750);
    AtomicFile file(dir / "script", {.temporaryPrefix = ".writing-"});
    file.append("#!/bin/sh\n");
    file.append("new\n");
    EXPECT_EQ(readBytes(dir / "script"), "#!/bin/sh\nold\n");
    ASSERT_FALSE(file.commit());
    EXPECT_EQ(readBytes(dir / "script"), "#!/bin/sh\nnew\n");
    struct stat status {};
    ::stat((dir / "script").c_str(), &status);
    EXPECT_EQ(status.st_mode & 07777, 0750u);

    // A new file is created with the mode asked for, never wider than that.
    ASSERT_FALSE(AtomicFile::write(dir / "private", "secret"));
    ::stat((dir / "private").c_str(), &status);
    EXPECT_EQ(status.st_mode & 07777, 0600u);
}

TEST(AtomicFile, AGivenModeHoldsForNewAndReplacedFilesDespiteTheUmask)
{
    TempDir dir;
    const mode_t saved = ::umask(077);
    ASSERT_FALSE(AtomicFile::write(dir / "tool", "#!/bin/sh\n", {.mode = 0755}));
    writeBytes(dir / "script", "old");
    ::chmod((dir / "script").c_str(), 0644);
    ASSERT_FALSE(AtomicFile::write(dir / "script", "new", {.mode = 0700}));
    ::umask(saved);
    struct stat tool {};
    struct stat script {};
    ::stat((dir / "tool").c_str(), &tool);
    ::stat((dir / "script").c_str(), &script);
    EXPECT_EQ(tool.st_mode & 07777, 0755u);
    EXPECT_EQ(script.st_mode & 07777, 0700u);
}

TEST(AtomicFile, ACommitWhoseCheckFailsRenamesNothing)
{
    TempDir dir;
    writeBytes(dir / "a.txt", "old");
    bool asked = false;
    {
        AtomicFile file(dir / "a.txt");
        file.append("new");
        EXPECT_EQ(file.commit([&] {
            asked = true;
            // Asked once the content is complete: the temporary file is in place.
            EXPECT_EQ(entriesIn(dir.path()), 2u);
            return false;
        }),
                  AtomicFile::targetChanged());
    }
    EXPECT_TRUE(asked);
    EXPECT_EQ(readBytes(dir / "a.txt"), "old");
    EXPECT_EQ(entriesIn(dir.path()), 1u);
}
