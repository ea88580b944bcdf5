/*
 * Drives the settings window through its real widgets and checks what each click or keystroke
 * leaves in the settings store, the clipboard repository and the files of a temporary folder. The
 * fixture owns those models and hands them to the window in a context whose dialogs are replaced
 * by lambdas, so a test sets the answer in a field first and then presses the button. Whatever the
 * dialogs were asked is recorded for the checks. The export panel and the screenshots run outside
 * the fixture, the first against the real file dialog and the second with models built anew for
 * each theme.
 */
#include "ui/settings/SettingsWindow.hpp"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include "app/claude/install/ClaudeIntegrationModel.hpp"
#include "app/claude/sessions/ClaudeSessionsModel.hpp"
#include "app/clipboard/ClipboardRepository.hpp"
#include "app/persistence/InMemoryClipboardStore.hpp"
#include "app/sessions/SessionsWorkspacePresenter.hpp"
#include "app/settings/AppearanceModel.hpp"
#include "app/settings/ClaudeFolderFieldModel.hpp"
#include "app/settings/SettingsStore.hpp"
#include "platform/settings/BundledFonts.hpp"
#include "platform/settings/DefaultApplications.hpp"
#include "platform/settings/DesktopAppearance.hpp"
#include "platform/settings/UserDefaults.hpp"
#include "support/FileBytes.hpp"
#include "support/TempDir.hpp"
#include "ui/settings/CaptionText.hpp"
#include "ui/settings/ClaudeFolderField.hpp"
#include "ui/settings/ClaudeIntegrationSettings.hpp"
#include "ui/settings/LibraryTransferControls.hpp"
#include "ui/settings/SettingsTabItem.hpp"
#include "ui/settings/SettingsTabStrip.hpp"
#include "ui/shared/GlassSwitch.hpp"
#include "ui/shared/KitSupport.hpp"
#include "ui/shared/ThemeApplier.hpp"
#include "ui/support/StillApplications.hpp"
#include "ui/support/UiApplication.hpp"

namespace morvane {
namespace {

// Searches all descendants of root, not root itself, and returns the first exact match or null, so
// callers assert on the result before using it. Buttons match by their visible text or their
// accessible name; other widgets match by accessible name alone. A line edit is therefore found by
// its label and never by what was typed into it.
template <typename T> T *find(QWidget *root, const QString &text)
{
    // Hidden widgets are found as well, so a result says nothing about visibility.
    for (T *widget : root->findChildren<T *>()) {
        // The check is made at compile time because T need not have a text() at all.
        if constexpr (std::is_base_of_v<QAbstractButton, T>) {
            if (widget->text() == text) {
                return widget;
            }
        }
        if (widget->accessibleName() == text) {
            return widget;
        }
    }
    return nullptr;
}

// Holds the models that a window under test refers to. Members are built in the order they are
// declared, and the later ones take references to the earlier ones: the store needs the defaults,
// the appearance needs the store. Each window is a local of its test, so it is destroyed before
// any of these.
class SettingsWindowTest : public ::testing::Test {
protected:
    test::TempDir folder;
    UserDefaults defaults{folder / "defaults.json"};
    SettingsStore settings{defaults};
    DesktopAppearance desktop{QPalette(), false};
    AppearanceModel appearance{settings, desktop};
    std::unique_ptr<ClipboardRepository> repository =
        std::make_unique<ClipboardRepository>(std::make_shared<InMemoryClipboardStore>(), settings);
    // Texts passed to the confirm dialog, in the order asked; the dialog answers with the value
    // that confirms has at that moment.
    std::vector<QString> questions;
    bool confirms = false;
    // Counts runs of the clear action, so a test can tell a refused question from an accepted one.
    int cleared = 0;
    // An empty optional is what a cancelled file panel returns, so both panels cancel until a test
    // assigns a path.
    std::optional<QString> exportFile, importFile;
    std::optional<QString> pickedFolder;
    // Kept apart from the questions above, because removing the integration asks through a dialog
    // of its own.
    std::vector<QString> removalQuestions;
    bool confirmsRemoval = false;
    int watcherRuns = 0;
    // Stays null unless install() is called.
    std::unique_ptr<ClaudeIntegrationModel> integration;

