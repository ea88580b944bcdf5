#include "ui/shell/AppDelegate.hpp"

#include <fstream>
#include <functional>
#include <optional>

#include <QCoreApplication>
#include <QEvent>
#include <QTest>

#include <gtest/gtest.h>

#include "app/clipboard/ClipboardRepository.hpp"
#include "app/files/OpenFileStore.hpp"
#include "app/shell/ShellFixture.hpp"
#include "ui/shell/MainWindow.hpp"

namespace morvane::test {
namespace {

struct Launch {
    Launch()
    {
        AppEnvironment::Options options;
        options.supportFolder = folder / "support";
        options.defaults = &defaults;
        options.earlierDefaults = &earlier;
        options.workspace = std::make_unique<FakeWorkspace>();
        auto keys = std::make_unique<FakeGrabber>();
        grabber = keys.get();
        options.hotKeyGrabber = std::move(keys);
        options.answerRoot = folder / "answers";
        options.home = folder / "home";
        delegate = std::make_unique<AppDelegate>(std::move(options));
        window = std::make_unique<MainWindow>(&delegate->environment());
        delegate->setWindow(window.get());
    }

    // Launches and opens `file`, written as "draft", then edits it without saving.
    void openWithUnsavedEdits(const std::filesystem::path &file)
    {
        std::ofstream(file) << "draft\n";
        delegate->didFinishLaunching();
        delegate->open({file});
        auto &files = delegate->environment().files();
        ASSERT_TRUE(QTest::qWaitFor([&] { return files.files().size() == 1; }, 10000));
        files.setBuffer("draft, edited\n", files.files()[0].id);
    }

    TempDir folder;
    UserDefaults defaults{folder / "defaults.json"};
    UserDefaults earlier{folder / "earlier.json"};
    FakeGrabber *grabber = nullptr;
    std::unique_ptr<AppDelegate> delegate;
    std::unique_ptr<MainWindow> window;
};

TEST(AppDelegate, LaunchingShowsTheWindowThenOpensQueuedFilesThenStarts)
{
    Launch launch;
    launch.grabber->refused = {Key::j};
    auto &environment = launch.delegate->environment();
    const auto file = launch.folder / "notes.md";
    std::ofstream(file) << "# Notes\n";

    launch.delegate->open({file});
    EXPECT_FALSE(launch.window->isVisible());
    EXPECT_TRUE(environment.files().files().empty());

    launch.delegate->didFinishLaunching();
    EXPECT_TRUE(launch.window->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return environment.files().files().size() == 1; }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return launch.delegate->hasStarted(); }, 10000));
    EXPECT_FALSE(environment.windowHotKeyUnavailable());
    EXPECT_TRUE(environment.transcriptHotKeyUnavailable());
    EXPECT_NE(environment.monitor(), nullptr);

    // An empty list shows nothing; a reopen shows the window.
    launch.window->hide();
    launch.delegate->open({});
    EXPECT_FALSE(launch.window->isVisible());
    launch.delegate->reopen();
    EXPECT_TRUE(launch.window->isVisible());

    launch.delegate->willTerminate();
    launch.delegate->willTerminate();
    EXPECT_EQ(environment.hotKeys().registrationCount(), 0u);
}

TEST(AppDelegate, QuittingWithUnsavedWorkAsksAndACancelKeepsRunning)
{
    Launch launch;
    auto &environment = launch.delegate->environment();
    EXPECT_TRUE(launch.delegate->shouldTerminate());

    const auto file = launch.folder / "draft.md";
    ASSERT_NO_FATAL_FAILURE(launch.openWithUnsavedEdits(file));
    int asked = 0;
    environment.filePrompts.askAboutUnsavedWork = [&](const TextFile &) {
        ++asked;
        return UnsavedWorkReview::Answer::cancel;
    };
    EXPECT_FALSE(launch.delegate->shouldTerminate());
    EXPECT_EQ(asked, 1);
}

