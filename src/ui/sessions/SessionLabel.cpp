/*
 * Turns a style into a font and a text colour on a widget, and does so again whenever the
 * environment follower reports a change. The setters store their value and call restyle, which
 * works from the stored style, zoom and line limit. An elided label is of another class, so its
 * follower calls applyStyle through a lambda instead.
 */
#include "ui/sessions/SessionLabel.hpp"

#include <cmath>

#include <QFontMetricsF>

#include "ui/shared/ElidedLabel.hpp"
#include "ui/shared/KitSupport.hpp"

namespace morvane {

SessionLabel::SessionLabel(const QString &text, Style style, double zoom, QWidget *parent)
    : QLabel(parent), m_style(style), m_zoom(zoom), m_environment(new EnvironmentFollower(this))
{
    // Stops QLabel from guessing the format, which would render text that looks like HTML as
    // markup.
    setTextFormat(Qt::PlainText);
    setText(text);
    connect(m_environment, &EnvironmentFollower::changed, this, &SessionLabel::restyle);
    restyle();
}

void SessionLabel::setRole(PaletteRole role)
{
    m_style.role = role;
    restyle();
}

void SessionLabel::setWrapping(int lines)
{
    m_lines = lines;
    setWordWrap(true);
    restyle();
}

void SessionLabel::applyStyle(QWidget *widget, const Style &style, double zoom)
{
    const SessionsLook look(widget, zoom);
    // systemMono wins when both flags are set; tracking reaches the proportional font alone.
    widget->setFont(style.systemMono ? look.systemMono(style.size, style.weight)
                    : style.mono     ? look.uiMono(style.size, style.weight)
                                     : look.ui(style.size, style.weight, style.tracking));
    QPalette colours = widget->palette();
    colours.setColor(QPalette::WindowText, look.color(style.role, style.opacity));
    widget->setPalette(colours);
}

SessionLabel *SessionLabel::wrapped(const QString &text, Style style, double zoom)
{
    auto *label = new SessionLabel(text, style, zoom);
    label->setWrapping();
    return label;
}

ElidedLabel *SessionLabel::elided(const QString &text, Qt::TextElideMode mode, Style style,
                                  double zoom)
{
    auto *label = new ElidedLabel(text, mode);
    auto *environment = new EnvironmentFollower(label);
    // Copies style and zoom, since the connection outlives this call.
    const auto restyle = [label, style, zoom] { applyStyle(label, style, zoom); };
    QObject::connect(environment, &EnvironmentFollower::changed, label, restyle);
    restyle();
    return label;
}

void SessionLabel::restyle()
{
    applyStyle(this, m_style, m_zoom);
    if (m_lines > 0) {
        // Lines past the limit are cut off at a whole line.
        const QFontMetricsF metrics(font());
        // Measured after applyStyle, as the height depends on the new font: 3 lines at a spacing
        // of 15.4 make 46.2, rounded up to 47.
        setMaximumHeight(static_cast<int>(std::ceil(metrics.lineSpacing() * m_lines)));
    }
}

} // namespace morvane