    void SetUp() override
    {
        test::uiApplication();
        // The lowest count, so that the short texts the tests record are not held back for their
        // length.
        settings.setMinimumCharacterCount(1);
    }

    // Builds the context for one window. The lambdas capture the fixture and read its fields when
    // they are called, so answers may be changed while the window is open. The integration pointer
    // is different: it is copied here, so install() has to run before this.
    SettingsContext context()
    {
        SettingsContext context{settings, appearance, repository.get()};
        context.actions.clearEverything = [this] {
            ++cleared;
            // Really empties the repository, which lets a test check the stored clips as well as
            // the counter.
            repository->clearAll();
        };
        context.actions.canTypeKeys = [] { return false; };
        context.defaultApplications = std::make_shared<test::StillApplications>();
        context.dialogs.confirm = [this](QWidget *, const QString &question) {
            questions.push_back(question);
            return confirms;
        };
        context.dialogs.chooseExportFile = [this](QWidget *) { return exportFile; };
        context.dialogs.chooseImportFile = [this](QWidget *) { return importFile; };
        context.dialogs.chooseApplication = [](QWidget *) {
            return std::optional<std::string>("org.keepassxc.KeePassXC");
        };
        context.supportFolder = "~/.local/share/Morvane";
        // Without animation a change of tab is complete when the call returns, and geometry can be
        // compared straight away.
        context.animates = false;
        // Puts the home folder inside the temporary one, so the projects counted and the folders
        // accepted are those the test created.
        context.homeFolder = folder / "home";
        context.claudeConfigDir = std::nullopt;
        context.dialogs.chooseClaudeFolder = [this](QWidget *, const QString &) {
            return pickedFolder;
        };
        context.dialogs.confirmRemoval = [this](QWidget *, const QString &question) {
            removalQuestions.push_back(question);
            return confirmsRemoval;
        };
        context.actions.applyTranscriptWatcherSetting = [this] { ++watcherRuns; };
        context.integration = integration.get();
        return context;
    }

    // An integration installed into a Claude folder and a support folder of the test's own.
    void install()
    {
        const auto claude = folder / "home" / ".claude";
        std::filesystem::create_directories(claude);
        // A setting of the user's own, present before the install; later tests look for it to see
        // that removal gives the file back with it.
        test::writeBytes(claude / "settings.json", "{\"model\": \"opus\"}\n");
        test::writeBytes(folder / "bridge", "#!/bin/sh\n");
        integration = std::make_unique<ClaudeIntegrationModel>(
            ClaudeIntegrationInstaller::standard(claude, folder / "home" / "Morvane support"),
            folder / "bridge", [] { return Clock::now(); });
        integration->install();
    }

