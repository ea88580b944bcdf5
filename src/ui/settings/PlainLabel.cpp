/*
 * Shows a label whose font and text colour restyle() takes from the current environment, once at
 * construction and again on each change signal.
 */
#include "ui/settings/PlainLabel.hpp"

#include "platform/settings/TypographyFonts.hpp"
#include "ui/shared/KitSupport.hpp"

namespace morvane {

PlainLabel::PlainLabel(const QString &text, Style style, QWidget *parent)
    : QLabel(text, parent), m_style(style), m_environment(new EnvironmentFollower(this))
{
    // Without this QLabel guesses the format and would render text that looks like HTML as markup.
    setTextFormat(Qt::PlainText);
    connect(m_environment, &EnvironmentFollower::changed, this, &PlainLabel::restyle);
    restyle();
}

void PlainLabel::restyle()
{
    const auto &environment = m_environment->environment();
    const auto &typography = environment.typography();
    setFont(m_style.mono ? TypographyFonts::uiMono(typography, m_style.points, m_style.weight)
                         : TypographyFonts::ui(typography, m_style.points, m_style.weight));
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, color(environment.palette().*m_style.role));
    setPalette(colours);
}

} // namespace morvane