// A logout asks about unsaved files only when there are some and the session manager lets
// the program ask; the answer decides whether the logout goes on.
TEST(AppDelegate, ALogoutAsksAboutUnsavedWorkWhenTheSessionManagerLetsIt)
{
    Launch launch;
    auto &environment = launch.delegate->environment();
    int requests = 0;
    const auto mayAsk = [&](bool granted) {
        return [&requests, granted] {
            ++requests;
            return granted;
        };
    };
    EXPECT_TRUE(launch.delegate->sessionMayEnd(mayAsk(true)));
    EXPECT_EQ(requests, 0) << "nothing unsaved: the session manager is not kept waiting";

    const auto file = launch.folder / "draft.md";
    ASSERT_NO_FATAL_FAILURE(launch.openWithUnsavedEdits(file));

    struct Case {
        bool granted;
        UnsavedWorkReview::Answer answer;
        bool mayEnd;
        int asked;
    };
    using Answer = UnsavedWorkReview::Answer;
    for (const auto &[granted, answer, mayEnd, asked] : {
             Case{true, Answer::cancel, false, 1},
             Case{true, Answer::discard, true, 1},
             Case{false, Answer::cancel, true, 0},
         }) {
        SCOPED_TRACE(testing::Message()
                     << "granted " << granted << ", answer " << static_cast<int>(answer));
        int questions = 0;
        environment.filePrompts.askAboutUnsavedWork = [&, answer = answer](const TextFile &) {
            ++questions;
            return answer;
        };
        requests = 0;
        EXPECT_EQ(launch.delegate->sessionMayEnd(mayAsk(granted)), mayEnd);
        EXPECT_EQ(requests, 1);
        EXPECT_EQ(questions, asked);
    }
    // Discarding at a logout leaves the file as it was on disk.
    std::ifstream stored(file);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(stored), {}), "draft\n");
}

// Keeps every expose from the program's windows, as a desktop that never shows them would.
class NoExpose final : public QObject {
public:
    NoExpose() { QCoreApplication::instance()->installEventFilter(this); }
    ~NoExpose() override { QCoreApplication::instance()->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *, QEvent *event) override { return event->type() == QEvent::Expose; }
};

// The global hot keys, the after-first-paint step and the library's load wait until the
// window has been painted once, so that they leave the processor to the first paint; a
// window never exposed leaves them to the fallback. Each comes once.
TEST(AppDelegate, TheLibraryLoadsAfterTheWindowsFirstExposeOrFromTheFallback)
{
    using Stage = AppEnvironment::StartStage;
    for (const bool exposed : {true, false}) {
        SCOPED_TRACE(exposed ? "exposed" : "never exposed");
        Launch launch;
        auto &environment = launch.delegate->environment();
        std::function<void()> fallback;
        launch.delegate->setStartFallback(
            [&](std::function<void()> start) { fallback = std::move(start); });
        // The step runs before the load starts.
        int steps = 0;
        std::optional<Stage> stageAtStep;
        launch.delegate->setAfterFirstPaint([&] {
            ++steps;
            stageAtStep = environment.startStage();
        });
        std::optional<NoExpose> noExpose;
        if (!exposed)
            noExpose.emplace();

        launch.delegate->didFinishLaunching();
        EXPECT_TRUE(launch.window->isVisible());
        EXPECT_EQ(environment.startStage(), Stage::notStarted);
        EXPECT_EQ(environment.hotKeys().registrationCount(), 0u);
        EXPECT_EQ(steps, 0);
        // The window shows that the library is still to be read, until it has been.
        EXPECT_TRUE(environment.repository().isLoading());
        ASSERT_TRUE(fallback);
        const auto started = [&] { return environment.startStage() != Stage::notStarted; };
        if (exposed) {
            ASSERT_TRUE(QTest::qWaitFor(started, 10000));
        } else {
            QTest::qWait(100);
            EXPECT_FALSE(started());
        }
        // The fallback starts the load, or after the expose nothing more.
        fallback();
        EXPECT_TRUE(started());
        EXPECT_EQ(steps, 1);
        EXPECT_EQ(stageAtStep, Stage::notStarted);
        EXPECT_EQ(environment.hotKeys().registrationCount(), 2u);
        ASSERT_TRUE(QTest::qWaitFor([&] { return launch.delegate->hasStarted(); }, 10000));
        EXPECT_FALSE(environment.repository().isLoading());
        launch.delegate->willTerminate();
    }
}

} // namespace
} // namespace morvane::test
