#include "platform/settings/QtPalette.hpp"

namespace morvane {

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
        result.setColor(group, QPalette::Button, raised);
        result.setColor(group, QPalette::ButtonText, foreground);
        result.setColor(group, QPalette::BrightText, toQColor(palette.negative));
        result.setColor(group, QPalette::ToolTipBase, raised);
        result.setColor(group, QPalette::ToolTipText, text);
        result.setColor(group, QPalette::Highlight, disabled ? strong : accent);
        // The accent is mid-toned in every palette; the canvas reads best on it.
        result.setColor(group, QPalette::HighlightedText, canvas);
        result.setColor(group, QPalette::Link, accent);
        result.setColor(group, QPalette::LinkVisited, toQColor(palette.hash));
        result.setColor(group, QPalette::Light, raised.lighter(115));
        result.setColor(group, QPalette::Midlight, raised);
        result.setColor(group, QPalette::Mid, border);
        result.setColor(group, QPalette::Dark, strong);
        result.setColor(group, QPalette::Shadow, sunken.darker(150));
    }
    result.setColor(QPalette::Disabled, QPalette::Base, sunken);
    result.setColor(QPalette::Inactive, QPalette::Highlight, strong);
    return result;
}

} // namespace morvane
