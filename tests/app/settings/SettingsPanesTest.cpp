#include "app/settings/SettingsPanes.hpp"

#include <fstream>
#include <memory>

#include <QSignalSpy>

#include <gtest/gtest.h>

#include "app/settings/SettingsControls.hpp"
#include "platform/settings/UserDefaults.hpp"
#include "support/TempDir.hpp"

namespace morvane {
namespace {

class SettingsPanesTest : public ::testing::Test {
protected:
    test::TempDir folder;
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<SettingsStore> settings;
    int monitoring = 0, capture = 0, watcher = 0;
    SettingsActions actions{
        [this] { ++monitoring; }, [this] { ++capture; }, [this] { ++watcher; }, {}, false, {}, {}};

    void open(const std::string &stored = "{}")
    {
        std::ofstream(folder / "defaults.json") << stored;
        defaults = std::make_unique<UserDefaults>(folder / "defaults.json");
        settings = std::make_unique<SettingsStore>(*defaults);
    }

    void SetUp() override { open(); }

    const SettingsRow &row(const std::vector<SettingsSection> &pane, const QString &text)
    {
        for (const auto &section : pane) {
            for (const auto &row : section.rows) {
                if (row.text == text || row.stepperFormat == text) {
                    return row;
                }
            }
        }
        static SettingsRow none;
        ADD_FAILURE() << "no row " << text.toStdString();
        return none;
    }

