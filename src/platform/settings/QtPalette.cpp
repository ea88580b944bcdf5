/*
 * Converts the program's colours to Qt's and spreads them over the roles of a QPalette.
 * makeQPalette() first picks a face colour for buttons and tooltips by measuring its contrast with
 * the text, then fills the active, inactive and disabled groups in one loop, and finally overrides
 * two roles that differ by group.
 */
#include "platform/settings/QtPalette.hpp"

#include <algorithm>
#include <cmath>

namespace morvane {

namespace {

// Each channel is made linear before weighting. The weights add up to 1, so black gives 0 and
// white 1; opacity plays no part.
double relativeLuminance(const QColor &colour)
{
    const auto channel = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
           0.0722 * channel(colour.blueF());
}

// The order of the arguments does not matter. The added 0.05 keeps the divisor above zero and
// bounds the result: equal colours give 1, black on white 1.05 / 0.05 = 21.
double contrastRatio(const QColor &a, const QColor &b)
{
    const double x = relativeLuminance(a) + 0.05;
    const double y = relativeLuminance(b) + 0.05;
    return std::max(x, y) / std::min(x, y);
}

// The face of buttons and tooltips: the raised surface, unless a scheme's raised colour is
// so close to its text that a label on it no longer reads (as in Solarized's dark variant,
// whose raised tone is a grey near its text); then the surface.
QColor readableFace(const QColor &raised, const QColor &surface, const QColor &text)
{
    // The usual accessibility minimum for text of normal size. The surface is returned without a
    // measurement of its own.
    constexpr double readable = 4.5;
    return contrastRatio(raised, text) >= readable ? raised : surface;
}

} // namespace

QColor toQColor(const SrgbColor &color)
{
    return QColor::fromRgbF(
        static_cast<float>(color.redComponent()), static_cast<float>(color.greenComponent()),
        static_cast<float>(color.blueComponent()), static_cast<float>(color.opacity));
}

QPalette makeQPalette(const MorvanePalette &palette)
{
    const QColor canvas = toQColor(palette.canvas);
    const QColor surface = toQColor(palette.surface);
    const QColor raised = toQColor(palette.surfaceRaised);
    const QColor sunken = toQColor(palette.surfaceSunken);
    const QColor text = toQColor(palette.textPrimary);
    const QColor tertiary = toQColor(palette.textTertiary);
    const QColor accent = toQColor(palette.accent);
    const QColor border = toQColor(palette.border);
    const QColor strong = toQColor(palette.borderStrong);
    // Chosen once against the primary text and shared by all three groups.
    const QColor face = readableFace(raised, surface, text);

    QPalette result;
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool disabled = group == QPalette::Disabled;
        const QColor foreground = disabled ? tertiary : text;
        result.setColor(group, QPalette::Window, canvas);
        result.setColor(group, QPalette::WindowText, foreground);
        result.setColor(group, QPalette::Base, surface);
        result.setColor(group, QPalette::AlternateBase, raised);
        result.setColor(group, QPalette::Text, foreground);
        result.setColor(group, QPalette::PlaceholderText, tertiary);
        result.setColor(group, QPalette::Button, face);
        result.setColor(group, QPalette::ButtonText, foreground);
        result.setColor(group, QPalette::BrightText, toQColor(palette.negative));
        result.setColor(group, QPalette::ToolTipBase, face);
        // Tooltips keep the primary text colour even in the disabled group.
        result.setColor(group, QPalette::ToolTipText, text);
        result.setColor(group, QPalette::Highlight, disabled ? strong : accent);
        // The accent is mid-toned in every palette; the canvas reads best on it.
        result.setColor(group, QPalette::HighlightedText, canvas);
        result.setColor(group, QPalette::Link, accent);
        result.setColor(group, QPalette::LinkVisited, toQColor(palette.hash));
        // Qt takes percentages here: lighter(115) raises the brightness by 15 %, and darker(150)
        // below divides it by 1.5.
        result.setColor(group, QPalette::Light, face.lighter(115));
        result.setColor(group, QPalette::Midlight, face);
        result.setColor(group, QPalette::Mid, border);
        result.setColor(group, QPalette::Dark, strong);
        result.setColor(group, QPalette::Shadow, sunken.darker(150));
    }
    // These two must follow the loop, which would otherwise overwrite them. With the second, the
    // accent highlight remains only in the active group, so a selection in an unfocused window
    // looks quieter.
    result.setColor(QPalette::Disabled, QPalette::Base, sunken);
    result.setColor(QPalette::Inactive, QPalette::Highlight, strong);
    return result;
}

} // namespace morvane
