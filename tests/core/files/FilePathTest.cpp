/*
 * Checks the path helpers: shortening a home folder to a tilde, resolving a path to its canonical
 * form, and naming its last component. The first and last work on text alone, while the canonical
 * cases need real files and a link in a temporary folder.
 */
#include "core/files/FilePath.hpp"

#include <gtest/gtest.h>

#include "support/FileBytes.hpp"
#include "support/TempDir.hpp"

using namespace morvane;

TEST(FilePath, ShortensTheHomeFolderOnlyAsAWholeLeadingFolder)
{
    const struct {
        const char *path;
        const char *home;
        const char *expected;
    } cases[] = {
        {"/home/me", "/home/me", "~"},
        {"/home/me/", "/home/me", "~/"},
        {"/home/me/notes/a.md", "/home/me", "~/notes/a.md"},
        {"/home/me/notes", "/home/me/", "~/notes"},
        // A longer name that merely begins with the home folder's name stays whole.
        {"/home/meg/notes", "/home/me", "/home/meg/notes"},
        // Only the leading folder counts, not a later occurrence of the same text.
        {"/srv/home/me/x", "/home/me", "/srv/home/me/x"},
        {"/home/me/backup/home/me", "/home/me", "~/backup/home/me"},
        {"/etc", "", "/etc"},
        {"/etc", "/", "/etc"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(FilePath::homeShortened(c.path, c.home), c.expected);
    }
}

TEST(FilePath, CanonicalResolvesDotsThenLinksAndNamesTheLastComponent)
{
    test::TempDir dir;
    std::filesystem::create_directory(dir / "real");
    test::writeBytes(dir / "real" / "a.md", "x");
    std::filesystem::create_symlink(dir / "real", dir / "link");
    // The expected path is itself canonical because the temporary folder may lie behind a link.
    const auto real = std::filesystem::canonical(dir / "real" / "a.md");

    EXPECT_EQ(FilePath::canonical(dir / "link" / "a.md"), real);
    // No folder named sub exists, so the dots have to go before the disk is consulted.
    EXPECT_EQ(FilePath::canonical(dir / "real" / "." / "sub" / ".." / "a.md"), real);
    // A file that does not exist yet still resolves through its parent folder.
    EXPECT_EQ(FilePath::canonical(dir / "link" / "new.md"), real.parent_path() / "new.md");
    EXPECT_EQ(FilePath::lastComponent("/a/b/notes.md"), "notes.md");
    EXPECT_EQ(FilePath::lastComponent("/a/b/"), "b");
    EXPECT_EQ(FilePath::lastComponent("/"), "/");
}
