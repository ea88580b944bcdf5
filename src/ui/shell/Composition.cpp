#include "ui/shell/Composition.hpp"

#include <algorithm>

#include <QApplication>
#include <QScreen>

#include "app/library/LibraryModel.hpp"
#include "app/settings/AppearanceModel.hpp"
#include "app/settings/SettingsStore.hpp"
#include "app/shell/Updater.hpp"
#include "platform/settings/DefaultApplications.hpp"
#include "platform/settings/DesktopAppearance.hpp"
#include "platform/shared/QtText.hpp"
#include "ui/library/ClearLibraryConfirmation.hpp"
#include "ui/prompt/CapturePromptController.hpp"
#include "ui/prompt/CapturePromptInstaller.hpp"
#include "ui/settings/SettingsContext.hpp"
#include "ui/settings/SettingsWindow.hpp"
#include "ui/shared/KitSupport.hpp"
#include "ui/shared/ThemeApplier.hpp"
#include "ui/shell/AnswerRailButton.hpp"
#include "ui/shell/AppDelegate.hpp"
#include "ui/shell/FilePromptDialogs.hpp"
#include "ui/shell/MainMenuBar.hpp"
#include "ui/shell/MainWindow.hpp"
#include "ui/shell/MenuBarView.hpp"
#include "ui/shell/MorvaneWindowController.hpp"

namespace morvane {

namespace {

// The parts of the window that other views supply.
MainWindowView::Parts windowParts(AppEnvironment &environment)
{
    MainWindowView::Parts parts;
    parts.answerButton = new ClaudeCaptureRailButton(environment);
    return parts;
}

} // namespace

Composition::Composition(Options options)
{
    m_delegate = std::make_unique<AppDelegate>(std::move(options.environment));
    AppEnvironment &environment = m_delegate->environment();
    m_desktop = std::make_unique<DesktopAppearance>(options.desktopPalette, options.connectsToPortal);
    m_appearance = std::make_unique<AppearanceModel>(environment.settings(), *m_desktop);

    // Widgets made before the palette would take it only once the event loop runs.
    ThemeApplier::applyToApplication(m_appearance->palette());
    m_updater = std::make_unique<Updater>();
    m_controller = std::make_unique<MorvaneWindowController>(environment, windowParts(environment));
    MainWindow &main = m_controller->window();
    m_theme = std::make_unique<ThemeApplier>(*m_appearance, main.viewEnvironment());
    environment.filePrompts = filePromptDialogs(&main);
    m_delegate->setWindowController(m_controller.get());

    environment.libraryModel().confirmClearing = [&main](std::size_t clipCount) {
        return ClearLibraryConfirmation::ask(clipCount, &main);
    };
    MorvaneWindowController *controller = m_controller.get();
    environment.appearanceApplier = [controller](AppearanceMode mode,
                                                 const MorvaneTheme &selected) {
        controller->applyAppearance(mode, selected);
    };
    // No update source exists here: a check brings the window up and says where updates
    // come from, whichever menu it was chosen in.
    environment.checkForUpdates = [&environment] {
        if (environment.showWindow) {
            environment.showWindow();
        }
        environment.libraryModel().announce(Updater::packagedMessage);
    };
    environment.openSettings = [this] { openSettings(); };
    AppDelegate *delegate = m_delegate.get();
    m_menus = std::make_unique<MainMenuBar>(
        main, environment, *m_updater,
        MainMenuBar::Hooks{[controller] { controller->show(); }, [delegate] { delegate->quit(); }});
    // The first frame does not show them: the tray's icon and menu and the window's icon
    // (its four sizes cost the first frame milliseconds) come after the first paint.
    m_delegate->setAfterFirstPaint([this, &environment, controller, delegate] {
        controller->window().setWindowIcon(SymbolImage::applicationIcon());
        m_tray =
            std::make_unique<MenuBarView>(environment, *m_updater,
                                          MenuBarView::Hooks{[controller] { controller->show(); },
                                                             [delegate] { delegate->quit(); }},
                                          color(m_appearance->palette().accent));
        QObject::connect(m_appearance.get(), &AppearanceModel::paletteChanged, m_tray.get(),
                         [this] { m_tray->setFlameColour(color(m_appearance->palette().accent)); });
    });
    m_capturePrompt = std::make_unique<CapturePromptController>(&main.viewEnvironment());
    installCapturePrompt(environment, *m_capturePrompt);
}

Composition::~Composition()
{
    // The settings window belongs to the main window; the hooks that reach this object go
    // before the parts they name.
    if (m_delegate) {
        AppEnvironment &environment = m_delegate->environment();
        environment.openSettings = nullptr;
        environment.checkForUpdates = nullptr;
        environment.appearanceApplier = nullptr;
        m_delegate->setAfterFirstPaint(nullptr);
    }
}

AppEnvironment &Composition::environment()
{
    return m_delegate->environment();
}

MainWindow &Composition::window()
{
    return m_controller->window();
}

SettingsWindow *Composition::settingsWindow() const
{
    return m_settingsWindow;
}

SettingsContext Composition::settingsContext()
{
    AppEnvironment &environment = m_delegate->environment();
    SettingsContext context(environment.settings(), *m_appearance, &environment.repository());
    SettingsActions actions;
    actions.applyMonitoringSetting = [&environment] { environment.applyMonitoringSetting(); };
    actions.applyCaptureSettings = [&environment] { environment.applyCaptureSettings(); };
    actions.applyFileWatcherSetting = [&environment] { environment.applyFileWatcherSetting(); };
    // The settings window asks its own question, over itself, before it clears.
    actions.clearEverything = [&environment] { environment.libraryModel().clearEverythingAsked(); };
    actions.transcriptHotKeyUnavailable = environment.transcriptHotKeyUnavailable();
    actions.canTypeKeys = [&environment] { return environment.workspace().canTypeKeys(); };
    actions.applyAppearance = [&environment] { environment.applyAppearance(); };
    actions.applyTranscriptWatcherSetting = [&environment] {
        environment.applyTranscriptWatcherSetting();
    };
    context.actions = std::move(actions);
    context.supportFolder = toQString(environment.supportFolder().string());
    context.integration = &environment.integration();
    // A newly installed desktop entry starts this very program.
    context.defaultApplications = std::make_shared<XdgDefaultApplications>(
        fromQString(QCoreApplication::applicationFilePath()));
    return context;
}

void Composition::openSettings()
{
    if (!m_settingsWindow) {
        m_settingsWindow = new SettingsWindow(settingsContext(), &window());
        m_settingsWindow->setWindowFlag(Qt::Window);
        m_settingsWindow->setAttribute(Qt::WA_DeleteOnClose);
        // It opens over the middle of the main window, inside the screen, wherever the window
        // manager would put a new window.
        QRect frame(QPoint(), m_settingsWindow->size());
        frame.moveCenter(window().frameGeometry().center());
        if (const auto *screen = window().screen()) {
            const QRect room = screen->availableGeometry();
            frame.moveLeft(std::clamp(frame.left(), room.left(),
                                      std::max(room.left(), room.right() - frame.width())));
            frame.moveTop(std::clamp(frame.top(), room.top(),
                                     std::max(room.top(), room.bottom() - frame.height())));
        }
        m_settingsWindow->move(frame.topLeft());
    }
    m_settingsWindow->show();
    m_settingsWindow->raise();
    m_settingsWindow->activateWindow();
}

} // namespace morvane
