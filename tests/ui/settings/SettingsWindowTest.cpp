#include "ui/settings/SettingsWindow.hpp"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

#include "app/clipboard/ClipboardRepository.hpp"
#include "app/persistence/InMemoryClipboardStore.hpp"
#include "app/settings/AppearanceModel.hpp"
#include "app/settings/SettingsStore.hpp"
#include "platform/settings/BundledFonts.hpp"
#include "platform/settings/DefaultApplications.hpp"
#include "platform/settings/DesktopAppearance.hpp"
#include "platform/settings/UserDefaults.hpp"
#include "support/TempDir.hpp"
#include "ui/settings/LibraryTransferControls.hpp"
#include "ui/settings/SettingsTabItem.hpp"
#include "ui/settings/SettingsTabStrip.hpp"
#include "ui/shared/GlassSwitch.hpp"
#include "ui/shared/ThemeApplier.hpp"
#include "ui/support/UiApplication.hpp"

namespace morvane {
namespace {

class StillApplications final : public DefaultApplications {
public:
    std::optional<std::string> markdownType() const override { return "text/markdown"; }
    std::optional<Handler> handler(const std::string &) const override
    {
        return Handler{"org.gnome.TextEditor.desktop", "Text Editor"};
    }
    std::string ownId() const override { return "morvane.desktop"; }
    std::optional<std::string> makeDefault(const std::string &) override { return std::nullopt; }
};

template <typename T> T *find(QWidget *root, const QString &text)
{
    for (T *widget : root->findChildren<T *>()) {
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

class SettingsWindowTest : public ::testing::Test {
protected:
    test::TempDir folder;
    UserDefaults defaults{folder / "defaults.json"};
    SettingsStore settings{defaults};
    DesktopAppearance desktop{QPalette(), false};
    AppearanceModel appearance{settings, desktop};
    std::unique_ptr<ClipboardRepository> repository =
        std::make_unique<ClipboardRepository>(std::make_shared<InMemoryClipboardStore>(), settings);
    std::vector<QString> questions;
    bool confirms = false;
    int cleared = 0;
    std::optional<QString> exportFile, importFile;

    void SetUp() override
    {
        test::uiApplication();
        settings.setMinimumCharacterCount(1);
    }

    SettingsContext context()
    {
        SettingsContext context{settings, appearance, repository.get()};
        context.actions.clearEverything = [this] {
            ++cleared;
            repository->clearAll();
        };
        context.actions.canTypeKeys = [] { return false; };
        context.defaultApplications = std::make_shared<StillApplications>();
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
        context.animates = false;
        return context;
    }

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
    QTest::keyClicks(draft, "com.example.half");
    QTest::mouseClick(window.strip()->item(SettingsTab::display), Qt::LeftButton);
    QTest::mouseClick(window.strip()->item(SettingsTab::privacy), Qt::LeftButton);
    draft = find<QLineEdit>(window.pane(), "Application id");
    ASSERT_TRUE(draft);
    EXPECT_TRUE(draft->text().isEmpty());

    // A typed identifier is added on Return and the field empties.
    QTest::keyClicks(draft, "  org.example.Vault ");
    QTest::keyClick(draft, Qt::Key_Return);
    EXPECT_TRUE(draft->text().isEmpty());
    const auto &list = settings.excludedBundleIdentifiers();
    EXPECT_NE(std::find(list.begin(), list.end(), "org.example.Vault"), list.end());
    EXPECT_TRUE(std::is_sorted(list.begin(), list.end()));
}

TEST_F(SettingsWindowTest, ASwitchWritesAtOnceAndFollowsAChangeMadeElsewhere)
{
    SettingsWindow window(context());
    window.show();
    window.selectTab(SettingsTab::display);
    auto *panel = find<GlassSwitch>(window.pane(), "Show the library panel");
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->isOn());
    QTest::mouseClick(panel, Qt::LeftButton, {}, panel->trackRect().center().toPoint());
    EXPECT_FALSE(settings.showsLibraryPanel());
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
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_TRUE(questions[0].contains("all 2 clips"));
    EXPECT_EQ(cleared, 0);
    EXPECT_EQ(repository->summaries().size(), 2u);
    confirms = true;
    clear->click();
    EXPECT_EQ(cleared, 1);
    EXPECT_TRUE(repository->summaries().empty());
}

TEST_F(SettingsWindowTest, ExportAndImportThroughTheCaptureTab)
{
    SettingsWindow window(context());
    window.show();
    auto *controls = window.pane()->findChild<LibraryTransferControls *>();
    ASSERT_TRUE(controls);
    auto *exportButton = find<QPushButton>(controls, "Export…");
    EXPECT_FALSE(exportButton->isEnabled());
    record("kept for the file", 1);
    EXPECT_TRUE(exportButton->isEnabled());

    exportButton->click(); // cancelled: nothing said
    EXPECT_TRUE(controls->message().isEmpty());
    exportFile = QString::fromStdString((folder / "library.json").string());
    exportButton->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !controls->isExporting(); }, 10000));
    EXPECT_EQ(controls->message(), "Exported 1 entry to library.json.");

    importFile = exportFile;
    find<QPushButton>(controls, "Import…")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !controls->isImporting(); }, 10000));
    EXPECT_EQ(controls->message(), "Imported 0, skipped 1 already in the library.");
}

// Pictures of every pane in a light and a dark theme, written as PNG files to
// $MORVANE_SCREENSHOTS when it is set (`make screenshots`).
TEST(Screenshots, EverySettingsPaneInALightAndADarkTheme)
{
    test::uiApplication();
    BundledFonts::registerAll();
    const QString folder = qEnvironmentVariable("MORVANE_SCREENSHOTS");
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
    }
    for (const auto mode : {AppearanceMode::light, AppearanceMode::dark}) {
        test::TempDir temporary;
        UserDefaults defaults{temporary / "defaults.json"};
        SettingsStore settings{defaults};
        settings.setAppearance(mode);
        settings.setAutomaticPasteEnabled(true);
        DesktopAppearance desktop{QPalette(), false};
        AppearanceModel appearance{settings, desktop};
        ThemeApplier::applyToApplication(appearance.palette());
        ClipboardRepository repository(std::make_shared<InMemoryClipboardStore>(), settings);
        SettingsContext context{settings, appearance, &repository};
        context.actions.canTypeKeys = [] { return false; };
        context.actions.transcriptHotKeyUnavailable = true;
        context.defaultApplications = std::make_shared<StillApplications>();
        context.supportFolder = "~/.local/share/Morvane";
        context.animates = false;
        SettingsWindow window(context);
        window.show();
        const QString theme = mode == AppearanceMode::light ? "light" : "dark";
        for (const SettingsTab tab : SettingsTabs::all) {
            window.selectTab(tab);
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
                    QWidget *content = qobject_cast<QScrollArea *>(window.pane())->widget();
                    EXPECT_TRUE(content->grab().save(QDir(folder).filePath(
                        QString("settings-%1-whole-%2.png").arg(name, theme))));
                }
            }
        }
    }
}

} // namespace
} // namespace morvane
