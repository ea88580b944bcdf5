/*
 * Turns unscaled points and palette roles into the pixels, colours and fonts a widget draws with.
 * Each call asks for the widget's current view environment and nothing is cached, so a changed
 * theme or typography shows at the next call. The object keeps a bare pointer to the widget and
 * must not outlive it.
 */
#include "ui/sessions/SessionsLook.hpp"

#include <cmath>

#include <QFontDatabase>
#include <QWidget>

#include "app/settings/ViewEnvironment.hpp"
#include "platform/settings/MorvaneFont.hpp"
#include "platform/settings/TypographyFonts.hpp"
#include "ui/shared/KitSupport.hpp"

namespace morvane {

// Rounds to the nearest pixel, halves away from zero: 18 points at zoom 1.25 are 22.5 and give 23.
int SessionsLook::px(double points) const
{
    return static_cast<int>(std::lround(pt(points)));
}

const ViewEnvironment &SessionsLook::environment() const
{
    return ViewEnvironment::of(m_widget);
}

const MorvanePalette &SessionsLook::palette() const
{
    return environment().palette();
}

QColor SessionsLook::color(PaletteRole role, double opacity) const
{
    QColor out = morvane::color(palette().*role);
    // Multiplies the alpha the palette colour already has: 0.5 at opacity 0.5 becomes 0.25.
    out.setAlphaF(out.alphaF() * opacity);
    return out;
}

QFont SessionsLook::ui(double size, FontWeight weight, double tracking) const
{
    QFont font = TypographyFonts::ui(environment().typography(), pt(size), weight);
    if (tracking != 0) {
        font.setLetterSpacing(QFont::AbsoluteSpacing, pt(tracking));
    }
    return font;
}

QFont SessionsLook::uiMono(double size, FontWeight weight) const
{
    return TypographyFonts::uiMono(environment().typography(), pt(size), weight);
}

QFont SessionsLook::systemMono(double size, FontWeight weight) const
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    MorvaneFont::setSize(font, pt(size));
    font.setWeight(MorvaneFont::platformWeight(weight));
    return font;
}

} // namespace morvane
