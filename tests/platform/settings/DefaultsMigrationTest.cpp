/*
 * Migrates settings from an earlier JSON file to the current one in a temporary folder, then
 * reopens the current file to check what reached the disk.
 */
#include "platform/settings/DefaultsMigration.hpp"

#include <fstream>

#include <gtest/gtest.h>

#include "support/TempDir.hpp"

namespace morvane {
namespace {

void writeText(const std::filesystem::path &path, const std::string &text)
{
    std::filesystem::create_directories(path.parent_path());
    // The stream is a temporary, so the file is flushed and closed before the function returns and
    // can be read at once.
    std::ofstream(path) << text;
}

using Keys = std::vector<std::string>;

TEST(DefaultsMigration, CopiesOnlyTheKeysTheCurrentDefaultsLack)
{
    test::TempDir folder;
    const auto earlierFile = folder / "Ulvar" / "defaults.json";
    const auto currentFile = folder / "Morvane" / "defaults.json";

    // A fresh installation: nothing to copy, nothing written.
    {
        const UserDefaults earlier(earlierFile);
        UserDefaults current(currentFile);
        EXPECT_TRUE(StoreMigration::migrateDefaults(earlier, current).empty());
        EXPECT_FALSE(std::filesystem::exists(currentFile));
    }

    // historyLimit is set in both files and keeps its 900, the null under "gone" is not copied,
    // and false counts as a value and is copied.
    writeText(earlierFile, R"({"historyLimit": 50, "skipsSensitiveContent": false,
        "themeID": "dusk", "gone": null, "excludedBundleIdentifiers": ["a", "b"]})");
    writeText(currentFile, R"({"historyLimit": 900})");
    const UserDefaults earlier(earlierFile);
    UserDefaults current(currentFile);
    EXPECT_EQ(StoreMigration::migrateDefaults(earlier, current),
              (Keys{"skipsSensitiveContent", "themeID", "excludedBundleIdentifiers"}));

    const UserDefaults reread(currentFile);
    EXPECT_EQ(reread.typedInteger("historyLimit"), 900);
    EXPECT_EQ(reread.typedBoolean("skipsSensitiveContent"), false);
    EXPECT_EQ(reread.text("themeID"), "dusk");
    EXPECT_EQ(reread.textList("excludedBundleIdentifiers"), (Keys{"a", "b"}));
    EXPECT_FALSE(reread.object("gone"));
    // Five counts the null entry too, so the earlier file still has as many keys as it started
    // with.
    EXPECT_EQ(UserDefaults(earlierFile).dictionaryRepresentation().size(), 5u) << "only read";

    // Again: everything now has a value.
    EXPECT_TRUE(StoreMigration::migrateDefaults(earlier, current).empty());
}

} // namespace
} // namespace morvane
