#include "app/settings/ClaudeIntegrationSettingsPresenter.hpp"
#include "app/sessions/SessionsWorkspacePresenter.hpp"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "support/FileBytes.hpp"
#include "support/TempDir.hpp"

namespace morvane::claude_integration_settings_presenter_test {
namespace {

using Presenter = ClaudeIntegrationSettingsPresenter;
using State = ClaudeIntegrationState;

TEST(ClaudeIntegrationSettingsPresenter, StatusAndRemovalFollowTheState)
{
    struct Case {
        State state;
        QString symbol;
        PaletteRole tint;
        QString text;
        bool removable;
        bool asks;
        bool repairs;
    };
    const QString watching = "Watching your Claude Code sessions.";
    // Hooks edited away no longer report: never "watching" in green, but a repair.
    const QString broken = QString::fromUtf8("Morvane's hooks in settings.json were changed — "
                                             "your sessions may not update until they are "
                                             "repaired.");
    for (const auto &c : std::vector<Case>{
             {State::notInstalled(), "bolt.slash", &MorvanePalette::textTertiary,
              "Not installed. Morvane is not reading your sessions.", false, false, false},
             {State::installed(), "bolt", &MorvanePalette::positive, watching, true, false, false},
             {State::changedSinceInstall(true), "bolt", &MorvanePalette::positive, watching, true,
              true, false},
             {State::changedSinceInstall(false), "exclamationmark.triangle",
              &MorvanePalette::branch, broken, true, true, true},
         }) {
        const auto status = Presenter::status(c.state);
        EXPECT_EQ(status.symbol, c.symbol);
        EXPECT_EQ(status.tint, c.tint);
        EXPECT_EQ(status.text, c.text);
        EXPECT_EQ(Presenter::showsRemove(c.state), c.removable);
        EXPECT_EQ(Presenter::removeQuestion(c.state).has_value(), c.asks);
        EXPECT_EQ(Presenter::showsRepair(c.state), c.repairs);
        // The sessions workspace bar tells the same standing (its own words only for "not
        // installed", next to the sessions it concerns).
        if (!c.state.is(State::Case::notInstalled)) {
            const auto bar = SessionsWorkspacePresenter::integrationBar(c.state);
            EXPECT_EQ(bar.text, status.text);
            EXPECT_EQ(bar.tint, status.tint);
            EXPECT_EQ(bar.buttonTitle == Presenter::repairTitle(), c.repairs);
        }
    }
}

TEST(ClaudeIntegrationSettingsPresenter, OnlyAFinishedRemovalIsReported)
{
    using Phase = ClaudeIntegrationModel::Phase;
    EXPECT_FALSE(Presenter::removalReport(Phase::working()).has_value());
    EXPECT_FALSE(Presenter::removalReport(Phase::previewing("+x", true)).has_value());
    const auto done = Presenter::removalReport(Phase::installed("Removed."));
    ASSERT_TRUE(done.has_value());
    EXPECT_EQ(done->text, "Removed.");
    EXPECT_EQ(done->tint, &MorvanePalette::positive);
    const auto failed = Presenter::removalReport(Phase::failed("settings root is not an object"));
    ASSERT_TRUE(failed.has_value());
    EXPECT_EQ(failed->tint, &MorvanePalette::negative);
}

// What the shell makes of a quoted word: the command run through sh, printing its argument.
std::string shellWord(const std::string &quoted)
{
    const std::string command = "printf '%s' " + quoted;
    FILE *pipe = ::popen(command.c_str(), "r");
    std::string out;
    char buffer[256];
    while (pipe != nullptr && std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        out += buffer;
    }
    if (pipe != nullptr) {
        ::pclose(pipe);
    }
    return out;
}

TEST(ClaudeIntegrationSettingsPresenter, PathsAreQuotedSoTheShellTakesThemAsTheyAre)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/home/ann/.claude/settings.json", "\"/home/ann/.claude/settings.json\""},
        {"/home/ann/My Files/settings.json", "\"/home/ann/My Files/settings.json\""},
        {"/home/ann's/x", "\"/home/ann's/x\""},
        {"/home/$USER/x", "'/home/$USER/x'"},
        {"/home/`rm -rf ~`/x", "'/home/`rm -rf ~`/x'"},
        {"/home/a\\b/x", "'/home/a\\b/x'"},
        {"/home/\"q\"/x", "'/home/\"q\"/x'"},
        {"/home/it's $HOME/x", "'/home/it'\\''s $HOME/x'"},
        {"/home/a!b/x", "'/home/a!b/x'"},
    };
    for (const auto &[path, quoted] : cases) {
        EXPECT_EQ(Presenter::shellQuoted(path), quoted) << path;
        // The shell reads every one back as the path itself, expanding nothing.
        EXPECT_EQ(shellWord(Presenter::shellQuoted(path)), path) << path;
    }
}

TEST(ClaudeIntegrationSettingsPresenter, ManualCommandsTouchOnlyWhatTheInstallWrote)
{
    test::TempDir home;
    const auto installer =
        ClaudeIntegrationInstaller::standard(home / "a $b" / ".claude", home / "Mor`vane");
    const std::string settings = installer.settingsURL.string();
    EXPECT_EQ(Presenter::restoreCommand(installer).toStdString(),
              "cp '" + settings + ".morvane-backup-<newest>' \\\n  '" + settings + "'");

    // The support folder also holds the stores, the socket and the unsent spool: the
    // command names the three files and nothing else.
    const auto support = home / "Mor`vane";
    std::filesystem::create_directories(support / "spool");
    for (const auto *name : {"morvane-bridge", "morvane-statusline.sh", "claude-install.json",
                             "Morvane.store", "Morvane.sessions.store", "spool/1.jsonl"}) {
        test::writeBytes(support / name, "x");
    }
    const auto command = Presenter::deleteCommand(installer).toStdString();
    EXPECT_EQ(command, "rm -f '" + support.string() + "/morvane-bridge' \\\n  '" +
                           support.string() + "/morvane-statusline.sh' \\\n  '" + support.string() +
                           "/claude-install.json'");
    ASSERT_EQ(WEXITSTATUS(std::system(command.c_str())), 0);
    EXPECT_FALSE(std::filesystem::exists(installer.bridgeURL));
    EXPECT_FALSE(std::filesystem::exists(installer.wrapperURL));
    EXPECT_FALSE(std::filesystem::exists(installer.manifestURL));
    EXPECT_TRUE(std::filesystem::exists(support / "Morvane.store"));
    EXPECT_TRUE(std::filesystem::exists(support / "Morvane.sessions.store"));
    EXPECT_TRUE(std::filesystem::exists(support / "spool" / "1.jsonl"));
}

} // namespace
} // namespace morvane::claude_integration_settings_presenter_test