    // Stores one clip through the repository's own entry point. The capture time is a fixed base
    // plus the given seconds, so record("one clip", 1) and record("another clip", 2) lie one
    // second apart whatever the clock says.
    void record(const std::string &text, double seconds)
    {
        ClipCapture capture;
        capture.rawText = text;
        capture.capturedAt = dateFromReferenceSecondsUnchecked(700'000'000 + seconds);
        repository->record(capture);
    }
};

TEST_F(SettingsWindowTest, OpensOnCaptureAndBuildsEachPaneAfreshWhenItsTabIsSelected)
{
    SettingsWindow window(context());
    window.show();
    EXPECT_EQ(window.size(), QSize(556, 506));
    EXPECT_EQ(window.tab(), SettingsTab::capture);
    EXPECT_TRUE(window.strip()->item(SettingsTab::capture)->isChecked());
    EXPECT_FALSE(window.strip()->item(SettingsTab::privacy)->isChecked());

    QTest::mouseClick(window.strip()->item(SettingsTab::privacy), Qt::LeftButton);
    EXPECT_EQ(window.tab(), SettingsTab::privacy);
    // Without motion the highlight is where the tab is.
    EXPECT_EQ(window.strip()->highlightRect().x(),
              window.strip()->item(SettingsTab::privacy)->geometry().x());

    auto *draft = find<QLineEdit>(window.pane(), "Application id");
    ASSERT_TRUE(draft);
    // Typed without Return, so it stays a draft. Leaving the tab and coming back must drop it.
    QTest::keyClicks(draft, "com.example.half");
    QTest::mouseClick(window.strip()->item(SettingsTab::display), Qt::LeftButton);
    QTest::mouseClick(window.strip()->item(SettingsTab::privacy), Qt::LeftButton);
    // The pane was rebuilt, so the field has to be looked up again; the earlier pointer belongs to
    // the pane that was replaced.
    draft = find<QLineEdit>(window.pane(), "Application id");
    ASSERT_TRUE(draft);
    EXPECT_TRUE(draft->text().isEmpty());

    // A typed identifier is added on Return and the field empties.
    QTest::keyClicks(draft, "  org.example.Vault ");
    // The text has two spaces before it and one after, yet the list is searched for the bare
    // identifier, so adding must trim it. The list must also still be sorted afterwards.
    QTest::keyClick(draft, Qt::Key_Return);
    EXPECT_TRUE(draft->text().isEmpty());
    const auto &list = settings.excludedBundleIdentifiers();
    EXPECT_NE(std::find(list.begin(), list.end(), "org.example.Vault"), list.end());
    EXPECT_TRUE(std::is_sorted(list.begin(), list.end()));
}

TEST_F(SettingsWindowTest, CtrlWAndEscapeCloseItFromAFocusedField)
{
    // Shift with Escape is the counterexample: it shows that the modifiers are compared and not
    // just the key.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool closes;
    } cases[] = {
        {Qt::Key_W, Qt::ControlModifier, true},
        {Qt::Key_Escape, Qt::NoModifier, true},
        {Qt::Key_Escape, Qt::ShiftModifier, false},
    };
    for (const auto &press : cases) {
        // A new window for each case, since the first two cases close theirs.
        SettingsWindow window(context());
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        window.selectTab(SettingsTab::privacy);
        auto *draft = find<QLineEdit>(window.pane(), "Application id");
        ASSERT_TRUE(draft);
        // The key is sent to the line edit and not to the window, so the shortcut has to work
        // while a text field holds the focus.
        draft->setFocus();
        QTest::keyClick(draft, press.key, press.modifiers);
        EXPECT_EQ(window.isVisible(), !press.closes) << press.key << " " << press.modifiers;
    }
}

// The window gives its first tab the focus as it opens; the mark shows only once the keys
// move the focus, as on the desktop's own dialogs.
TEST_F(SettingsWindowTest, TheFocusMarkShowsOnlyOnceTheKeysMoveTheFocus)
{
    SettingsWindow window(context());
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const auto tabs = window.strip()->findChildren<SettingsTabItem *>();
    ASSERT_FALSE(tabs.empty());
    // Passes the reason Qt uses when a window becomes active. The tab then has the focus, but no
    // key moved it there, so no mark may show.
    tabs.front()->setFocus(Qt::ActiveWindowFocusReason);
    EXPECT_TRUE(tabs.front()->hasFocus());
    EXPECT_FALSE(showsFocusMark(tabs.front()));

    QTest::keyClick(tabs.front(), Qt::Key_Tab);
    QWidget *next = QApplication::focusWidget();
    ASSERT_NE(next, nullptr);
    // If Tab left the focus in place, the check below would be about the wrong widget.
    ASSERT_NE(next, tabs.front());
    EXPECT_TRUE(showsFocusMark(next));
}

TEST_F(SettingsWindowTest, EscapeInAnOpenListClosesOnlyTheList)
{
    SettingsWindow window(context());
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Any combo box will do; this is the first one in the pane the window opens on.
    auto *const choices = window.pane()->findChild<QComboBox *>();
    ASSERT_TRUE(choices);
    choices->showPopup();
    ASSERT_TRUE(QTest::qWaitFor([&] { return choices->view()->isVisible(); }));
    // Sent to the popup's view, which is where the key goes while a list is open. The same key on
    // a field closes the window, so the list has to use it up.
    QTest::keyClick(choices->view(), Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !choices->view()->isVisible(); }));
    EXPECT_TRUE(window.isVisible());
}

TEST_F(SettingsWindowTest, ASwitchWritesAtOnceAndFollowsAChangeMadeElsewhere)
{
    SettingsWindow window(context());
    window.show();
    window.selectTab(SettingsTab::display);
    auto *panel = find<GlassSwitch>(window.pane(), "Show the library panel");
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->isOn());
    // Aims at the middle of the track. Without a position the click would land in the middle of
    // the whole widget, which need not be on the track.
    QTest::mouseClick(panel, Qt::LeftButton, {}, panel->trackRect().center().toPoint());
    EXPECT_FALSE(settings.showsLibraryPanel());
    // Changes the store directly, with no click. The switch found earlier must follow while the
    // same pane stays open, so it has to listen to the store and not only write to it.
    settings.setShowsLibraryPanel(true);
    EXPECT_TRUE(panel->isOn());
}

