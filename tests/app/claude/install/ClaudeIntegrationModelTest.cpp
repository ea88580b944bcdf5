/*
 * Runs the integration model against real files below a temporary folder, so the settings text,
 * the bridge copy and the backups on disk are checked along with the phase sentences. Previews and
 * refreshes finish later, so tests call waitForIdle() before reading their results, while
 * install() and uninstall() are done when they return. Paths and a fixed clock come from the
 * fixture, and most tests write settings.json before they act. A test that changes that file
 * behind the model's back calls refresh() to have it looked at again.
 */
#include "app/claude/install/ClaudeIntegrationModel.hpp"

#include <sys/stat.h>

#include <cstdlib>

#include <QSignalSpy>

#include <gtest/gtest.h>

#include "support/FileBytes.hpp"
#include "support/TempDir.hpp"

namespace morvane {
namespace {

using Phase = ClaudeIntegrationModel::Phase;

// The clock handed to the models stands still at this moment, which makes backup names
// predictable: this time turns into the suffix 20250301T141502Z.
const Date installTime = Date(std::chrono::seconds(1740838502)); // 2025-03-01T14:15:02Z

// Holds the folder and the installer that a test's models share, so a second model in the same
// test sees the files the first one left.
class ClaudeIntegrationModelTest : public ::testing::Test {
protected:
    ClaudeIntegrationModelTest()
    {
        // These exact bytes are compared with the installed copy later, which shows that the
        // bridge was really copied and not just created.
        test::writeBytes(m_folder / "bridge-build", "#!/bin/sh\nexit 0\n");
    }

    // Leaving out the argument selects the bridge file written by the constructor. An explicit
    // nullopt does the same, so a model that has no bridge at all comes from modelWithoutBridge().
    std::unique_ptr<ClaudeIntegrationModel>
    model(std::optional<std::filesystem::path> bridge = std::nullopt)
    {
        return std::make_unique<ClaudeIntegrationModel>(
            m_installer, bridge ? bridge : std::optional(m_folder / "bridge-build"),
            [] { return installTime; });
    }
    std::unique_ptr<ClaudeIntegrationModel> modelWithoutBridge()
    {
        // Passes nullopt straight to the model, past the fallback in model().
        return std::make_unique<ClaudeIntegrationModel>(m_installer, std::nullopt,
                                                        [] { return installTime; });
    }
    void writeSettings(const std::string &text) const
    {
        // Creating a folder that already exists is not an error, so this can be called again
        // mid-test to change the settings.
        std::filesystem::create_directories(m_installer.settingsURL.parent_path());
        test::writeBytes(m_installer.settingsURL, text);
    }