    std::string storedFile()
    {
        std::ifstream in(folder / "defaults.json");
        return {std::istreambuf_iterator<char>(in), {}};
    }
};

TEST_F(SettingsPanesTest, EachToggleWritesItsSettingAndCallsOnlyItsOwnApply)
{
    const auto capturePane = SettingsPanes::capture(actions);
    const auto displayPane = SettingsPanes::display(actions);
    const auto privacyPane = SettingsPanes::privacy(actions);
    const struct {
        const std::vector<SettingsSection> &pane;
        QString label;
        bool startsOn;
        bool (SettingsStore::*stored)() const;
        bool storedWhenOff;
        int *apply;
    } cases[] = {
        {capturePane, "Watch the clipboard", true, &SettingsStore::isMonitoringPaused, true,
         &monitoring},
        {capturePane, "Keep Claude responses without asking", true,
         &SettingsStore::keepsClaudeResponsesAutomatically, false, nullptr},
        {capturePane, "Complete a copied response from its file", true,
         &SettingsStore::completesFromResponseFile, false, nullptr},
        {capturePane, "Read the current session with Super+Shift+J", false,
         &SettingsStore::readsClaudeTranscript, false, nullptr},
        {capturePane, "Watch /tmp/claude-*/response.md", false,
         &SettingsStore::watchesClaudeResponseFiles, false, &watcher},
        {displayPane, "Show the library panel", true, &SettingsStore::showsLibraryPanel, false,
         nullptr},
        {displayPane, "Show the flame in the system tray", false, &SettingsStore::showsMenuBarIcon,
         false, nullptr},
        {displayPane, "Render Claude responses as documents", true,
         &SettingsStore::parsesClaudeResponses, false, nullptr},
        {displayPane, "Clean up terminal artefacts", true, &SettingsStore::cleansTerminalArtefacts,
         false, &capture},
        {privacyPane, "Never store anything that looks like a secret", false,
         &SettingsStore::skipsSensitiveContent, false, nullptr},
        {privacyPane, "Forget flagged entries after a while", true,
         &SettingsStore::expiresSensitiveContent, false, nullptr},
    };
    for (const auto &c : cases) {
        const auto &toggle = row(c.pane, c.label);
        ASSERT_EQ(toggle.kind, SettingsRow::Kind::toggle) << c.label.toStdString();
        EXPECT_EQ(SettingsPanes::toggleValue(toggle, *settings), c.startsOn)
            << c.label.toStdString();
        monitoring = capture = watcher = 0;
        SettingsPanes::writeToggle(toggle, *settings, false);
        EXPECT_EQ((settings.get()->*c.stored)(), c.storedWhenOff) << c.label.toStdString();
        SettingsPanes::writeToggle(toggle, *settings, true);
        EXPECT_EQ((settings.get()->*c.stored)(), !c.storedWhenOff) << c.label.toStdString();
        // One apply per flip, and only the row's own.
        EXPECT_EQ(monitoring + capture + watcher, c.apply ? 2 : 0) << c.label.toStdString();
        if (c.apply) {
            EXPECT_EQ(*c.apply, 2) << c.label.toStdString();
        }
    }
}

TEST_F(SettingsPanesTest, PickersShowOnlyStoredValuesTheyHoldAndNeverRewriteOthers)
{
    open(R"({"minimumCharacterCount": 300, "capturePromptSeconds": 60})");
    const auto pane = SettingsPanes::capture(actions);
    const auto &minimum = row(pane, "Only ask for copies of at least");
    const auto &wait = row(pane, "Wait for an answer");
    const auto &largest = row(pane, "Ignore anything larger than");

    QSignalSpy changed(settings.get(), &SettingsStore::minimumCharacterCountChanged);
    EXPECT_EQ(SettingsPanes::pickerSelection(minimum, *settings), std::nullopt);
    EXPECT_EQ(SettingsPanes::pickerSelection(wait, *settings), 2u);
    EXPECT_EQ(SettingsPanes::pickerSelection(largest, *settings), 2u); // the default, 1 MB
    EXPECT_EQ(changed.count(), 0);
    EXPECT_NE(storedFile().find("300"), std::string::npos);
    EXPECT_EQ(settings->minimumCharacterCount(), 300);

    SettingsPanes::writePicker(wait, *settings, 3);
    EXPECT_EQ(settings->capturePromptSeconds(), 0);
    EXPECT_EQ(capture, 1);
    SettingsPanes::writePicker(minimum, *settings, 0);
    EXPECT_EQ(settings->minimumCharacterCount(), 0);
    SettingsPanes::writePicker(largest, *settings, 3);
    EXPECT_EQ(settings->maximumCharacterCount(), 5'000'000);
    EXPECT_EQ(capture, 1);
}

TEST_F(SettingsPanesTest, SteppersStayInTheirRangeAndLabelThePlainNumber)
{
    const auto entries = row(SettingsPanes::capture(actions), "Keep %1 entries");
    const auto minutes = row(SettingsPanes::privacy(actions), "After %1 minutes");
    EXPECT_EQ(SettingsPanes::stepperLabel(entries, *settings), "Keep 500 entries");
    SettingsPanes::writeStepper(entries, *settings, 550);
    EXPECT_EQ(settings->historyLimit(), 550);
    SettingsPanes::writeStepper(entries, *settings, 20050);
    EXPECT_EQ(SettingsPanes::stepperLabel(entries, *settings), "Keep 20000 entries");
    SettingsPanes::writeStepper(entries, *settings, 0);
    EXPECT_EQ(settings->historyLimit(), 50);

    // The lifetime row shows only while flagged entries expire, and keeps its number.
    EXPECT_TRUE(SettingsPanes::isShown(minutes, *settings));
    EXPECT_EQ(SettingsPanes::stepperLabel(minutes, *settings), "After 5 minutes");
    SettingsPanes::writeStepper(minutes, *settings, 241);
    EXPECT_EQ(settings->sensitiveLifetimeMinutes(), 240);
    settings->setExpiresSensitiveContent(false);
    EXPECT_FALSE(SettingsPanes::isShown(minutes, *settings));
    settings->setExpiresSensitiveContent(true);
    EXPECT_EQ(SettingsPanes::stepperLabel(minutes, *settings), "After 240 minutes");
}

TEST_F(SettingsPanesTest, TheHotKeyWarningIsARowOnlyWhileTheKeyIsTaken)
{
    const auto warnings = [](const std::vector<SettingsSection> &pane) {
        int count = 0;
        for (const auto &section : pane)
            for (const auto &row : section.rows)
                count += row.kind == SettingsRow::Kind::warning;
        return count;
    };
    EXPECT_EQ(warnings(SettingsPanes::capture(actions)), 0);
    actions.transcriptHotKeyUnavailable = true;
    EXPECT_EQ(warnings(SettingsPanes::capture(actions)), 1);
}

TEST_F(SettingsPanesTest, NothingLeavesTheComputerIsSaidOnlyWhileItIsTrue)
{
    // Summaries start on, in the structured mode: session text goes to the model.
    const auto statement = [&] { return SettingsPanes::privacyStatement(*settings); };
    const auto about = [&] {
        return AboutTexts::storageStatement(*settings, "~/.local/share/Morvane");
    };
    EXPECT_TRUE(statement().contains("sends session text to the model"));
    EXPECT_FALSE(statement().contains("sends nothing"));
    EXPECT_TRUE(about().contains("session text goes to the model"));

    settings->setClaudePrivacyMode(ClaudePrivacyMode::metadataOnly);
    EXPECT_TRUE(statement().contains("sends nothing to any model"));
    EXPECT_FALSE(about().contains("model"));

    settings->setClaudePrivacyMode(ClaudePrivacyMode::exactContext);
    settings->setGeneratesClaudeSummaries(false);
    EXPECT_TRUE(statement().contains("sends nothing to any model"));
}

TEST_F(SettingsPanesTest, TheClearQuestionCountsTheClips)
{
    EXPECT_TRUE(SettingsPanes::clearLibraryQuestion(1).contains("all 1 clip "));
    EXPECT_TRUE(SettingsPanes::clearLibraryQuestion(20000).contains("all 20000 clips"));
}

TEST_F(SettingsPanesTest, SummarySwitchFollowsThePrivacyModeWithoutWriting)
{
    EXPECT_TRUE(SessionSummaries::toggleShowsOn(*settings));
    EXPECT_TRUE(SessionSummaries::toggleEnabled(*settings));
    EXPECT_EQ(SessionSummaries::warning(*settings), std::nullopt);

    settings->setClaudePrivacyMode(ClaudePrivacyMode::metadataOnly);
    EXPECT_FALSE(SessionSummaries::toggleShowsOn(*settings));
    EXPECT_FALSE(SessionSummaries::toggleEnabled(*settings));
    EXPECT_TRUE(SessionSummaries::warning(*settings)->startsWith("Unavailable in Metadata only: "));
    EXPECT_TRUE(settings->generatesClaudeSummaries());

    settings->setClaudePrivacyMode(ClaudePrivacyMode::structured);
    EXPECT_TRUE(SessionSummaries::toggleShowsOn(*settings));
}

TEST_F(SettingsPanesTest, ExcludedApplicationsAddSortedAndRemoveInPlace)
{
    settings->setExcludedBundleIdentifiers({"org.b", "com.z", "org.a"});
    QString draft = "  \torg.keepassxc.KeePassXC \t";
    EXPECT_TRUE(ExcludedApplications::addDraft(*settings, draft));
    EXPECT_TRUE(draft.isEmpty());
    EXPECT_EQ(settings->excludedBundleIdentifiers(),
              (std::vector<std::string>{"com.z", "org.a", "org.b", "org.keepassxc.KeePassXC"}));

    draft = "org.a";
    EXPECT_FALSE(ExcludedApplications::addDraft(*settings, draft));
    EXPECT_EQ(draft, "org.a");
    draft = "Org.A";
    EXPECT_TRUE(ExcludedApplications::addDraft(*settings, draft));
    EXPECT_EQ(settings->excludedBundleIdentifiers().front(), "Org.A");
    draft = "with inner space";
    EXPECT_TRUE(ExcludedApplications::addDraft(*settings, draft));

    EXPECT_FALSE(ExcludedApplications::canAdd("  \t "));
    draft = "   ";
    EXPECT_FALSE(ExcludedApplications::addDraft(*settings, draft));
    EXPECT_FALSE(ExcludedApplications::add(*settings, "com.z"));

    settings->setExcludedBundleIdentifiers({"z", "a", "m", "a"});
    ExcludedApplications::remove(*settings, "a");
    EXPECT_EQ(settings->excludedBundleIdentifiers(), (std::vector<std::string>{"z", "m"}));
    settings->resetExcludedBundleIdentifiers();
    EXPECT_EQ(settings->excludedBundleIdentifiers(),
              SettingsStore::defaultExcludedBundleIdentifiers());
}

TEST_F(SettingsPanesTest, AutomaticPasteWaitsOnlyWhileOnWithoutKeyTyping)
{
    bool canType = false;
    int asked = 0;
    AutomaticPasteModel model(*settings, [&] {
        ++asked;
        return canType;
    });
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(model.isWaiting());
    model.setEnabled(true);
    EXPECT_TRUE(settings->automaticPasteEnabled());
    EXPECT_TRUE(model.isWaiting());
    canType = true;
    EXPECT_TRUE(model.isWaiting()); // nothing polls
    model.checkAgain();
    EXPECT_FALSE(model.isWaiting());
    model.setEnabled(false);
    EXPECT_EQ(asked, 4);
}

TEST_F(SettingsPanesTest, AboutCreditsAndVersion)
{
    EXPECT_EQ(AboutTexts::version("", ""), "Version 0 (0)");
    EXPECT_EQ(AboutTexts::version("1.2", ""), "Version 1.2 (0)");
    const QString themes = AboutTexts::themeCredits();
    EXPECT_FALSE(themes.contains("Morvane by"));
    EXPECT_TRUE(themes.startsWith("Tokyo Night by "));
    EXPECT_TRUE(
        themes.endsWith(". Palettes are used as published; Morvane maps them onto its own roles."));
    const QString fonts = AboutTexts::fontCredits();
    EXPECT_LT(fonts.indexOf("Inter"), fonts.indexOf("JetBrains Mono"));
    EXPECT_LT(fonts.indexOf("JetBrains Mono"), fonts.indexOf("Space Grotesk"));
}

} // namespace
} // namespace morvane