TEST_F(SettingsWindowTest, ClearingTheLibraryAsksWithTheCountAndCancelKeepsIt)
{
    record("one clip", 1);
    record("another clip", 2);
    SettingsWindow window(context());
    window.show();
    window.selectTab(SettingsTab::privacy);
    auto *clear = find<QPushButton>(window.pane(), "Clear the whole library");
    ASSERT_TRUE(clear);
    clear->click();
    // The first click meets confirms as false: the question is asked once, with the count of both
    // clips, and nothing is cleared.
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_TRUE(questions[0].contains("all 2 clips"));
    EXPECT_EQ(cleared, 0);
    EXPECT_EQ(repository->summaries().size(), 2u);
    // Read by the dialog at the next click, so the same window and button now go through with it.
    confirms = true;
    clear->click();
    EXPECT_EQ(cleared, 1);
    EXPECT_TRUE(repository->summaries().empty());
}

TEST_F(SettingsWindowTest, ExportAndImportThroughTheCaptureTab)
{
    SettingsWindow window(context());
    window.show();
    // No tab is selected first, because the window opens on the capture pane.
    auto *controls = window.pane()->findChild<LibraryTransferControls *>();
    ASSERT_TRUE(controls);
    auto *exportButton = find<QPushButton>(controls, "Export…");
    // There is nothing to export from an empty library. The clip recorded next has to enable this
    // same button without the pane being rebuilt.
    EXPECT_FALSE(exportButton->isEnabled());
    record("kept for the file", 1);
    EXPECT_TRUE(exportButton->isEnabled());

    exportButton->click(); // cancelled: nothing said
    EXPECT_TRUE(controls->message().isEmpty());
    exportFile = QString::fromStdString((folder / "library.json").string());
    // The answer shows below the buttons and is scrolled into sight, however the pane was
    // scrolled.
    auto *area = qobject_cast<QScrollArea *>(window.pane());
    ASSERT_TRUE(area);
    // The positions compared below mean something only once the window has been shown and laid
    // out.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Starts from the top, so that the answer comes into sight by the export's own scrolling and
    // not by where the pane happened to be.
    area->verticalScrollBar()->setValue(0);
    exportButton->click();
    // The export goes on after click() returns, so the message is read only when it has finished,
    // with ten seconds at most.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !controls->isExporting(); }, 10000));
    EXPECT_EQ(controls->message(), "Exported 1 entry to library.json.");
    auto *line = controls->findChild<CaptionText *>();
    ASSERT_TRUE(line);
    EXPECT_TRUE(QTest::qWaitFor([&] {
        // The caption's rectangle in viewport coordinates; it must lie wholly inside, so a line
        // that is cut off does not pass.
        const QRect shown(line->mapTo(area->viewport(), QPoint(0, 0)), line->size());
        return area->viewport()->rect().contains(shown);
    }));

    // Reads back the file just written. Its single entry is still in the library, which gives 0
    // imported and 1 skipped.
    importFile = exportFile;
    find<QPushButton>(controls, "Import…")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !controls->isImporting(); }, 10000));
    EXPECT_EQ(controls->message(), "Imported 0, skipped 1 already in the library.");
}

// The export's file panel, the desktop's own: a name typed without an extension is saved
// with ".json", which the import's list of JSON files shows.
TEST(SettingsDialogs, AnExportNamedWithoutAnExtensionGetsJson)
{
    test::uiApplication();
    test::TempDir folder;
    bool answered = false;
    QTimer answer;
    // The file panel is modal and blocks the call that opens it, so the answer has to come from a
    // timer that runs inside the panel's own event loop. It fires every 10 ms and does nothing
    // until a file dialog is the active modal widget.
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto *panel = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
            // Stopped before accepting, so that no later tick answers a second time.
            answer.stop();
            answered = true;
            panel->selectFile(QString::fromStdString((folder / "backup").string()));
            // QFileDialog makes accept() protected, while QDialog has it public. The call is
            // virtual, so the file dialog's version still runs.
            static_cast<QDialog *>(panel)->accept(); // the panel's own accept, as Save runs it
        }
    });
    answer.start(10);
    const auto chosen = SettingsDialogs::standard().chooseExportFile(nullptr);
    EXPECT_TRUE(answered);
    // A cancelled panel becomes an empty string, which fails the comparison instead of throwing.
    EXPECT_EQ(chosen.value_or(QString()).toStdString(), (folder / "backup.json").string());
}