    test::TempDir m_folder;
    // Must stay below m_folder: members are initialised in the order they are declared, and both
    // paths here are built from the folder.
    ClaudeIntegrationInstaller m_installer =
        ClaudeIntegrationInstaller::standard(m_folder / "claude", m_folder / "support");
};

TEST_F(ClaudeIntegrationModelTest, InstallsPreviewsAndRemovesWithItsSentences)
{
    writeSettings("{\"model\": \"opus\"}\n");
    auto integration = model();
    EXPECT_EQ(integration->phase(), Phase::idle());
    EXPECT_EQ(integration->state(), ClaudeIntegrationState::notInstalled());

    integration->preview();

    // The preview's outcome is stored only once its worker is done; reading the phase before this
    // could still show it working.
    integration->waitForIdle();
    ASSERT_TRUE(integration->phase().is(Phase::Case::previewing));
    EXPECT_TRUE(integration->phase().changes());
    EXPECT_NE(integration->phase().text().find("+     \"SessionStart\": ["), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(m_installer.bridgeURL)); // a preview places nothing

    // Created after the preview, so the count below covers the installation alone.
    QSignalSpy stateSpy(integration.get(), &ClaudeIntegrationModel::stateChanged);
    integration->install();
    // No waitForIdle() here: install() has set its phase and state by the time it returns.
    EXPECT_EQ(integration->phase(),
              Phase::installed("Installed. Your previous settings.json was saved as "
                               "settings.json.morvane-backup-20250301T141502Z."));
    EXPECT_EQ(integration->state(), ClaudeIntegrationState::installed());
    EXPECT_EQ(stateSpy.count(), 1);
    EXPECT_EQ(test::readBytes(m_installer.bridgeURL), "#!/bin/sh\nexit 0\n");
    struct stat info {};
    ::stat(m_installer.bridgeURL.c_str(), &info);
    // The mask keeps the permission, set-id and sticky bits and drops the file type. A regular
    // file with mode 0100755 gives 0755, so the bridge is executable for everyone and carries no
    // special bits.
    EXPECT_EQ(info.st_mode & 07777, 0755u);

    // Nothing to change still replaces the bridge copy.
    test::writeBytes(m_installer.bridgeURL, "old");
    integration->install();
    // The sentence names no backup this time, because settings.json already held what the
    // installation would write.
    EXPECT_EQ(integration->phase(),
              Phase::installed("Already installed. Nothing needed changing."));
    EXPECT_EQ(test::readBytes(m_installer.bridgeURL), "#!/bin/sh\nexit 0\n");

    integration->preview();

    integration->waitForIdle();
    // With the entries in place the preview has an empty text and reports no changes, yet it still
    // counts as previewing and not as a failure.
    EXPECT_EQ(integration->phase(), Phase::previewing("", false));

    integration->uninstall();
    // The clock has not moved since the installation, so the plain backup name is already taken
    // and this one gets the suffix -2.
    EXPECT_EQ(integration->phase(),
              Phase::installed(
                  "Removed. Morvane's hooks were taken out of settings.json and the status line "
                  "Morvane added was taken out; everything else in it stays as it was. The file as "
                  "it was before was saved as settings.json.morvane-backup-20250301T141502Z-2."));
    EXPECT_EQ(integration->state(), ClaudeIntegrationState::notInstalled());
    // The removal gives back the first text byte for byte, including its spacing and the final
    // newline.
    EXPECT_EQ(test::readBytes(m_installer.settingsURL), "{\"model\": \"opus\"}\n");
}

// Edits made after the install survive a removal: only the program's own entries leave, the
// file as it stood is backed up first, and the sentence says what was done.
TEST_F(ClaudeIntegrationModelTest, RemovalOfAChangedInstallationKeepsLaterEditsAndSaysWhatItDid)
{
    // This user already has a status line. Installing replaces it, so the removal has to bring
    // my-line back and not merely delete an entry.
    writeSettings("{\"model\": \"opus\", \"statusLine\": {\"type\": \"command\", "
                  "\"command\": \"my-line\"}}\n");
    auto integration = model();
    integration->install();
    ASSERT_EQ(integration->state(), ClaudeIntegrationState::installed());

    auto edited = test::readBytes(m_installer.settingsURL);
    // Six is the length of "opus" with its two quotes. The replacement changes the model and adds
    // a theme key in one go, so both a changed and a new value have to survive.
    edited.replace(edited.find("\"opus\""), 6, "\"sonnet\", \"theme\": \"dark\"");
    writeSettings(edited);
    // The edit went past the model, so its state still says installed until it looks at the file
    // again.
    integration->refresh();
    integration->waitForIdle();
    ASSERT_EQ(integration->state(), ClaudeIntegrationState::changedSinceInstall(true));

    integration->uninstall();
    EXPECT_EQ(integration->phase(),
              Phase::installed("Removed. Morvane's hooks were taken out of settings.json and "
                               "your own status line was put back; everything else in it stays "
                               "as it was. The file as it was before was saved as "
                               "settings.json.morvane-backup-20250301T141502Z-2."));
    EXPECT_EQ(integration->state(), ClaudeIntegrationState::notInstalled());
    const auto settings = test::readBytes(m_installer.settingsURL);
    EXPECT_NE(settings.find("\"theme\": \"dark\""), std::string::npos) << settings;
    EXPECT_NE(settings.find("\"sonnet\""), std::string::npos);
    EXPECT_NE(settings.find("\"my-line\""), std::string::npos);
    EXPECT_EQ(settings.find("morvane"), std::string::npos) << settings;
    // The second backup holds the edited text with the hooks still in it, so the later edits can
    // be recovered from it as well.
    EXPECT_EQ(
        test::readBytes(m_installer.settingsURL.string() + ".morvane-backup-20250301T141502Z-2"),
        edited);

    // A second removal finds nothing of its own and says so.
    integration->uninstall();
    EXPECT_EQ(integration->phase(),
              Phase::installed("Removed. settings.json held none of Morvane's entries and was "
                               "left as it was."));
    EXPECT_EQ(test::readBytes(m_installer.settingsURL), settings);
}

// Looks at settings.json run on a worker thread: one still under way when the user installs
// or removes reports nothing over what that did.
TEST_F(ClaudeIntegrationModelTest, ALookStillUnderWayDoesNotUndoAnInstall)
{
    writeSettings("{\"model\": \"opus\"}\n");
    auto integration = model();
    // Counts phase changes from before the first look, so a late result that overwrote the phase
    // would show up as an extra one.
    QSignalSpy phases(integration.get(), &ClaudeIntegrationModel::phaseChanged);
    integration->refresh();
    integration->preview();
    // preview() switches the phase before it returns, while the look itself has not reported yet.
    EXPECT_EQ(integration->phase(), Phase::working());
    EXPECT_TRUE(integration->isBusy());
    integration->install();
    // Lets the outdated looks finish. Without this wait the checks below could pass before a late
    // result had its chance to overwrite the installation.
    integration->waitForIdle();
    EXPECT_FALSE(integration->isBusy());
    EXPECT_EQ(integration->state(), ClaudeIntegrationState::installed());
    EXPECT_TRUE(integration->phase().is(Phase::Case::installed));
    EXPECT_EQ(phases.count(), 2); // working, then installed

    // The same race for the state: this look may still find the hooks in the file, and its answer
    // must not replace what the removal set.
    integration->refresh();
    integration->uninstall();
    integration->waitForIdle();
    EXPECT_EQ(integration->state(), ClaudeIntegrationState::notInstalled());
}

TEST_F(ClaudeIntegrationModelTest, InstallingWhereNoSettingsExistedSaysInstalled)
{
    auto integration = model();
    integration->install();
    // With no earlier file there is nothing to back up, so the sentence stops after its first
    // word.
    EXPECT_EQ(integration->phase(), Phase::installed("Installed."));
}

TEST_F(ClaudeIntegrationModelTest, FailuresBecomeOneSentenceAndLeaveTheStateAlone)
{
    writeSettings("{\"model\": \"opus\"}\n");
    auto integration = modelWithoutBridge();
    integration->install();
    EXPECT_EQ(integration->phase(),
              Phase::failed("Morvane could not find its bridge helper inside the app bundle. "
                            "Nothing was changed."));
    EXPECT_EQ(test::readBytes(m_installer.settingsURL), "{\"model\": \"opus\"}\n");
    // A manifest left here would describe an installation that never took place.
    EXPECT_FALSE(std::filesystem::exists(m_installer.manifestURL));
    // A preview copies nothing, so it works without a bridge even though the installation has just
    // failed for lack of one.
    integration->preview();
    integration->waitForIdle();
    EXPECT_TRUE(integration->phase().is(Phase::Case::previewing));

    // Valid JSON of the wrong shape: the status line is a string where an object is needed. This
    // model does have a bridge, so the failure can only come from the settings.
    writeSettings("{\"statusLine\": \"mine\"}");
    auto other = model();
    other->install();
    EXPECT_EQ(other->phase(), Phase::failed("statusLine is not an object"));
    writeSettings("{\"a\": 1,}");
    other->preview();
    other->waitForIdle();
    // Bytes count from zero. In {"a": 1,} the comma is byte 7 and the closing brace byte 8, which
    // is where the next key should have begun.
    EXPECT_EQ(other->phase(), Phase::failed("expected a key at byte 8"));
}

TEST_F(ClaudeIntegrationModelTest, AStateCheckThatFailsCountsAsNotInstalled)
{
    auto integration = model();
    integration->install();
    EXPECT_EQ(integration->state(), ClaudeIntegrationState::installed());
    // Replaces a working installation with text that cannot be parsed. The state falls back to not
    // installed instead of keeping its last known value.
    writeSettings("not json");
    integration->refresh();
    integration->waitForIdle();
    EXPECT_EQ(integration->state(), ClaudeIntegrationState::notInstalled());
}

TEST_F(ClaudeIntegrationModelTest, ChoicesNotifyOnlyWhenTheyChange)
{
    auto integration = model();
    QSignalSpy coverage(integration.get(), &ClaudeIntegrationModel::coverageChanged);
    QSignalSpy wraps(integration.get(), &ClaudeIntegrationModel::wrapsStatusLineChanged);
    QSignalSpy phase(integration.get(), &ClaudeIntegrationModel::phaseChanged);
    // One notice for the two calls means the model starts out curated: the first call changes
    // nothing, the second does. In the same way wrapping starts out as true.
    integration->setCoverage(ClaudeToolCoverage::curated);
    integration->setCoverage(ClaudeToolCoverage::everything);
    integration->setWrapsStatusLine(true);
    integration->setWrapsStatusLine(false);
    integration->setPhase(Phase::idle());
    EXPECT_EQ(coverage.count(), 1);
    EXPECT_EQ(wraps.count(), 1);
    EXPECT_EQ(phase.count(), 0);

    // Installs with the choices made above. No settings file existed, so a statusLine in the
    // result could only have come from the installer.
    integration->install();
    const auto settings = test::readBytes(m_installer.settingsURL);
    EXPECT_NE(settings.find("\"PreToolUse\""), std::string::npos);
    EXPECT_EQ(settings.find("statusLine"), std::string::npos);
}

TEST_F(ClaudeIntegrationModelTest, StandardModelFindsClaudesFolderFromTheEnvironment)
{
    // Copies the value, since the pointer from getenv may stop being valid after a later setenv.
    // An unset variable stays distinct from one set to an empty string.
    const auto saved = [](const char *name) -> std::optional<std::string> {
        const char *value = std::getenv(name);
        return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
    };
    const auto home = saved("HOME");
    const auto config = saved("CLAUDE_CONFIG_DIR");
    const auto data = saved("XDG_DATA_HOME");
    ::setenv("HOME", m_folder.path().c_str(), 1);
    ::setenv("XDG_DATA_HOME", (m_folder / "data").c_str(), 1);

    ::setenv("CLAUDE_CONFIG_DIR", "~/alt-claude", 1);
    // A filled CLAUDE_CONFIG_DIR wins over the folder passed in, and its leading ~ stands for
    // HOME, which is the temporary folder here.
    EXPECT_EQ(ClaudeIntegrationModel::standardInstaller(".claude").settingsURL,
              m_folder / "alt-claude" / "settings.json");
    ::setenv("CLAUDE_CONFIG_DIR", "  ", 1);
    // A variable holding nothing but spaces counts as not set, so the folder passed in is used,
    // with its ~ expanded too.
    const auto installer = ClaudeIntegrationModel::standardInstaller("~/.claude-work");
    EXPECT_EQ(installer.settingsURL, m_folder / ".claude-work" / "settings.json");
    EXPECT_EQ(installer.bridgeURL, m_folder / "data" / "Morvane" / "morvane-bridge");

    // A variable that was unset before is removed again, not set to an empty string.
    const auto restore = [](const char *name, const std::optional<std::string> &value) {
        value ? ::setenv(name, value->c_str(), 1) : ::unsetenv(name);
    };
    // The environment belongs to the whole process, so later tests would inherit these values. The
    // checks above are EXPECT and not ASSERT, which would leave the test before this point.
    restore("HOME", home);
    restore("CLAUDE_CONFIG_DIR", config);
    restore("XDG_DATA_HOME", data);
}

} // namespace
} // namespace morvane
