#include "ui/shell/Application.hpp"

#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>

#include <QApplication>
#include <QFontDatabase>
#include <QMessageBox>
#include <QSessionManager>
#include <QWidget>
#include <QWindow>

#include "app/library/LibraryModel.hpp"
#include "platform/shared/BenchmarkMoments.hpp"
#include "platform/shared/BuildVersion.hpp"
#include "platform/shared/ProcessRunner.hpp"
#include "platform/shared/ProcessSignals.hpp"
#include "platform/shared/QtText.hpp"
#include "platform/shared/QuitSignals.hpp"
#include "platform/shared/SupportFolder.hpp"
#include "ui/shared/KitSupport.hpp"
#include "ui/shell/AppDelegate.hpp"
#include "ui/shell/Composition.hpp"
#include "ui/shell/MainWindow.hpp"
#include "ui/shell/PaintMoments.hpp"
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
    auto claim = SingleInstance::claim(supportFolder);
    if (claim.folderFailure) {
        // Nothing can be kept without the folder: say so where the user is, and end.
        const auto message =
            SingleInstance::folderFailureMessage(supportFolder, *claim.folderFailure);
        std::fputs((message + "\n").c_str(), stderr);
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Morvane cannot start"),
                        toQString(message), QMessageBox::Ok);
        QObject::connect(&quitSignals, &QuitSignals::quitRequested, &box, &QMessageBox::reject);
        box.exec();
        return 1;
    }
    auto instance = std::move(claim.instance);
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

    // Reading fontconfig's configuration and the machine's font list into Qt's font
    // database takes milliseconds. A thread of its own does it while the stores open and
    // the window's first parts are made; the window's first font waits for it under Qt's
    // font database lock, so nothing reads a half-filled database.
    std::jthread fontDatabase([] { (void)QFontDatabase::families(); });

    // The desktop's own palette, read before the theme replaces it: without a portal, its
    // lightness says whether the desktop is dark.
    const QPalette desktopPalette = QApplication::palette();
    // The bundled faces are registered as fonts first ask for them: those the settings
    // name while the window is built, the others when a view shows them.
    SymbolImage::prepareIconTheme();
    // The first frame's symbols come from the disk once they have been drawn in a start.
    SymbolImage::keepOnDisk(true);

    Composition::Options options;
    options.environment.supportFolder = supportFolder;
    options.environment.ownApplicationId = "morvane";
    options.desktopPalette = desktopPalette;
    Composition program(std::move(options));
    fontDatabase.join();
    AppDelegate &delegate = program.delegate();
    // The window stays for the life of the program: closing it hides it, and the hot key,
    // the tray icon or a second start bring it back.
    QApplication::setQuitOnLastWindowClosed(false);

    // Off unless a benchmark of the program asks for the moments it waits for.
    std::unique_ptr<PaintMoments> paintMoments;
    if (BenchmarkMoments::enabled()) {
        paintMoments = std::make_unique<PaintMoments>(program.window());
        QObject::connect(&program.environment().libraryModel(), &LibraryModel::queryChanged,
                         paintMoments.get(), [] { BenchmarkMoments::note("query"); });
    }

    QObject::connect(instance.get(), &SingleInstance::openRequested, &delegate,
                     [&delegate](const std::vector<std::string> &paths) {
                         delegate.open({paths.begin(), paths.end()});
                     });
    QObject::connect(instance.get(), &SingleInstance::reopenRequested, &delegate,
                     &AppDelegate::reopen);
    QObject::connect(&quitSignals, &QuitSignals::quitRequested, &delegate, &AppDelegate::quit);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate,
                     [&delegate] { delegate.willTerminate(); });
    // A logout: the session manager lets the program ask about unsaved files, and a cancel
    // there cancels the logout. The program ends when the session manager says so.
    QObject::connect(
        &app, &QGuiApplication::commitDataRequest, &delegate,
        [&delegate](QSessionManager &manager) {
            if (delegate.sessionMayEnd([&manager] { return manager.allowsInteraction(); })) {
                manager.release();
            } else {
                manager.cancel();
            }
        },
        Qt::DirectConnection);

    delegate.open(files);
    delegate.didFinishLaunching();
    const int status = QApplication::exec();
    // A summary or a narrative being written is of no use once the program has gone, and its
    // thread pool would wait out the run at exit, after the application object through which
    // the run watches its child has gone. So the runs end here, while it lives.
    endRunsUnderWay(std::chrono::seconds(2));
    return status;
}

} // namespace morvane
