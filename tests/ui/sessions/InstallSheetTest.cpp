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
    ASSERT_TRUE(workspace.integration.phase().is(Phase::Case::previewing));
    EXPECT_EQ(sheet.primaryButton()->text(), "Install");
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
    EXPECT_EQ(sheet.primaryButton()->text(), "Done");
    QTest::keyClick(&sheet, Qt::Key_Return);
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
    ASSERT_NE(every, nullptr);
    every->click();
    EXPECT_EQ(workspace.integration.coverage(), ClaudeToolCoverage::everything);

    SymbolLabel *wrapLine = sheet.findChild<SymbolLabel *>();
    ASSERT_NE(wrapLine, nullptr);
    EXPECT_TRUE(wrapLine->isVisible());
    sheet.findChild<QCheckBox *>()->click();
    EXPECT_FALSE(workspace.integration.wrapsStatusLine());
    EXPECT_FALSE(wrapLine->isVisible());
    EXPECT_FALSE(workspace.integration.phase().is(Phase::Case::previewing)); // nothing planned
}
