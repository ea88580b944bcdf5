#include "core/claude/narrative/ProjectFileTree.hpp"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/TempDir.hpp"

using namespace morvane;
using morvane::test::TempDir;
using Strings = std::vector<std::string>;
namespace fs = std::filesystem;

namespace {

void touch(const fs::path &file)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "x";
}

} // namespace

TEST(ProjectFileTree, SkipsHiddenAndIgnoredEntriesAndCapsDepth)
{
    TempDir dir;
    const auto root = dir / "p";
    for (const char *file :
         {"README.md", "src/a.txt", ".env", ".git/config", "src/.git/HEAD", "node_modules/x/y.js",
          "src/node_modules/z.js", "build", "a/b/c/d/e/f/g/h/file.txt"}) {
        touch(root / file);
    }
    const Strings listed{"README.md", "a/b/c/d/e/f/g/h/file.txt", "src/a.txt"};
    EXPECT_EQ(ProjectFileTree::scan(root.string() + "/", 3000),
              (ProjectFileTree::Reading{listed, false}));

    touch(root / "a/b/c/d/e/f/g/h/i/file.txt");
    EXPECT_EQ(ProjectFileTree::scan(root.string(), 3000), (ProjectFileTree::Reading{listed, true}));

    EXPECT_EQ(ProjectFileTree::scan((dir / "missing").string(), 3000), ProjectFileTree::Reading{});
    EXPECT_EQ(ProjectFileTree::scan("/", 3000), ProjectFileTree::Reading{});
}

TEST(ProjectFileTree, LimitKeepsTheFilesNearestTheRoot)
{
    TempDir dir;
    touch(dir / "z.txt");
    touch(dir / "a/deep.txt");
    touch(dir / "a/deeper.txt");
    touch(dir / "b/x.txt");
    EXPECT_EQ(ProjectFileTree::scan(dir.path().string(), 4).wasTruncated, false);
    // Walk order: z.txt, a/deep.txt, a/deeper.txt, b/x.txt; the last one is cut.
    EXPECT_EQ(ProjectFileTree::scan(dir.path().string(), 3),
              (ProjectFileTree::Reading{{"a/deep.txt", "a/deeper.txt", "z.txt"}, true}));
    EXPECT_EQ(ProjectFileTree::scan(dir.path().string(), 100, 2),
              (ProjectFileTree::Reading{{"a/deep.txt", "a/deeper.txt", "z.txt"}, true}));
}

TEST(ProjectFileTree, LinksNeverLeadOutOfTheProjectOrRoundALoop)
{
    TempDir dir;
    const auto root = dir / "p";
    touch(root / "src/a.txt");
    touch(root / ".store/b.txt");
    touch(dir / "outside/secret.txt");
    fs::create_directory_symlink(dir / "outside", root / "out");
    fs::create_directory_symlink("../..", root / "src/up"); // leaves the project
    fs::create_directory_symlink("..", root / "src/loop");  // back to the root
    fs::create_directory_symlink("../.store", root / "src/alias");
    fs::create_directory_symlink("../.store", root / "src/alias2"); // already entered
    fs::create_symlink("nowhere", root / "broken");
    fs::create_symlink("src/a.txt", root / "linked.txt");

    const auto reading = ProjectFileTree::scan(root.string(), 3000);
    // linked.txt is src/a.txt again.
    EXPECT_EQ(reading.paths, (Strings{"src/a.txt", "src/alias/b.txt"}));
    EXPECT_FALSE(reading.wasTruncated);
}

TEST(ProjectFileTree, ListsAFileOnceByItsOwnPathHoweverManyLinksLeadToIt)
{
    TempDir dir;
    const auto root = dir / "p";
    touch(root / "src/a.txt");
    touch(root / "src/lib/b.txt");
    touch(dir / "outside.txt");
    // Links that sort before their targets and sit shallower than them.
    fs::create_directory_symlink("src", root / "a-src");
    fs::create_directory_symlink("src/lib", root / "lib");
    fs::create_directory_symlink("../lib", root / "src/again");
    fs::create_symlink("src/lib/b.txt", root / "b.txt");
    fs::create_symlink(dir / "outside.txt", root / "notes.txt"); // a file of its own here

    const auto reading = ProjectFileTree::scan(root.string(), 3000);
    EXPECT_EQ(reading.paths, (Strings{"notes.txt", "src/a.txt", "src/lib/b.txt"}));
    EXPECT_FALSE(reading.wasTruncated);
}
