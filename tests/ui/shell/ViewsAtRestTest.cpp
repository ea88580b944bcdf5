// Every view at rest: each is shown, left to settle, and then the event loop turns for a
// while with nothing happening. No widget of its window may lay out or paint again in that
// time; a view that asks for another layout or paint without a cause keeps a core busy
// while the user only reads.

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPointer>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>

#include <gtest/gtest.h>

#include "app/claude/compact/CompactAdvisorModel.hpp"
#include "app/claude/narrative/ContextNarrativeModel.hpp"
#include "app/claude/sessions/ClaudeSessionsModel.hpp"
#include "app/clipboard/ClipboardRepository.hpp"
#include "app/clipboard/PendingCaptureController.hpp"
#include "app/files/OpenFileStore.hpp"
#include "app/library/LibraryModel.hpp"
#include "app/settings/AppearanceModel.hpp"
#include "app/settings/SettingsStore.hpp"
#include "app/shell/ShellFixture.hpp"
#include "app/support/LibraryFixture.hpp"
#include "core/files/FilePath.hpp"
#include "platform/settings/DefaultApplications.hpp"
#include "platform/settings/DesktopAppearance.hpp"
#include "support/AwaitTask.hpp"
#include "support/FileBytes.hpp"
#include "support/SessionStates.hpp"
#include "ui/documents/DocumentViewer.hpp"
#include "ui/editor/FileEditorSplit.hpp"
#include "ui/library/LibraryPanel.hpp"
#include "ui/palette/CommandPaletteOverlay.hpp"
#include "ui/palette/CommandPaletteView.hpp"
#include "ui/prompt/CapturePromptController.hpp"
#include "ui/prompt/CapturePromptHost.hpp"
#include "ui/prompt/CapturePromptPanel.hpp"
#include "ui/prompt/CapturePromptView.hpp"
#include "ui/settings/SettingsContext.hpp"
#include "ui/settings/SettingsWindow.hpp"
#include "ui/shell/MainWindow.hpp"
#include "ui/shell/MainWindowView.hpp"
#include "ui/shell/MorvaneWindowController.hpp"
#include "ui/support/StillApplications.hpp"
#include "ui/support/UiApplication.hpp"

namespace morvane::views_at_rest_test {
namespace {

// Counts the paints and layout requests that reach any widget, by the widget's class and
// name, so a failure says who keeps working.
class Activity final : public QObject {
public:
    Activity() { qApp->installEventFilter(this); }
    ~Activity() override { qApp->removeEventFilter(this); }
    Activity(const Activity &) = delete;
    Activity &operator=(const Activity &) = delete;

