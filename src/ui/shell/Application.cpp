#include "ui/shell/Application.hpp"

#include <cstdio>
#include <cstring>

#include <QApplication>
#include <QWindow>

#include "app/library/LibraryModel.hpp"
#include "app/settings/AppearanceModel.hpp"
#include "app/settings/SettingsStore.hpp"
#include "app/settings/ViewEnvironment.hpp"
#include "app/shell/Updater.hpp"
#include "platform/settings/BundledFonts.hpp"
#include "platform/settings/DesktopAppearance.hpp"
#include "platform/shared/BuildVersion.hpp"
#include "platform/shared/ProcessSignals.hpp"
#include "platform/shared/QtText.hpp"
#include "platform/shared/QuitSignals.hpp"
#include "platform/shared/SupportFolder.hpp"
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
#include "ui/shell/SingleInstance.hpp"

// The resources live in the static ui library, so the linker keeps them only when asked.
static void initResources()
{
    Q_INIT_RESOURCE(morvane);
}

namespace morvane {

namespace {

// The files named on the command line, made absolute against this process's folder, since
// another instance may open them.
std::vector<std::filesystem::path> filesToOpen(const QStringList &arguments)
{
    std::vector<std::filesystem::path> files;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const auto argument = fromQString(arguments[i]);
        if (argument.empty() || argument.starts_with('-')) {
            continue;
        }
        std::error_code error;
        auto absolute = std::filesystem::absolute(argument, error);
        files.push_back(error ? std::filesystem::path(argument) : absolute);
    }
    return files;
}

// The parts of the window that other views supply.
MainWindowView::Parts windowParts(AppEnvironment &environment)
{
    MainWindowView::Parts parts;
    parts.answerButton = new ClaudeCaptureRailButton(environment);
    return parts;
}

} // namespace

int runApplication(int argc, char **argv)
{
    // `morvane --version` answers without a display and without touching a running program.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("Morvane %s\n", BuildVersion::version().toUtf8().constData());
            return 0;
        }
    }
    prepareProcessSignals();
    initResources();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Morvane"));
    QApplication::setApplicationVersion(BuildVersion::version());
    QApplication::setDesktopFileName(QStringLiteral("morvane"));
    const auto files = filesToOpen(QApplication::arguments());
    // A termination signal or a logout ends the program like its Quit command, so the
    // stores are written before it ends; one that comes during start-up waits for the
    // event loop.
    QuitSignals quitSignals;

    // One program per user: a second start hands its files to the first and ends.
    const auto supportFolder = applicationSupportFolder();
    auto instance = SingleInstance::acquire(supportFolder);
    if (!instance) {
        std::vector<std::string> paths;
        for (const auto &file : files) {
            paths.push_back(file.string());
        }
        if (SingleInstance::handOff(supportFolder, paths)) {
            return 0;
        }
        std::fputs("Morvane is already running but does not answer.\n", stderr);
        return 1;
    }

    // The desktop's own palette, read before the theme replaces it: without a portal, its
    // lightness says whether the desktop is dark.
    const QPalette desktopPalette = QApplication::palette();
    BundledFonts::registerAll();
    SymbolImage::prepareIconTheme();

    AppEnvironment::Options options;
    options.supportFolder = supportFolder;
    options.ownApplicationId = "morvane";
    AppDelegate delegate(std::move(options));
    AppEnvironment &environment = delegate.environment();
    DesktopAppearance desktop(desktopPalette);
    AppearanceModel appearance(environment.settings(), desktop);

    // Widgets made before the palette would take it only once the event loop runs.
    ThemeApplier::applyToApplication(appearance.palette());
    Updater updater;
    MorvaneWindowController controller(environment, windowParts(environment));
    MainWindow &window = controller.window();
    ThemeApplier theme(appearance, window.viewEnvironment());
    environment.filePrompts = filePromptDialogs(&window);
    delegate.setWindowController(&controller);
    // The window stays for the life of the program: closing it hides it, and the hot key,
    // the tray icon or a second start bring it back.
    QApplication::setQuitOnLastWindowClosed(false);

    environment.libraryModel().confirmClearing = [&window](std::size_t clipCount) {
        return ClearLibraryConfirmation::ask(clipCount, &window);
    };
    environment.appearanceApplier = [&controller](AppearanceMode mode,
                                                  const MorvaneTheme &selected) {
        controller.applyAppearance(mode, selected);
    };
    // No update source exists here: a check says where updates come from.
    environment.checkForUpdates = [&environment] {
        environment.libraryModel().announce(Updater::packagedMessage);
    };
    QPointer<SettingsWindow> settingsWindow;
    environment.openSettings = [&environment, &appearance, &settingsWindow, &window] {
        if (!settingsWindow) {
            SettingsContext context(environment.settings(), appearance, &environment.repository());
            SettingsActions actions;
            actions.applyMonitoringSetting = [&environment] {
                environment.applyMonitoringSetting();
            };
            actions.applyCaptureSettings = [&environment] { environment.applyCaptureSettings(); };
            actions.applyFileWatcherSetting = [&environment] {
                environment.applyFileWatcherSetting();
            };
            actions.clearEverything = [&environment] {
                environment.libraryModel().clearEverything();
            };
            actions.transcriptHotKeyUnavailable = environment.transcriptHotKeyUnavailable();
            actions.canTypeKeys = [&environment] { return environment.workspace().canTypeKeys(); };
            actions.applyAppearance = [&environment] { environment.applyAppearance(); };
            actions.applyTranscriptWatcherSetting = [&environment] {
                environment.applyTranscriptWatcherSetting();
            };
            context.actions = std::move(actions);
            context.supportFolder = toQString(environment.supportFolder().string());
            context.integration = &environment.integration();
            settingsWindow = new SettingsWindow(std::move(context), &window);
            settingsWindow->setWindowFlag(Qt::Window);
            settingsWindow->setAttribute(Qt::WA_DeleteOnClose);
        }
        settingsWindow->show();
        settingsWindow->raise();
        settingsWindow->activateWindow();
    };
    MainMenuBar menus(window, environment, updater,
                      {[&controller] { controller.show(); }, [&delegate] { delegate.quit(); }});
    MenuBarView tray(environment, updater,
                     {[&controller] { controller.show(); }, [&delegate] { delegate.quit(); }});
    CapturePromptController capturePrompt(&window.viewEnvironment());
    installCapturePrompt(environment, capturePrompt);

    QObject::connect(instance.get(), &SingleInstance::openRequested, &delegate,
                     [&delegate](const std::vector<std::string> &paths) {
                         delegate.open({paths.begin(), paths.end()});
                     });
    QObject::connect(instance.get(), &SingleInstance::reopenRequested, &delegate,
                     &AppDelegate::reopen);
    QObject::connect(&quitSignals, &QuitSignals::quitRequested, &delegate, &AppDelegate::quit);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate,
                     [&delegate] { delegate.willTerminate(); });

    delegate.open(files);
    delegate.didFinishLaunching();
    return QApplication::exec();
}

} // namespace morvane
