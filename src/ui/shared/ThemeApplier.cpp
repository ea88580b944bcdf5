/*
 * Pushes the current palette and accessibility settings to the application and to the root view
 * environment. `apply` runs once on construction, then again in full on either of the model's two
 * signals.
 */
#include "ui/shared/ThemeApplier.hpp"

#include <QApplication>
#include <QStyle>

#include "app/settings/AppearanceModel.hpp"
#include "app/settings/ViewEnvironment.hpp"
#include "platform/settings/QtPalette.hpp"
#include "ui/shared/ControlStyle.hpp"

namespace morvane {

ThemeApplier::ThemeApplier(const AppearanceModel &appearance, ViewEnvironment &root,
                           QObject *parent)
    : QObject(parent), m_appearance(appearance), m_root(root)
{
    apply();
    connect(&appearance, &AppearanceModel::paletteChanged, this, &ThemeApplier::apply);
    connect(&appearance, &AppearanceModel::accessibilityChanged, this, &ThemeApplier::apply);
}

void ThemeApplier::applyToApplication(const MorvanePalette &palette)
{
    // Replacing the style makes Qt polish the widgets again, so a theme change keeps a
    // ControlStyle already in place and swaps only the palette.
    if (!qobject_cast<ControlStyle *>(QApplication::style())) {
        QApplication::setStyle(new ControlStyle);
    }
    QApplication::setPalette(makeQPalette(palette));
}

void ThemeApplier::apply()
{
    applyToApplication(m_appearance.palette());
    m_root.setPalette(m_appearance.palette());
    m_root.setAccessibility(m_appearance.accessibility());
}

} // namespace morvane