    void reset()
    {
        m_seen.clear();
        m_withinScope = 0;
        m_beyondArea = 0;
    }
    // Counts apart what reaches `scope` or a widget inside it.
    void setScope(QWidget *scope) { m_scope = scope; }
    int withinScope() const { return m_withinScope; }
    // Counts apart every layout request, and every paint of more than `leaf`'s own area
    // (the widgets it lies on repaint that area behind it, as it is not opaque).
    void setArea(QWidget *leaf) { m_leaf = leaf; }
    int beyondArea() const { return m_beyondArea; }
    int count() const
    {
        int total = 0;
        for (const auto &[who, times] : m_seen) {
            total += times;
        }
        return total;
    }
    std::string describe() const
    {
        std::ostringstream out;
        for (const auto &[who, times] : m_seen) {
            out << "\n  " << times << " × " << who;
        }
        return out.str();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const auto type = event->type();
        if ((type == QEvent::Paint || type == QEvent::LayoutRequest) && watched->isWidgetType()) {
            std::string who = type == QEvent::Paint ? "paint of " : "layout request of ";
            who += watched->metaObject()->className();
            if (!watched->objectName().isEmpty()) {
                who += " " + watched->objectName().toStdString();
            }
            ++m_seen[who];
            auto *widget = static_cast<QWidget *>(watched);
            if (m_scope != nullptr && (widget == m_scope || m_scope->isAncestorOf(widget))) {
                ++m_withinScope;
            }
            if (m_leaf != nullptr) {
                const auto inWindow = [](const QWidget *of, const QRect &rect) {
                    return rect.translated(of->mapTo(of->window(), QPoint(0, 0)));
                };
                const QRect area = inWindow(m_leaf, m_leaf->rect());
                if (type == QEvent::LayoutRequest || widget->window() != m_leaf->window() ||
                    !area.contains(inWindow(widget, static_cast<QPaintEvent *>(event)->rect()))) {
                    ++m_beyondArea;
                }
            }
        }
        return false;
    }

private:
    std::map<std::string, int> m_seen;
    QPointer<QWidget> m_scope;
    int m_withinScope = 0;
    QPointer<QWidget> m_leaf;
    int m_beyondArea = 0;
};

// A text view lays out a long text a step at a time on timers of its own, and only the last
// step's change of size shows as a layout request: in a slow (sanitizer) build the steps can
// outlast a quiet stretch. The layouts are finished here, and what their sizes change then
// shows within the stretch.
void finishTextLayouts()
{
    for (auto *window : QApplication::topLevelWidgets()) {
        for (auto *text : window->findChildren<QTextEdit *>()) {
            text->document()->documentLayout()->documentSize();
        }
    }
}

// Turns the event loop until a stretch passes without a paint or layout request, bounded
// generously for a loaded machine. What happened before that stretch stays counted.
void settle(Activity &activity)
{
    constexpr int stretch = 250;
    QElapsedTimer waited;
    waited.start();
    int before = activity.count();
    for (;;) {
        finishTextLayouts();
        QTest::qWait(stretch);
        // A layout that a change during the stretch started goes on in steps that show
        // nothing until the last: it is finished before the stretch is judged quiet, and what
        // its size changes is counted in it.
        finishTextLayouts();
        QTest::qWait(50);
        if (activity.count() == before || waited.elapsed() > 20'000) {
            return;
        }
        before = activity.count();
    }
}

// Lets the view settle, then turns the event loop for a while more and says what happened
// then.
void expectRest(Activity &activity, const std::string &view)
{
    settle(activity);
    activity.reset();
    QTest::qWait(600);
    EXPECT_EQ(activity.count(), 0) << view << " keeps working at rest:" << activity.describe();
}

std::string longText(const std::string &paragraph, int paragraphs)
{
    std::string text = "# A long answer\n\n";
    for (int i = 0; i < paragraphs; ++i) {
        text += "## Part " + std::to_string(i + 1) + "\n\n";
        for (int sentence = 0; sentence < 4; ++sentence) {
            text += paragraph + " ";
        }
        text += "\n\n- one point\n- another point\n\n```cpp\nint part = " + std::to_string(i) +
                ";\n```\n\n";
    }
    return text;
}

class ViewsAtRest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::uiApplication();
        // A blinking caret is the one repaint a resting window may make; it is turned off
        // here so that any other shows.
        m_flashTime = QApplication::cursorFlashTime();
        QApplication::setCursorFlashTime(0);
    }
    void TearDown() override { QApplication::setCursorFlashTime(m_flashTime); }

private:
    int m_flashTime = 0;
};

