#include "platform/claude/install/ClaudeIntegrationInstaller.hpp"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "core/claude/install/ClaudeSettingsJSONParser.hpp"
#include "core/claude/install/ClaudeStatusLineWrapper.hpp"
#include "core/shared/ContentHash.hpp"
#include "core/shared/Error.hpp"
#include "platform/claude/install/ClaudeSettingsFile.hpp"
#include "support/FileBytes.hpp"
#include "support/TempDir.hpp"

namespace morvane {
namespace {

const Date firstTime = Date(std::chrono::seconds(1740838502));  // 2025-03-01T14:15:02Z
const Date secondTime = Date(std::chrono::seconds(1740842102)); // an hour later

// A user's settings.json as a person formats it: four spaces and a status line of their own.
const std::string userSettings = R"({
    "model": "opus",
    "hooks": {
        "Stop": [ { "hooks": [ { "type": "command", "command": "say done" } ] } ]
    },
    "statusLine": { "type": "command", "command": "~/bin/line.sh" }
}
)";

class ClaudeIntegrationInstallerTest : public ::testing::Test {
protected:
    test::TempDir m_folder;
    ClaudeIntegrationInstaller m_installer =
        ClaudeIntegrationInstaller::standard(m_folder / "claude", m_folder / "support");

    std::string settings() const { return test::readBytes(m_installer.settingsURL); }
    void writeSettings(const std::string &text) const
    {
        std::filesystem::create_directories(m_installer.settingsURL.parent_path());
        test::writeBytes(m_installer.settingsURL, text);
    }
    std::optional<ClaudeInstallManifest> manifest() const
    {
        return ClaudeInstallManifest::decode(test::readBytes(m_installer.manifestURL));
    }
    static mode_t modeOf(const std::filesystem::path &path)
    {
        struct stat info {};
        ::stat(path.c_str(), &info);
        return info.st_mode & 07777;
    }
};

TEST_F(ClaudeIntegrationInstallerTest, InstallsWhereNoSettingsExistedAndRemovesAgain)
{
    const auto report = m_installer.install(ClaudeToolCoverage::curated, true, firstTime);
    EXPECT_TRUE(report.changedSettings);
    EXPECT_EQ(report.backupURL, std::nullopt);
    EXPECT_EQ(settings(), report.plan.planned.text("  ") + "\n");
    EXPECT_FALSE(report.diff.empty());
    const auto record = manifest();
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->backupFileName, std::nullopt);
    EXPECT_EQ(record->statusLine, ClaudeStatusLineOrigin::absent());
    EXPECT_EQ(record->settingsDigest, contentHash(settings()));
    EXPECT_EQ(record->bridgePath, (m_folder / "support" / "morvane-bridge").string());
    EXPECT_EQ(modeOf(m_installer.manifestURL), 0600u);
    EXPECT_EQ(modeOf(m_installer.wrapperURL), 0700u);
    EXPECT_EQ(test::readBytes(m_installer.wrapperURL),
              ClaudeStatusLineWrapper::script(m_installer.bridgeURL.string(), std::nullopt));
    EXPECT_EQ(m_installer.state(), ClaudeIntegrationState::installed());

    const auto removal = m_installer.uninstall(secondTime);
    EXPECT_TRUE(removal.changedSettings);
    EXPECT_EQ(settings(), "{}\n");
    EXPECT_FALSE(std::filesystem::exists(m_installer.wrapperURL));
    EXPECT_FALSE(std::filesystem::exists(m_installer.manifestURL));
    EXPECT_EQ(m_installer.state(), ClaudeIntegrationState::notInstalled());
}

TEST_F(ClaudeIntegrationInstallerTest, ReinstallChangesNothingAndKeepsTheFirstBackup)
{
    writeSettings(userSettings);
    const auto first = m_installer.install(ClaudeToolCoverage::curated, true, firstTime);
    ASSERT_TRUE(first.backupURL.has_value());
    EXPECT_EQ(test::readBytes(*first.backupURL), userSettings);
    const auto installed = settings();
    EXPECT_NE(installed.find("\n        \"Stop\": [\n"), std::string::npos); // the user's indent

    const auto again = m_installer.install(ClaudeToolCoverage::curated, true, secondTime);
    EXPECT_FALSE(again.changedSettings);
    EXPECT_EQ(again.backupURL, std::nullopt);
    EXPECT_EQ(settings(), installed);
    EXPECT_EQ(manifest()->installedAt, secondTime);
    EXPECT_EQ(manifest()->backupFileName, first.backupURL->filename().string());
    EXPECT_EQ(manifest()->statusLine, ClaudeStatusLineOrigin::wrapped("~/bin/line.sh"));

    // A change of coverage takes a new backup, but the manifest keeps naming the first one.
    const auto wider = m_installer.install(ClaudeToolCoverage::everything, true, secondTime);
    ASSERT_TRUE(wider.backupURL.has_value());
    EXPECT_NE(*wider.backupURL, *first.backupURL);
    EXPECT_EQ(manifest()->backupFileName, first.backupURL->filename().string());

    // Removal gives back the user's own bytes, formatting included.
    const auto removal = m_installer.uninstall(secondTime);
    EXPECT_TRUE(removal.changedSettings);
    EXPECT_EQ(settings(), userSettings);
    EXPECT_FALSE(std::filesystem::exists(m_installer.wrapperURL));
}

