#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "app/claude/compact/CompactAdvisorModel.hpp"
#include "support/ScriptedGenerator.hpp"
#include "support/SessionStates.hpp"
#include "ui/sessions/CompactAdviceBlock.hpp"
#include "ui/sessions/FilesPane.hpp"
#include "ui/sessions/InstructionsPane.hpp"
#include "ui/sessions/TaskBoardPane.hpp"
#include "ui/sessions/TimelinePane.hpp"

using namespace morvane;

namespace {

const Date now = test::at(1'750'000'000);

bool showsText(const QWidget &pane, const QString &text)
{
    for (const auto *label : pane.findChildren<QLabel *>()) {
        if (label->text() == text) {
            return true;
        }
    }
    return false;
}

ClaudeSessionState filling(double fill)
{
    auto state =
        test::sessionState("s", "/home/dev/shop", "main", ClaudeSessionStatus::active(), now);
    state.contextSamples = {
        test::contextSample(200000, static_cast<std::int64_t>(fill * 200000), 0)};
    return state;
}

} // namespace

TEST(SessionPanes, EmptySessionsSayWhatIsMissing)
{
    const ClaudeSessionState empty;
    EXPECT_TRUE(showsText(TaskBoardPane(empty, 1.0), "No tasks recorded for this session."));
    EXPECT_TRUE(
        showsText(InstructionsPane(empty, 1.0), "No instruction files recorded for this session."));
    EXPECT_TRUE(
        showsText(FilesPane(empty, 1.0), "No files read, edited or created in this session."));
    EXPECT_TRUE(showsText(TimelinePane(empty, 1.0), "Nothing recorded for this session yet."));
}

TEST(SessionPanes, AdviceBannerOnlyOnceCompactingIsAdvised)
{
    CompactAdvisorModel model(
        std::make_shared<test::ScriptedGenerator>(), [] { return ClaudePrivacyMode::structured; },
        [] { return false; });
    using Placement = CompactAdvicePresenter::Placement;
    QWidget host;
    auto *column = new QVBoxLayout(&host);
    auto *suggestedBanner =
        new CompactAdviceBlock(filling(0.6), model, nullptr, Placement::banner, 1.0);
    auto *suggestedSection =
        new CompactAdviceBlock(filling(0.6), model, nullptr, Placement::pane, 1.0);
    auto *none = new CompactAdviceBlock(filling(0.3), model, nullptr, Placement::pane, 1.0);
    auto *advised = new CompactAdviceBlock(filling(0.75), model, nullptr, Placement::banner, 1.0);
    for (auto *block : {suggestedBanner, suggestedSection, none, advised}) {
        column->addWidget(block);
    }
    host.show();
    EXPECT_FALSE(suggestedBanner->isVisible());
    EXPECT_TRUE(suggestedSection->isVisible());
    EXPECT_FALSE(none->isVisible());
    EXPECT_TRUE(advised->isVisible());
    EXPECT_TRUE(showsText(*advised, "WORTH DOING NOW"));
    // Shown, the block asked the advisor, which may not generate: the plain instruction.
    QCoreApplication::processEvents();
    EXPECT_TRUE(showsText(*advised,
                          QString::fromUtf8("Generation is switched off in Settings — this is the "
                                            "plain instruction.")));

    const auto buttons = advised->findChildren<QPushButton *>();
    ASSERT_FALSE(buttons.empty());
    QTest::mouseClick(buttons.front(), Qt::LeftButton);
    ASSERT_TRUE(advised->copiedMark().strategy().has_value());
    EXPECT_EQ(*advised->copiedMark().strategy(),
              CompactAdvisorModel::fallbackOptions()[0].strategy);
    QCoreApplication::processEvents();
    bool marked = false;
    for (const auto *button : advised->findChildren<QPushButton *>()) {
        marked = marked || button->text().contains("Copied");
    }
    EXPECT_TRUE(marked);
}
