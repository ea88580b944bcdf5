/*
 * Drives the sheet that installs and removes the Claude Code integration by keys and clicks, and
 * checks the model and the files behind it. Each test builds a fresh workspace fixture and puts
 * the sheet on its integration model. Input on the sheet moves the model's phase or state, and the
 * sheet's labels and visible parts follow. Previews and refreshes finish on a worker, so
 * waitForIdle has to come before their result is read, while install and remove are checked
 * straight after the call.
 */
#include <fstream>
#include <iterator>

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include "ui/sessions/InstallSheet.hpp"
#include "ui/sessions/SessionsWorkspaceFixture.hpp"
#include "ui/sessions/SymbolLabel.hpp"

using namespace morvane;
using Phase = ClaudeIntegrationModel::Phase;

// The walk goes from idle to preview, installed, back to idle, and to a second preview that closes
// the sheet. The key presses the primary button except while that button says Back.
TEST(InstallSheet, ReturnWalksPreviewAndInstallButNeverPressesBack)
{
    test::SessionsWorkspaceFixture workspace;
    int closes = 0;
    InstallSheet sheet(workspace.integration, [&closes] { ++closes; });
    sheet.resize(620, 520);
    sheet.show();
    EXPECT_EQ(sheet.primaryButton()->text(), "Show me what changes");
    EXPECT_FALSE(sheet.removeButton()->isVisible());

    QTest::keyClick(&sheet, Qt::Key_Return);
    workspace.integration.waitForIdle(); // the preview reads settings.json on a worker
    ASSERT_TRUE(workspace.integration.phase().is(Phase::Case::previewing));
    EXPECT_EQ(sheet.primaryButton()->text(), "Install");
    // A preview only plans: the manifest appears with the install, not before.
    EXPECT_FALSE(std::filesystem::exists(workspace.installer.manifestURL));

    QTest::keyClick(&sheet, Qt::Key_Return);
    ASSERT_TRUE(workspace.integration.phase().is(Phase::Case::installed));
    EXPECT_TRUE(std::filesystem::exists(workspace.installer.manifestURL));
    EXPECT_EQ(sheet.primaryButton()->text(), "Back");
    EXPECT_TRUE(sheet.removeButton()->isVisible());

    // Return on a result does nothing; the button itself goes back.
    QTest::keyClick(sheet.primaryButton(), Qt::Key_Return);
    EXPECT_TRUE(workspace.integration.phase().is(Phase::Case::installed));
    QTest::mouseClick(sheet.primaryButton(), Qt::LeftButton);
    EXPECT_TRUE(workspace.integration.phase().is(Phase::Case::idle));

    // Previewing an installed integration has nothing to change: Return is "Done".
    QTest::keyClick(&sheet, Qt::Key_Return);
    workspace.integration.waitForIdle();
    EXPECT_EQ(sheet.primaryButton()->text(), "Done");
    QTest::keyClick(&sheet, Qt::Key_Return);
    // Of the five Returns sent, only the last one closes the sheet, and it does so once.
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(workspace.integration.phase().changes(), false);
}

TEST(InstallSheet, ChoicesBindTheModelAndTheWrapLineFollowsThem)
{
    test::SessionsWorkspaceFixture workspace;
    InstallSheet sheet(workspace.integration, [] {});
    sheet.show();
    QRadioButton *every = nullptr;
    for (auto *radio : sheet.findChildren<QRadioButton *>()) {
        if (radio->text() == "Every tool call") {
            every = radio;
        }
    }
    // The button is found by its visible text, so a changed label stops the test here instead of
    // dereferencing null.
    ASSERT_NE(every, nullptr);
    every->click();
    EXPECT_EQ(workspace.integration.coverage(), ClaudeToolCoverage::everything);

    // findChild takes the first match in the sheet, so this relies on the wrap line being the
    // first SymbolLabel, and the click below on its check box being the first QCheckBox.
    SymbolLabel *wrapLine = sheet.findChild<SymbolLabel *>();
    ASSERT_NE(wrapLine, nullptr);
    EXPECT_TRUE(wrapLine->isVisible());
    sheet.findChild<QCheckBox *>()->click();
    EXPECT_FALSE(workspace.integration.wrapsStatusLine());
    EXPECT_FALSE(wrapLine->isVisible());
    EXPECT_FALSE(workspace.integration.phase().is(Phase::Case::previewing)); // nothing planned
}

TEST(InstallSheet, RemoveAsksFirstOnlyWhenTheSettingsChangedSinceTheInstall)
{
    test::SessionsWorkspaceFixture workspace;
    InstallSheet sheet(workspace.integration, [] {});
    std::vector<QString> questions;
    // The confirm callback holds this by reference, so setting it to true later changes the answer
    // without another setConfirm.
    bool agrees = false;
    sheet.setConfirm([&](QWidget *, const QString &question) {
        questions.push_back(question);
        return agrees;
    });
    sheet.show();
    workspace.integration.install();
    ASSERT_EQ(workspace.integration.state(), ClaudeIntegrationState::installed());

    // Claude Code's settings gain a key of the user's after the install.
    const auto settings = workspace.installer.settingsURL;
    std::string text;
    {
        std::ifstream in(settings);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    // With the brace at position 0 the line goes in at 1, as the object's first member. Its
    // trailing comma relies on another member following.
    text.insert(text.find('{') + 1, "\n  \"theme\": \"dark\",");
    // The temporary stream closes at the end of this statement, so the text is on file before
    // refresh reads it.
    std::ofstream(settings) << text;
    workspace.integration.refresh();
    workspace.integration.waitForIdle();

    sheet.removeButton()->click();
    ASSERT_EQ(questions.size(), 1u);
    // The refusal leaves the integration in place, and the next click asks again.
    EXPECT_NE(workspace.integration.state(), ClaudeIntegrationState::notInstalled());
    agrees = true;
    sheet.removeButton()->click();
    EXPECT_EQ(workspace.integration.state(), ClaudeIntegrationState::notInstalled());
    std::ifstream in(settings);
    const std::string after(std::istreambuf_iterator<char>(in), {});
    EXPECT_NE(after.find("\"theme\": \"dark\""), std::string::npos) << after;

    // Installed and untouched: removed at once.
    workspace.integration.install();
    sheet.removeButton()->click();
    // Still the two questions from before: this removal asked none.
    EXPECT_EQ(questions.size(), 2u);
    EXPECT_EQ(workspace.integration.state(), ClaudeIntegrationState::notInstalled());
}