TEST_F(ClaudeIntegrationInstallerTest, UninstallWithoutTheManifestReadsTheWrapper)
{
    writeSettings(userSettings);
    m_installer.install(ClaudeToolCoverage::curated, true, firstTime);
    std::filesystem::remove(m_installer.manifestURL);
    // Without the manifest no backup is named: the rendered text is written, with the
    // status line taken from the record in the wrapper.
    m_installer.uninstall(secondTime);
    const auto back = ClaudeSettingsJSONParser::parse(settings());
    EXPECT_EQ(back, ClaudeSettingsJSONParser::parse(userSettings));
}

TEST_F(ClaudeIntegrationInstallerTest, UninstallKeepsAWrapperTheStatusLineStillRuns)
{
    // The origin is unknown (no manifest, no wrapper): the status line stays on the wrapper.
    writeSettings(
        R"({"statusLine": {"type": "command", "command": "'/x/morvane-statusline.sh'"}})");
    std::filesystem::create_directories(m_installer.wrapperURL.parent_path());
    test::writeBytes(m_installer.wrapperURL, "#!/bin/sh\nexit 0\n");
    m_installer.uninstall(firstTime);
    EXPECT_NE(settings().find("morvane-statusline.sh"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(m_installer.wrapperURL));
}

TEST_F(ClaudeIntegrationInstallerTest, StateFollowsTheSettingsAndTheRecordedChoices)
{
    writeSettings("{}");
    EXPECT_EQ(m_installer.state(), ClaudeIntegrationState::notInstalled());
    m_installer.install(ClaudeToolCoverage::curated, false, firstTime);
    EXPECT_EQ(m_installer.state(), ClaudeIntegrationState::installed());

    // Reformatted by Claude Code, entries kept: intact, although no status line was wrapped.
    writeSettings(ClaudeSettingsJSONParser::parse(settings()).text("\t"));
    EXPECT_EQ(m_installer.state(), ClaudeIntegrationState::changedSinceInstall(true));

    writeSettings("{\"hooks\": {}}");
    EXPECT_EQ(m_installer.state(), ClaudeIntegrationState::changedSinceInstall(false));
    std::filesystem::remove(m_installer.settingsURL);
    EXPECT_EQ(m_installer.state(), ClaudeIntegrationState::notInstalled());
    test::writeBytes(m_installer.manifestURL, "{}");
    writeSettings("{}");
    EXPECT_EQ(m_installer.state(), ClaudeIntegrationState::notInstalled());
}

TEST_F(ClaudeIntegrationInstallerTest, AFailedStepNeverLeavesHooksNamingAMissingWrapper)
{
    writeSettings(userSettings);
    // The wrapper cannot be written (a folder stands in its place): nothing else changes.
    std::filesystem::create_directories(m_installer.wrapperURL / "blocked");
    try {
        m_installer.install(ClaudeToolCoverage::curated, true, firstTime);
        FAIL() << "installed without a wrapper";
    } catch (const Failure<ClaudeInstallError> &failure) {
        EXPECT_EQ(failure.error().kind, ClaudeInstallError::Kind::wrapperFailed);
    }
    EXPECT_EQ(settings(), userSettings);
    EXPECT_FALSE(std::filesystem::exists(m_installer.manifestURL));
}

TEST_F(ClaudeIntegrationInstallerTest, AMalformedFileOrManifestIsHandledWithoutWriting)
{
    writeSettings("{\"a\": 1,}");
    EXPECT_THROW(m_installer.install(ClaudeToolCoverage::curated, true, firstTime),
                 Failure<ClaudeInstallError>);
    EXPECT_EQ(settings(), "{\"a\": 1,}");
    EXPECT_FALSE(std::filesystem::exists(m_installer.wrapperURL));

    // A manifest naming a file outside the backups is read without that name.
    writeSettings("{}");
    m_installer.install(ClaudeToolCoverage::curated, false, firstTime);
    auto record = *manifest();
    record.backupFileName = "../../elsewhere";
    test::writeBytes(m_installer.manifestURL, record.encoded());
    m_installer.install(ClaudeToolCoverage::everything, false, secondTime);
    EXPECT_NE(manifest()->backupFileName, "../../elsewhere");

    // A manifest far larger than any the installer writes reads as damaged: no install.
    ASSERT_TRUE(m_installer.state().is(ClaudeIntegrationState::Case::installed));
    auto padded = manifest()->encoded();
    padded.insert(padded.find('{') + 1, "\"padding\": \"" + std::string(100'000, 'x') + "\",");
    test::writeBytes(m_installer.manifestURL, padded);
    EXPECT_TRUE(m_installer.state().is(ClaudeIntegrationState::Case::notInstalled));
}

TEST_F(ClaudeIntegrationInstallerTest, GivesBackTheUsersInertEntriesAndOwnStatusLineByteForByte)
{
    // Entries that do nothing are still the user's, and so is a status line of their own
    // whose script merely has the wrapper's name.
    const std::string inert = R"({
  "hooks": {
    "Notification": [],
    "Stop": [
      {
        "matcher": "x",
        "hooks": []
      }
    ]
  },
  "statusLine": {
    "type": "command",
    "command": "~/bin/morvane-statusline.sh --compact"
  }
}
)";
    const std::string emptyHooks = "{\n  \"hooks\": {},\n  \"model\": \"opus\"\n}\n";
    for (const auto &user : {inert, emptyHooks}) {
        writeSettings(user);
        m_installer.install(ClaudeToolCoverage::curated, true, firstTime);
        const auto installed = ClaudeSettingsJSONParser::parse(settings());
        const auto &hooks = *installed.objectValue()->get("hooks")->objectValue();
        if (user == inert) {
            EXPECT_EQ(hooks.get("Notification")->arrayValue()->size(), 1u);
            EXPECT_EQ(hooks.get("Stop")->arrayValue()->front(),
                      ClaudeSettingsJSONParser::parse(R"({"matcher": "x", "hooks": []})"));
            EXPECT_EQ(*installed.objectValue()->get("statusLine"),
                      *ClaudeSettingsJSONParser::parse(user).objectValue()->get("statusLine"));
        }
        // A reinstall, then the removal: the user's file comes back exactly.
        m_installer.install(ClaudeToolCoverage::everything, true, secondTime);
        m_installer.uninstall(secondTime);
        EXPECT_EQ(settings(), user);
    }

    // Neither the manifest nor a wrapper left behind says that the program wrote that
    // status line: the removal leaves it alone.
    writeSettings(inert);
    test::writeBytes(m_installer.wrapperURL,
                     ClaudeStatusLineWrapper::script(m_installer.bridgeURL.string(), std::nullopt));
    const auto removal = m_installer.uninstall(secondTime);
    EXPECT_FALSE(removal.changedSettings);
    EXPECT_EQ(settings(), inert);
}

TEST_F(ClaudeIntegrationInstallerTest, StartsOverWhenTheUserEditsSettingsJustBeforeTheWrite)
{
    writeSettings(userSettings);
    const std::string edited = "{\n    \"model\": \"sonnet\",\n    \"theme\": \"dark\"\n}\n";
    int writes = 0;
    m_installer.beforeSettingsWrite = [&] {
        if (writes++ == 0) {
            writeSettings(edited); // the user saves in the instant before the rename
        }
    };
    const auto report = m_installer.install(ClaudeToolCoverage::curated, true, firstTime);
    EXPECT_EQ(writes, 2);
    // The plan was made again from the edited text: the edit stays, the hooks are in.
    EXPECT_EQ(report.plan.current, ClaudeSettingsJSONParser::parse(edited));
    const auto now = ClaudeSettingsJSONParser::parse(settings());
    EXPECT_EQ(*now.objectValue()->get("theme"), ClaudeSettingsJSON::string("dark"));
    EXPECT_EQ(m_installer.state(), ClaudeIntegrationState::installed());
    ASSERT_TRUE(report.backupURL);
    EXPECT_EQ(test::readBytes(*report.backupURL), edited);

    // The same for the removal.
    writes = 0;
    const std::string editedAgain = settings() + " ";
    m_installer.beforeSettingsWrite = [&] {
        if (writes++ == 0) {
            writeSettings(editedAgain);
        }
    };
    m_installer.uninstall(secondTime);
    EXPECT_EQ(writes, 2);
    EXPECT_EQ(settings(), edited);

    // A file that never holds still is never written over: the user's last edit stands.
    int edits = 0;
    m_installer.beforeSettingsWrite = [&] {
        writeSettings("{\"edit\": " + std::to_string(++edits) + "}\n");
    };
    try {
        m_installer.install(ClaudeToolCoverage::curated, true, secondTime);
        FAIL() << "wrote over an edit";
    } catch (const Failure<ClaudeInstallError> &failure) {
        EXPECT_EQ(failure.error().kind, ClaudeInstallError::Kind::settingsChanged);
    }
    EXPECT_EQ(edits, ClaudeIntegrationInstaller::attemptsAgainstEdits);
    EXPECT_EQ(settings(), "{\"edit\": " + std::to_string(edits) + "}\n");
}

} // namespace
} // namespace morvane