TEST_F(ViewsAtRest, ClipsInEveryDisplayModeAnOpenFileInTheEditorAndTheSessions)
{
    test::Shell shell;
    shell.settings().setShowsLibraryPanel(true);
    shell.settings().setWorkspaceMode(WorkspaceMode::library);
    const std::string english = "The linker cannot find the extensions library because the CI "
                                "image installs only the base package, so the build stops.";
    const std::string hebrew = "המקשר אינו מוצא את ספריית ההרחבות כי תמונת הבנייה מתקינה רק את "
                               "החבילה הבסיסית, ולכן הבנייה נעצרת.";
    const struct {
        const char *name;
        std::string text;
    } clips[] = {
        {"a short left-to-right clip", "git rebase -i --autosquash origin/main"},
        {"a long left-to-right clip", longText(english, 30)},
        {"a short right-to-left clip", "שלום, זה טקסט קצר מימין לשמאל."},
        {"a long right-to-left clip", longText(hebrew, 30)},
    };
    for (const auto &clip : clips) {
        shell.advance(60);
        ClipCapture capture;
        capture.rawText = clip.text;
        capture.sourceApplicationName = "Terminal";
        capture.capturedAt = shell.now;
        ASSERT_TRUE(shell.repository().record(capture));
    }
    // Stored before any view shows them: a write landing later takes a clip's texts out of
    // the repository's hands, to be read back from the store while a view should rest.
    auto &writer = shell.repository().writer();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !writer.isDraining() && writer.committedCount() == writer.enqueuedCount(); },
        20'000));

    MorvaneWindowController controller(*shell.environment);
    auto &window = controller.window();
    controller.show();
    window.resize(1180, 760);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    Activity activity;

    auto &library = shell.environment->libraryModel();
    const auto summaries = shell.repository().summaries();
    ASSERT_EQ(summaries.size(), std::size(clips));
    for (std::size_t i = 0; i < std::size(clips); ++i) {
        // The newest clip stands first.
        const auto &summary = summaries[std::size(clips) - 1 - i];
        library.setSelection(LibrarySelection::clip(summary.id()));
        for (const auto &[mode, modeName] : {std::pair{DisplayMode::document, "document"},
                                             std::pair{DisplayMode::text, "text"},
                                             std::pair{DisplayMode::raw, "raw"}}) {
            library.setDisplayMode(mode, summary);
            // The clip's texts are read from the store on a worker, which on a busy machine
            // can outlast a quiet stretch: the rest is watched once they are in.
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return shell.repository().wholeClipAtHand(summary.id()).has_value(); },
                20'000));
            expectRest(activity,
                       std::string(clips[i].name) + " in " + modeName + " mode in the reading pane");
        }
    }

    // An open Markdown file in the editor, its live preview beside it.
    const auto path = shell.folder / "notes.md";
    test::writeBytes(path, longText(english, 12));
    test::awaitTask(shell.environment->openFiles({path}));
    const auto file = shell.environment->files().file(FilePath::canonical(path));
    ASSERT_TRUE(file);
    shell.environment->files().setEditing(true, file->id);
    library.setSelection(LibrarySelection::file(file->id));
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller.view()->readingPane()->editor(); }));
    // Likewise its preview, parsed on a worker.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const auto *split =
                qobject_cast<FileEditorSplit *>(controller.view()->readingPane()->editor());
            return split == nullptr || !split->isParsingPreview();
        },
        20'000));
    expectRest(activity, "an open file in the editor with its preview");

    // A typed letter in the search lays out and paints the list and the field, not the
    // reading pane, whose clip stays the same.
    library.setSelection(LibrarySelection::clip(summaries.front().id()));
    library.setDisplayMode(DisplayMode::text, summaries.front());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return shell.repository().wholeClipAtHand(summaries.front().id()).has_value(); },
        20'000));
    expectRest(activity, "the newest clip in text mode");
    auto *panel = qobject_cast<LibraryPanel *>(controller.view()->libraryPanel());
    ASSERT_NE(panel, nullptr);
    activity.reset();
    activity.setScope(controller.view()->readingPane());
    QTest::keyClick(panel->searchField(), Qt::Key_G);
    settle(activity);
    EXPECT_GT(activity.count(), 0);
    EXPECT_EQ(activity.withinScope(), 0)
        << "a search keystroke reaches the reading pane:" << activity.describe();
    activity.setScope(nullptr);
    expectRest(activity, "the library after a search keystroke");

    // The sessions workspace, a live session selected, in each of its tabs.
    shell.settings().setWorkspaceMode(WorkspaceMode::sessions);
    auto live = test::recordedSession(true);
    auto other = test::sessionState("w", "/home/dev/projects/payments-service", "main",
                                    ClaudeSessionStatus::waiting(),
                                    live.session.lastActivityAt - std::chrono::minutes(2));
    other.contextSamples = {test::contextSample(200000, 151000, 19000, 2.31)};
    auto &sessions = shell.environment->sessions();
    sessions.replace({live, other});
    sessions.select(live.session.id);
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller.view()->isShowingSessions(); }));
    auto &narratives = shell.environment->narratives();
    auto &advisor = shell.environment->compactAdvisor();
    for (const auto tab : ClaudeSessionsModel::allTabs()) {
        sessions.setTab(tab);
        // The context tab asks for a narrative and advice; each run fails on a worker (the
        // fixture has no claude tool), which on a busy machine can outlast a quiet stretch,
        // and its outcome is then shown: the rest is watched once both have ended.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const auto running = [&](const ClaudeSessionState &state) {
                    return narratives.isRunning(state.session.id) ||
                           advisor.isRunning(state.session.id);
                };
                return !running(live) && !running(other);
            },
            20'000));
        expectRest(activity, "the sessions workspace in its " + ClaudeSessionsModel::rawValue(tab) +
                                 " tab");
    }
}