TEST_F(SettingsWindowTest, TheClaudeFolderFieldCountsProjectsAndShowsARefusedPickUnderIt)
{
    // One project under the default folder and an empty projects folder under alt, so the two
    // names give different captions.
    std::filesystem::create_directories(folder / "home" / ".claude" / "projects" / "-home-shop");
    std::filesystem::create_directories(folder / "home" / "alt" / "projects");
    SettingsWindow window(context());
    window.show();
    auto *field = window.pane()->findChild<ClaudeFolderField *>();
    ASSERT_TRUE(field);
    auto *name = field->findChild<QLineEdit *>();
    ASSERT_TRUE(name);
    EXPECT_EQ(name->text(), ".claude");
    // Looks for a caption with exactly this text that is not hidden within the field. Checking
    // visibility matters because a caption may keep its text while hidden.
    const auto shows = [&](const QString &text) {
        for (auto *caption : field->findChildren<CaptionText *>()) {
            if (caption->isVisibleTo(field) && caption->text() == text) {
                return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(shows("1 project found"));

    // With everything selected, the first key replaces the old name. The five keys of "~/alt" then
    // make five stored values and five watcher runs.
    name->selectAll();
    QTest::keyClicks(name, "~/alt");
    EXPECT_EQ(settings.claudeDirectoryName(), "~/alt");
    EXPECT_EQ(name->text(), "~/alt");
    EXPECT_EQ(watcherRuns, 5); // once per keystroke
    EXPECT_TRUE(shows("Found, but empty"));

    // A folder beside the home folder and not in it. The pick is refused, the reason appears under
    // the field, and the stored name stays as it was.
    pickedFolder = QString::fromStdString((folder / "elsewhere" / ".claude").string());
    find<QPushButton>(field, "Choose…")->click();
    EXPECT_TRUE(shows("That folder is not directly inside your home directory."));
    EXPECT_EQ(settings.claudeDirectoryName(), "~/alt");

    // Picks the projects folder inside the Claude folder. The field settles on its parent,
    // .claude, and the refusal from the previous pick goes away.
    pickedFolder = QString::fromStdString((folder / "home" / ".claude" / "projects").string());
    find<QPushButton>(field, "Choose…")->click();
    EXPECT_FALSE(shows("That folder is not directly inside your home directory."));
    EXPECT_EQ(name->text(), ".claude");
    EXPECT_TRUE(shows("1 project found"));
}

TEST_F(SettingsWindowTest, RemovingAChangedInstallationAsksFirstAndSaysWhatItDid)
{
    install();
    ASSERT_EQ(integration->state(), ClaudeIntegrationState::installed());
    SettingsWindow window(context());
    window.show();
    window.selectTab(SettingsTab::privacy);
    auto *block = window.pane()->findChild<ClaudeIntegrationSettings *>();
    ASSERT_TRUE(block);
    EXPECT_TRUE(block->removeButton()->isVisibleTo(block));
    EXPECT_FALSE(block->manualSteps()->isVisibleTo(block));
    block->manualToggle()->click();
    EXPECT_TRUE(block->manualSteps()->isVisibleTo(block));

    // The user edits settings.json after the install.
    const auto settingsFile = integration->installer().settingsURL;
    auto text = test::readBytes(settingsFile);
    // Replaces the six characters of "opus", quotes included, and leaves the installed hooks
    // alone. The file now differs from what the install wrote but still holds the hooks.
    text.replace(text.find("\"opus\""), 6, "\"sonnet\"");
    test::writeBytes(settingsFile, text);
    integration->refresh();
    // The refresh has to finish before the button is pressed, since the model must know of the
    // edit for the question to be asked.
    integration->waitForIdle();

    block->removeButton()->click(); // cancelled
    ASSERT_EQ(removalQuestions.size(), 1u);
    EXPECT_TRUE(removalQuestions[0].contains("changed since Morvane was installed"));
    // Compared byte for byte: a cancelled removal must not even rewrite the file.
    EXPECT_EQ(test::readBytes(settingsFile), text);
    EXPECT_TRUE(block->report().isEmpty());

    confirmsRemoval = true;
    block->removeButton()->click();
    EXPECT_EQ(integration->state(), ClaudeIntegrationState::notInstalled());
    // Removal takes out the hooks but keeps the user's later edit, so it cannot simply restore the
    // file saved before the install.
    EXPECT_EQ(test::readBytes(settingsFile).find("morvane"), std::string::npos);
    EXPECT_NE(test::readBytes(settingsFile).find("sonnet"), std::string::npos);
    EXPECT_TRUE(block->report().startsWith("Removed. Morvane's hooks were taken out"))
        << block->report().toStdString();
    EXPECT_FALSE(block->removeButton()->isVisibleTo(block));
    EXPECT_TRUE(block->manualToggle()->isVisibleTo(block));
}

TEST_F(SettingsWindowTest, AnUnchangedInstallationIsRemovedWithoutAQuestion)
{
    install();
    SettingsWindow window(context());
    window.show();
    window.selectTab(SettingsTab::privacy);
    auto *block = window.pane()->findChild<ClaudeIntegrationSettings *>();
    ASSERT_TRUE(block);
    block->removeButton()->click();
    EXPECT_TRUE(removalQuestions.empty());
    EXPECT_EQ(integration->state(), ClaudeIntegrationState::notInstalled());
    // Exactly the bytes that install() wrote before installing, so nothing is left behind and the
    // formatting is unchanged.
    EXPECT_EQ(test::readBytes(integration->installer().settingsURL), "{\"model\": \"opus\"}\n");
}

TEST_F(SettingsWindowTest, HooksTakenOutByHandShowTheWorkspaceBarsStateAndTheRepair)
{
    install();
    // The user's edits take Morvane's hooks out of settings.json after the install.
    test::writeBytes(integration->installer().settingsURL, "{\"model\": \"opus\"}\n");
    ClaudeSessionsModel sessions;
    // Shares the model with the settings window, so the two status texts can be compared with each
    // other and not with fixed wording.
    SessionsWorkspacePresenter workspace(sessions, *integration);

    SettingsWindow window(context());
    window.show();
    window.selectTab(SettingsTab::privacy);
    auto *block = window.pane()->findChild<ClaudeIntegrationSettings *>();
    ASSERT_TRUE(block);
    // Opening the block reads settings.json as it is now (on a worker); the bar follows the
    // same model.
    integration->waitForIdle();
    // Delivers what the worker queued for this thread; waiting for idle alone does not run the
    // event loop.
    QCoreApplication::processEvents();
    EXPECT_EQ(integration->state(), ClaudeIntegrationState::changedSinceInstall(false));
    const auto bar = workspace.integrationBar();
    EXPECT_EQ(block->statusText(), bar.text);
    EXPECT_FALSE(block->statusText().contains("Watching"));
    ASSERT_TRUE(block->repairButton()->isVisibleTo(block));
    EXPECT_EQ(block->repairButton()->text(), bar.buttonTitle);

    // The repair opens the install sheet; its install puts the hooks back.
    block->repairButton()->click();
    ASSERT_TRUE(block->installSheet());
    // Looked up by object name and not by its text, so the same button can be pressed at each step
    // of the sheet.
    auto *primary = block->installSheet()->findChild<QPushButton *>("primary");
    ASSERT_TRUE(primary);
    // Stops as soon as the state is installed, and after three presses at most, so a repair that
    // fails ends in the check below and not in an endless loop.
    for (int step = 0; step < 3 && integration->state() != ClaudeIntegrationState::installed();
         ++step) {
        primary->click();
        integration->waitForIdle();
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(integration->state(), ClaudeIntegrationState::installed());
    // The bar is asked again, because the copy taken earlier still holds the text from before the
    // repair.
    EXPECT_EQ(block->statusText(), workspace.integrationBar().text);
    EXPECT_FALSE(block->repairButton()->isVisibleTo(block));
}

// Pictures of every pane in a light and a dark theme, written as PNG files to
// $MORVANE_SCREENSHOTS when it is set (`make screenshots`).
TEST(Screenshots, EverySettingsPaneInALightAndADarkTheme)
{
    test::uiApplication();
    BundledFonts::registerAll();
    // When this is empty the panes are still built and grabbed, so the test checks that each one
    // renders, but no file is written.
    const QString folder = qEnvironmentVariable("MORVANE_SCREENSHOTS");
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
    }
    for (const auto mode : {AppearanceMode::light, AppearanceMode::dark}) {
        // Everything is made anew for each theme, so the dark round does not start from the
        // settings or the integration of the light one.
        test::TempDir temporary;
        UserDefaults defaults{temporary / "defaults.json"};
        SettingsStore settings{defaults};
        settings.setAppearance(mode);
        settings.setAutomaticPasteEnabled(true);
        DesktopAppearance desktop{QPalette(), false};
        AppearanceModel appearance{settings, desktop};
        // Applies to the whole application, and comes before the window is built so that its
        // widgets start out in this theme.
        ThemeApplier::applyToApplication(appearance.palette());
        ClipboardRepository repository(std::make_shared<InMemoryClipboardStore>(), settings);
        SettingsContext context{settings, appearance, &repository};
        context.actions.canTypeKeys = [] { return false; };
        context.actions.transcriptHotKeyUnavailable = true;
        context.defaultApplications = std::make_shared<test::StillApplications>();
        context.supportFolder = "~/.local/share/Morvane";
        context.animates = false;
        // A Claude folder with two projects, and the integration installed there.
        const auto home = temporary / "home";
        std::filesystem::create_directories(home / ".claude" / "projects" / "-home-ann-shop");
        std::filesystem::create_directories(home / ".claude" / "projects" / "-home-ann-site");
        test::writeBytes(home / ".claude" / "settings.json", "{\"model\": \"opus\"}\n");
        test::writeBytes(temporary / "bridge", "#!/bin/sh\n");
        ClaudeIntegrationModel integration(
            ClaudeIntegrationInstaller::standard(home / ".claude",
                                                 home / ".local" / "share" / "Morvane"),
            temporary / "bridge", [] { return Clock::now(); });
        integration.install();
        // In the dark pictures the user's edits took the hooks out: the block asks for a repair.
        if (mode == AppearanceMode::dark) {
            // Has to follow install(), which would put the hooks back, and come before the window
            // opens and reads the file.
            test::writeBytes(home / ".claude" / "settings.json", "{\"model\": \"opus\"}\n");
        }
        context.integration = &integration;
        context.homeFolder = home;
        context.claudeConfigDir = std::nullopt;
        SettingsWindow window(context);
        window.show();
        const QString theme = mode == AppearanceMode::light ? "light" : "dark";
        for (const SettingsTab tab : SettingsTabs::all) {
            window.selectTab(tab);
            // Runs the event loop for a moment, so that layout and the work started by opening the
            // pane can settle before the picture is taken.
            QTest::qWait(50);
            const QImage picture = window.grab().toImage();
            ASSERT_FALSE(picture.isNull());
            const QString name = QString::fromStdString(std::string(SettingsTabs::rawValue(tab)));
            if (!folder.isEmpty()) {
                EXPECT_TRUE(picture.save(
                    QDir(folder).filePath(QString("settings-%1-%2.png").arg(name, theme))));
                // The whole length of a pane that scrolls.
                if (auto *form =
                        window.pane()->findChild<QWidget *>({}, Qt::FindDirectChildrenOnly);
                    form && qobject_cast<QScrollArea *>(window.pane())) {
                    // The widget inside the scroll area has the full height of the pane, whereas
                    // grabbing the window shows only the part in view.
                    QWidget *content = qobject_cast<QScrollArea *>(window.pane())->widget();
                    // The integration's manual steps open, to be seen as well.
                    if (auto *block = content->findChild<ClaudeIntegrationSettings *>()) {
                        block->manualToggle()->click();
                        QTest::qWait(50);
                        // Opening the steps makes the content taller. It is resized before the
                        // grab, which covers only the widget's current size and would otherwise
                        // cut off the end.
                        content->adjustSize();
                    }
                    EXPECT_TRUE(content->grab().save(QDir(folder).filePath(
                        QString("settings-%1-whole-%2.png").arg(name, theme))));
                }
            }
        }
    }
}

} // namespace
} // namespace morvane
