/*
 * Checks how the settings field for the Claude folder turns typed text or a picked path into a
 * folder name, and how it reports what lies there. The fixture builds a throwaway home directory
 * and real settings over a temporary JSON file, so the tests run against actual folders on disk.
 * Models made by one test share those settings, so a name stored through one is there for the
 * next. A counter stands in for the watcher, which lets the tests tell a stored change from a
 * refused one.
 */
#include "app/settings/ClaudeFolderFieldModel.hpp"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include "app/settings/SettingsStore.hpp"
#include "platform/settings/UserDefaults.hpp"
#include "support/FileBytes.hpp"
#include "support/TempDir.hpp"

namespace morvane {
namespace {

namespace fs = std::filesystem;
using Tone = ClaudeFolderFieldModel::Tone;

class ClaudeFolderFieldModelTest : public ::testing::Test {
protected:
    // Declared first because home and defaults are built from its path; members initialise in this
    // order and are destroyed in reverse, so the folder outlives what uses it.
    test::TempDir folder;
    fs::path home = folder / "home";
    UserDefaults defaults{folder / "defaults.json"};
    SettingsStore settings{defaults};
    int watcherRuns = 0;

    ClaudeFolderFieldModelTest() { fs::create_directories(home); }

    // With no configDir the model goes by the stored name. The callback captures the fixture, so
    // runs from several models in one test add up in watcherRuns.
    std::unique_ptr<ClaudeFolderFieldModel>
    field(std::optional<std::string> configDir = std::nullopt)
    {
        return std::make_unique<ClaudeFolderFieldModel>(settings, home, std::move(configDir),
                                                        [this] { ++watcherRuns; });
    }
    // Missing parents are created too, so the first project also brings the projects folder into
    // being.
    void project(const fs::path &path) { fs::create_directories(path); }
};

TEST_F(ClaudeFolderFieldModelTest, CountsOnlyVisibleRealFoldersOfProjects)
{
    const auto projects = home / ".claude" / "projects";
    EXPECT_EQ(ClaudeFolderFieldModel::projectCount(projects), std::nullopt);
    fs::create_directories(home / ".claude");
    // A plain file in the place of the folder must read as nothing there, not as zero projects.
    test::writeBytes(home / ".claude" / "projects", "a file");
    EXPECT_EQ(ClaudeFolderFieldModel::projectCount(projects), std::nullopt);
    fs::remove(projects);

    project(projects / ".hidden");
    test::writeBytes(projects / "notes.txt", "x");
    // The link's target is a real directory, so a check that follows links would count it.
    fs::create_directory_symlink(home, projects / "link-to-home");
    EXPECT_EQ(ClaudeFolderFieldModel::projectCount(projects), 0);
    project(projects / "-home-ann-shop");
    EXPECT_EQ(ClaudeFolderFieldModel::projectCount(projects), 1);
    project(projects / "-home-ann-site");
    EXPECT_EQ(ClaudeFolderFieldModel::projectCount(projects), 2);

    // Plain strings let the tuples compare with literals and print readably on failure.
    const auto line = [](std::optional<int> count) {
        const auto status = ClaudeFolderFieldModel::status(count);
        return std::tuple(status.text.toStdString(), status.symbol.toStdString(), status.tone);
    };
    EXPECT_EQ(line(std::nullopt), std::tuple("Nothing there \u2014 check the folder name",
                                             "exclamationmark.triangle.fill", Tone::orange));
    EXPECT_EQ(line(0), std::tuple("Found, but empty", "questionmark.circle", Tone::secondary));
    EXPECT_EQ(line(1), std::tuple("1 project found", "checkmark.circle.fill", Tone::green));
    EXPECT_EQ(line(12), std::tuple("12 projects found", "checkmark.circle.fill", Tone::green));
}

TEST_F(ClaudeFolderFieldModelTest, TypingStoresTheTextAsTypedAndReadsItAsOneFolderOfHome)
{
    // One project in .claude and two in work: the count alone shows which folder a typed text led
    // to. "/srv/other/work" gives 2, so its last part is taken inside home; "~/.." gives 1, so it
    // falls back to .claude.
    project(home / ".claude" / "projects" / "a");
    project(home / "work" / "projects" / "a");
    project(home / "work" / "projects" / "b");
    auto model = field();
    QSignalSpy changed(model.get(), &ClaudeFolderFieldModel::changed);
    for (const auto &[typed, count] : std::vector<std::pair<QString, int>>{
             {"", 1},
             {"  .claude ", 1},
             {"~/.claude", 1},
             {".claude/", 1},
             {"~/work", 2},
             {"/srv/other/work", 2},
             {".", 1},
             {"..", 1},
             {"~/..", 1},
         }) {
        model->setText(typed);
        EXPECT_EQ(model->text(), typed);
        EXPECT_EQ(settings.claudeDirectoryName(), typed.toStdString());
        EXPECT_EQ(ClaudeFolderFieldModel::projectCount(model->projectsRoot()), count)
            << typed.toStdString();
    }
    EXPECT_EQ(watcherRuns, 9); // every keystroke re-applies the watcher
    EXPECT_GE(changed.count(), 9);

    // CLAUDE_CONFIG_DIR wins over whatever the field holds.
    project(folder / "elsewhere" / "projects" / "x");
    // The store still holds "~/.." from the last row, which by itself would lead to .claude.
    auto overridden = field((folder / "elsewhere").string());
    EXPECT_EQ(overridden->projectsRoot(), folder / "elsewhere" / "projects");
}

TEST_F(ClaudeFolderFieldModelTest, APickMustLieDirectlyInsideHomeAndIsRefusedUnderTheField)
{
    // The folders under home named here are not created by this test, so the answer has to come
    // from the path alone.
    const auto name = [this](const fs::path &picked) {
        return ClaudeFolderFieldModel::chosenName(picked, home);
    };
    EXPECT_EQ(name(home / ".claude"), ".claude");
    EXPECT_EQ(name(home / ".claude" / "projects"), ".claude");
    EXPECT_EQ(name(home / ".claude-work/"), ".claude-work");
    EXPECT_EQ(name(home / "x" / ".." / ".claude"), ".claude");
    // A trailing "projects" is dropped before the parent is checked, so home / "projects" comes
    // down to home itself and is refused.
    for (const auto &refused : {home, home / "projects", home / "a" / "b", fs::path("/media/usb"),
                                home / ".claude" / "projects" / "p", home / ".."}) {
        EXPECT_EQ(name(refused), std::nullopt) << refused;
    }

    // Set on the store directly, so watcherRuns is still 0 when the refused pick is checked.
    settings.setClaudeDirectoryName(".claude");
    auto model = field();
    model->choose(home / "a" / "b");
    EXPECT_EQ(model->refusal(), "That folder is not directly inside your home directory.");
    EXPECT_EQ(settings.claudeDirectoryName(), ".claude");
    EXPECT_EQ(watcherRuns, 0);

    model->choose(home / ".claude-personal" / "projects");
    EXPECT_EQ(model->refusal(), "");
    EXPECT_EQ(settings.claudeDirectoryName(), ".claude-personal");
    EXPECT_EQ(watcherRuns, 1);
    // The folder already set: stored again, the watcher still re-applied.
    model->choose(home / ".claude-personal");
    EXPECT_EQ(watcherRuns, 2);

    // Leaves a refusal standing, so that the typing below has one to clear.
    model->choose(home);
    EXPECT_FALSE(model->refusal().isEmpty());
    model->setText(".claude");
    EXPECT_EQ(model->refusal(), ""); // typing clears the refusal
}

} // namespace
} // namespace morvane
