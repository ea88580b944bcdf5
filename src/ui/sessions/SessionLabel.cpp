#include "ui/sessions/SessionLabel.hpp"

#include <cmath>

#include <QFontMetricsF>

#include "ui/shared/KitSupport.hpp"

namespace morvane {

SessionLabel::SessionLabel(const QString &text, Style style, double zoom, QWidget *parent)
    : QLabel(parent), m_style(style), m_zoom(zoom), m_environment(new EnvironmentFollower(this))
{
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

void SessionLabel::restyle()
{
    const SessionsLook look(this, m_zoom);
    QFont font = m_style.systemMono ? look.systemMono(m_style.size, m_style.weight)
                 : m_style.mono     ? look.uiMono(m_style.size, m_style.weight)
                                    : look.ui(m_style.size, m_style.weight, m_style.tracking);
    setFont(font);
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, look.color(m_style.role, m_style.opacity));
    setPalette(colours);
    if (m_lines > 0) {
        // Lines past the limit are cut off at a whole line.
        const QFontMetricsF metrics(font);
        setMaximumHeight(static_cast<int>(std::ceil(metrics.lineSpacing() * m_lines)));
    }
}

} // namespace morvane
