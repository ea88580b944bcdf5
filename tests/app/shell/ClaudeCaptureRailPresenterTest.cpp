#include "app/shell/ClaudeCaptureRailPresenter.hpp"

#include <cstdlib>
#include <filesystem>
#include <map>

#include <gtest/gtest.h>

#include "app/shell/ShellFixture.hpp"

using namespace morvane;

namespace {

// Steps scheduled by the presenter, run when the test moves its clock.
struct ManualClock {
    std::chrono::milliseconds now{0};
    std::multimap<std::chrono::milliseconds, std::function<void()>> steps;

    ClaudeCaptureRailPresenter::Schedule schedule()
    {
        return [this](std::chrono::milliseconds delay, std::function<void()> step) {
            steps.emplace(now + delay, std::move(step));
        };
    }
    void advance(std::chrono::milliseconds by)
    {
        now += by;
        while (!steps.empty() && steps.begin()->first <= now) {
            auto step = std::move(steps.begin()->second);
            steps.erase(steps.begin());
            step();
        }
    }
};

// Sets CLAUDE_CONFIG_DIR for one test and puts back what was there.
struct ConfigFolderVariable {
    explicit ConfigFolderVariable(const std::filesystem::path &folder)
    {
        if (const char *value = std::getenv("CLAUDE_CONFIG_DIR")) {
            previous = value;
        }
        ::setenv("CLAUDE_CONFIG_DIR", folder.c_str(), 1);
    }
    ~ConfigFolderVariable()
    {
        if (previous) {
            ::setenv("CLAUDE_CONFIG_DIR", previous->c_str(), 1);
        } else {
            ::unsetenv("CLAUDE_CONFIG_DIR");
        }
    }
    std::optional<std::string> previous;
};

} // namespace

TEST(ClaudeCaptureRailPresenter, OpensTheDetailOnlyAfterThePointerRestsForItsDelay)
{
    test::Shell shell;
    ManualClock clock;
    ClaudeCaptureRailPresenter presenter(*shell.environment, clock.schedule());
    using namespace std::chrono_literals;

    // Passing over the button, again and again, opens nothing.
    for (int i = 0; i < 5; ++i) {
        presenter.setHovering(true);
        clock.advance(300ms);
        presenter.setHovering(false);
        clock.advance(300ms);
    }
    EXPECT_FALSE(presenter.isShowingDetail());

    presenter.setHovering(true);
    clock.advance(449ms);
    EXPECT_FALSE(presenter.isShowingDetail());
    clock.advance(1ms);
    EXPECT_TRUE(presenter.isShowingDetail());

    // Leaving does not close it; a click keeps the last answer and leaves it as it is.
    presenter.setHovering(false);
    clock.advance(1s);
    EXPECT_TRUE(presenter.isShowingDetail());
    presenter.click();
    EXPECT_EQ(shell.library.announcements,
              std::vector<std::string>{AppEnvironment::transcriptOffMessage()});
    EXPECT_TRUE(presenter.isShowingDetail());
    presenter.detailDismissed();
    EXPECT_FALSE(presenter.isShowingDetail());
}

TEST(ClaudeCaptureRailPresenter, TheDetailNamesTheFolderAndWhatIsWrong)
{
    test::Shell shell;
    ClaudeCaptureRailPresenter presenter(*shell.environment);
    shell.settings().setClaudeDirectoryName(".claude");
    const auto projects = shell.folder / "home" / ".claude" / "projects";

    // Both problems: the folder is missing and the hot key is taken, in that order.
    shell.environment->setTranscriptHotKeyUnavailable(true);
    auto detail = presenter.detail();
    EXPECT_EQ(detail.pathLine, QStringLiteral("~/.claude/projects"));
    EXPECT_TRUE(detail.pathMissing);
    ASSERT_EQ(detail.warnings.size(), 2u);
    EXPECT_EQ(detail.warnings[0],
              QStringLiteral("No sessions there. Set the folder in Settings ▸ Capture."));
    EXPECT_EQ(detail.warnings[1], QStringLiteral("Super+Shift+J is taken by another app."));

    // Neither: no warning rows.
    std::filesystem::create_directories(projects);
    shell.environment->setTranscriptHotKeyUnavailable(false);
    detail = presenter.detail();
    EXPECT_FALSE(detail.pathMissing);
    EXPECT_TRUE(detail.warnings.empty());

    // A folder named by the environment: the line still shows the stored name, while the
    // colour and the warning follow the folder actually read.
    test::TempDir elsewhere;
    ConfigFolderVariable variable(elsewhere.path() / "missing");
    detail = presenter.detail();
    EXPECT_EQ(detail.pathLine, QStringLiteral("~/.claude/projects"));
    EXPECT_TRUE(detail.pathMissing);
    EXPECT_EQ(detail.warnings.size(), 1u);
}

TEST(ClaudeCaptureRailPresenter, TheSwitchWatchesAnswersAndTheButtonFollowsIt)
{
    test::Shell shell;
    ClaudeCaptureRailPresenter presenter(*shell.environment);
    int changes = 0;
    QObject::connect(&presenter, &ClaudeCaptureRailPresenter::changed, [&] { ++changes; });
    EXPECT_FALSE(presenter.isActive());
    EXPECT_EQ(presenter.help(), QStringLiteral("Keep Claude's last answer (Super+Shift+J)"));
    EXPECT_EQ(presenter.detail().caption,
              QStringLiteral("Off — press Super+Shift+J or click the icon to grab the last "
                             "answer."));

    presenter.setWatching(true);
    EXPECT_TRUE(presenter.isActive());
    EXPECT_TRUE(shell.settings().readsClaudeTranscript());
    EXPECT_NE(shell.environment->transcriptWatcher(), nullptr);
    EXPECT_EQ(presenter.detail().caption,
              QStringLiteral("Every new answer is offered as it arrives. Nothing is kept until "
                             "you say so."));

    // Off again: reading stays on, so new answers still light the dot.
    presenter.setWatching(false);
    EXPECT_FALSE(presenter.isActive());
    EXPECT_TRUE(shell.settings().readsClaudeTranscript());
    shell.environment->setHasUnseenClaudeAnswer(true);
    EXPECT_TRUE(presenter.showsUnseenDot());
    EXPECT_GE(changes, 3);
}