TEST_F(ViewsAtRest, TheSettingsWindowInEachTab)
{
    test::Shell shell;
    DesktopAppearance desktop{QPalette(), false};
    AppearanceModel appearance{shell.settings(), desktop};
    SettingsContext context(shell.settings(), appearance, &shell.repository());
    context.defaultApplications = std::make_shared<test::StillApplications>();
    context.integration = &shell.environment->integration();
    context.supportFolder = "~/.local/share/Morvane";
    SettingsWindow window(std::move(context));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    Activity activity;
    for (const auto tab : SettingsTabs::all) {
        window.selectTab(tab);
        expectRest(activity, "the settings window in tab " + std::to_string(static_cast<int>(tab)));
    }
}

TEST_F(ViewsAtRest, TheCapturePrompt)
{
    PendingCaptureController offers(PendingCaptureLifetime::untilDismissed(),
                                    TerminalCleanupOptions{});
    offers.offer(test::captureOf("ninja: build stopped: subcommand failed.\nFAILED: "
                                 "src/ui/CMakeFiles/morvane_ui.dir/shell/MainWindow.cpp.o"),
                 Clock::now());
    CapturePromptController prompt;
    prompt.show(new CapturePromptHost(offers));
    ASSERT_NE(prompt.panel(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(prompt.panel()));
    Activity activity;
    expectRest(activity, "the capture prompt with one offer");
    offers.offer(test::captureOf("שלום, זה טקסט קצר מימין לשמאל."), Clock::now());
    expectRest(activity, "the capture prompt with a second offer");
}

// While an offer's time runs out, each step of the countdown moves the bar along the card's
// bottom edge, and nothing else on the card lays out or paints again.
TEST_F(ViewsAtRest, TheCapturePromptCountingDownRepaintsOnlyItsBar)
{
    const auto capture = test::captureOf("ninja: build stopped: subcommand failed.\nFAILED: "
                                         "src/ui/CMakeFiles/morvane_ui.dir/shell/MainWindow.cpp.o");
    Date now = capture.capturedAt;
    PendingCaptureController offers(PendingCaptureLifetime::seconds(60), TerminalCleanupOptions{},
                                    nullptr, [&now] { return now; });
    offers.offer(capture, now);
    CapturePromptController prompt;
    auto *host = new CapturePromptHost(offers);
    prompt.show(host);
    ASSERT_NE(prompt.panel(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(prompt.panel()));
    ASSERT_NE(host->view(), nullptr);
    Activity activity;
    expectRest(activity, "the capture prompt before its countdown moves");
    ASSERT_NE(host->view(), nullptr);

    activity.setScope(host->view()->lifetimeBar());
    activity.setArea(host->view()->lifetimeBar());
    for (int step = 1; step <= 3; ++step) {
        now += std::chrono::seconds(6);
        offers.tick();
        settle(activity);
    }
    EXPECT_GT(activity.withinScope(), 0) << "the bar did not move";
    EXPECT_EQ(activity.beyondArea(), 0)
        << "the countdown made more than its bar work:" << activity.describe();
}

// A change inside the command palette, such as the caret's blink in its field, repaints that
// change and what lies under it, not the whole panel around it.
TEST_F(ViewsAtRest, TheCommandPaletteRepaintsOnlyWhatChangesInIt)
{
    test::LibraryFixture library;
    library.record("git log --oneline --graph --decorate", "org.gnome.Terminal");
    library.record("# Release notes\n\n- faster search\n- palette");
    QWidget window;
    window.resize(900, 640);
    auto *overlay = new CommandPaletteOverlay(library.model, PaletteHost{}, &window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    Activity activity;
    expectRest(activity, "the command palette");

    QLineEdit *field = overlay->panel()->field();
    activity.setScope(field);
    activity.setArea(field);
    field->update(QRect(4, 4, 2, 16));
    settle(activity);
    EXPECT_GT(activity.withinScope(), 0) << "the field was not repainted";
    EXPECT_EQ(activity.beyondArea(), 0)
        << "a change in the field repainted more than the field:" << activity.describe();
}

} // namespace
} // namespace morvane::views_at_rest_test
