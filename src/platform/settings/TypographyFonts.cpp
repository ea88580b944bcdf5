/*
 * Picks the font for a piece of text from a typography. The named helpers differ only in the role
 * they choose and in where the size comes from; they all pass through roleFont() to
 * selectionFont(), which falls back to the system font. readingWidth() measures the body font made
 * the same way.
 */
#include "platform/settings/TypographyFonts.hpp"

#include <QFontMetricsF>

#include "platform/settings/MorvaneFont.hpp"

namespace morvane {

QFont TypographyFonts::selectionFont(const FontSelection &selection, FontWeight weight,
                                     double points, const FontResolver &resolver)
{
    // Empty only when the Latin family cannot be resolved; a missing Hebrew face does not lead to
    // the system font.
    if (auto font =
            MorvaneFont::font(MorvaneFont::descriptor(weight, selection), points, resolver)) {
        return *font;
    }
    return MorvaneFont::systemFont(points, weight);
}

QFont TypographyFonts::roleFont(const Typography &typography, TypeRole role, FontWeight weight,
                                double points, const FontResolver &resolver)
{
    return selectionFont(typography.selection(role), weight, points, resolver);
}

// Shares the body role with body(), but takes the size as given instead of scaling it by the
// typography.
QFont TypographyFonts::ui(const Typography &typography, double points, FontWeight weight,
                          const FontResolver &resolver)
{
    return roleFont(typography, TypeRole::body, weight, points, resolver);
}

QFont TypographyFonts::uiMono(const Typography &typography, double points, FontWeight weight,
                              const FontResolver &resolver)
{
    return roleFont(typography, TypeRole::mono, weight, points, resolver);
}

QFont TypographyFonts::body(const Typography &typography, double ratio, FontWeight weight,
                            const FontResolver &resolver)
{
    return roleFont(typography, TypeRole::body, weight, typography.bodySize(ratio), resolver);
}

// Weight comes before ratio here, the reverse of body().
QFont TypographyFonts::mono(const Typography &typography, FontWeight weight, double ratio,
                            const FontResolver &resolver)
{
    return roleFont(typography, TypeRole::mono, weight, typography.monoSize(ratio), resolver);
}

QFont TypographyFonts::heading(const Typography &typography, int level, FontWeight weight,
                               const FontResolver &resolver)
{
    return roleFont(typography, TypeRole::heading, weight, typography.headingSize(level), resolver);
}

double TypographyFonts::readingWidth(const Typography &typography, const FontResolver &resolver)
{
    const double size = typography.bodySize(1.0);
    const QFont font = body(typography, 1.0, FontWeight::regular, resolver);
    const double advance = QFontMetricsF(font).horizontalAdvance(QLatin1Char('0'));
    // With a body size of 16 and no usable advance, a character counts as 8 wide, so a measure of
    // 60 characters gives 480.
    const double characterWidth = advance > 0 ? advance : size / 2;
    return characterWidth * typography.typeset.measure.characters;
}

} // namespace morvane
