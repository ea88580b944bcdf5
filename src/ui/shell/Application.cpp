#include "ui/shell/Application.hpp"

#include <QApplication>

#include "app/settings/AppearanceModel.hpp"
#include "app/settings/SettingsStore.hpp"
#include "app/settings/ViewEnvironment.hpp"
#include "platform/settings/BundledFonts.hpp"
#include "platform/settings/DesktopAppearance.hpp"
#include "platform/settings/UserDefaults.hpp"
#include "platform/shared/ProcessSignals.hpp"
#include "ui/shared/KitSupport.hpp"
#include "ui/shared/ThemeApplier.hpp"
#include "ui/shell/MainWindow.hpp"

// The resources live in the static ui library, so the linker keeps them only when asked.
static void initResources()
{
    Q_INIT_RESOURCE(morvane);
}

namespace morvane {

int runApplication(int argc, char **argv)
{
    prepareProcessSignals();
    initResources();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Morvane"));
    QApplication::setDesktopFileName(QStringLiteral("morvane"));
    // The desktop's own palette, read before the theme replaces it: without a portal, its
    // lightness says whether the desktop is dark.
    const QPalette desktopPalette = QApplication::palette();
    BundledFonts::registerAll();
    SymbolImage::prepareIconTheme();

    const auto defaults = UserDefaults::standard();
    SettingsStore settings(*defaults);
    DesktopAppearance desktop(desktopPalette);
    AppearanceModel appearance(settings, desktop);

    // Widgets made before the palette would take it only once the event loop runs.
    ThemeApplier::applyToApplication(appearance.palette());
    MainWindow window;
    auto *environment = new ViewEnvironment(&window);
    ThemeApplier theme(appearance, *environment);
    window.show();
    return QApplication::exec();
}

} // namespace morvane
