/*
 * Checks how the appearance setting, the chosen theme and the desktop combine into one palette,
 * and how the desktop object reads portal messages. Messages are handed straight to its handler,
 * so no portal connection is used. The order of precedence shows in the steps: theme before
 * setting, setting before desktop, and portal before start palette.
 */
#include "app/settings/AppearanceModel.hpp"

#include <QDBusVariant>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "app/support/TestSettings.hpp"
#include "core/settings/ThemeCatalog.hpp"
#include "core/settings/ThemePalettes.hpp"
#include "platform/settings/DesktopAppearance.hpp"

namespace morvane {
namespace {

// Only the window colour is set, since that is enough here to make the start palette count as
// light or dark.
QPalette paletteWithWindow(const QColor &window)
{
    QPalette palette;
    palette.setColor(QPalette::Window, window);
    return palette;
}

// Wraps the value in a QDBusVariant, the form in which a D-Bus signal carries it. Callers pass 1u
// rather than 1 because the portal sends these values as unsigned integers.
void playPortal(DesktopAppearance &desktop, const char *group, const char *key, QVariant value)
{
    desktop.portalSettingChanged(group, key, QDBusVariant(value));
}

TEST(AppearanceModel, FollowsTheSettingTheThemeAndTheDesktopLive)
{
    test::TestSettings settings;
    DesktopAppearance desktop(paletteWithWindow(Qt::white), /*connectToPortal=*/false);
    AppearanceModel appearance(settings.store(), desktop);
    QSignalSpy changed(&appearance, &AppearanceModel::paletteChanged);

    // A light desktop palette, no portal: the system appearance is light.
    settings.store().setAppearance(AppearanceMode::system);
    EXPECT_EQ(appearance.palette(), MorvanePalette::light());
    EXPECT_FALSE(appearance.isDark());

    // For color-scheme, 1 prefers dark, 2 prefers light and 0 states no preference.
    playPortal(desktop, "org.freedesktop.appearance", "color-scheme", 1u);
    EXPECT_EQ(appearance.palette(), MorvanePalette::dark());
    EXPECT_TRUE(appearance.isDark());

    // The portal's dark preference is still in force, so this shows the explicit setting winning
    // over it.
    settings.store().setAppearance(AppearanceMode::light);
    EXPECT_EQ(appearance.palette(), MorvanePalette::light());

    settings.store().setThemeID("dracula"); // dark only: forces dark
    EXPECT_EQ(appearance.palette(), ThemePalettes::dracula());
    EXPECT_TRUE(appearance.isDark());

    // Earlier steps have sent signals already, so the count is taken here and compared after the
    // next message.
    const int before = static_cast<int>(changed.count());
    playPortal(desktop, "org.freedesktop.appearance", "color-scheme", 2u);
    EXPECT_EQ(changed.count(), before); // the same palette: nobody is told
}

TEST(DesktopAppearance, PortalOverridesThePaletteAndReportsAccessibility)
{
    DesktopAppearance desktop(paletteWithWindow(QColor(30, 30, 30)), false);
    EXPECT_TRUE(desktop.systemIsDark()); // a dark start palette
    playPortal(desktop, "org.freedesktop.appearance", "color-scheme", 2u);
    EXPECT_FALSE(desktop.systemIsDark());
    // Without a preference the answer falls back to the start palette, which is dark.
    playPortal(desktop, "org.freedesktop.appearance", "color-scheme", 0u); // no preference
    EXPECT_TRUE(desktop.systemIsDark());

    QSignalSpy contrast(&desktop, &DesktopAppearance::increasedContrastChanged);
    playPortal(desktop, "org.freedesktop.appearance", "contrast", 1u);
    // Repeating the same value must not signal again.
    playPortal(desktop, "org.freedesktop.appearance", "contrast", 1u);
    EXPECT_TRUE(desktop.increasedContrast());
    EXPECT_EQ(contrast.count(), 1);
    // The meaning is inverted: animations switched off means reduced motion is on.
    playPortal(desktop, "org.gnome.desktop.interface", "enable-animations", false);
    EXPECT_TRUE(desktop.reduceMotion());
}

} // namespace
} // namespace morvane
