/*
 * Lays a text label to the right of a gap and paints a tinted symbol into that gap, so the symbol
 * belongs to the widget itself and not to a child. The constructor sizes the gap, setSymbol
 * recolours both halves, and paintEvent looks the colour up at each paint. Without text there is
 * no child label.
 */
#include "ui/sessions/SymbolLabel.hpp"

#include <cmath>

#include <QHBoxLayout>
#include <QPainter>

#include "ui/shared/KitSupport.hpp"

namespace morvane {

SymbolLabel::SymbolLabel(const QString &symbol, const QString &text, SessionLabel::Style style,
                         double zoom, QWidget *parent)
    : QWidget(parent), m_symbol(symbol), m_role(style.role), m_zoom(zoom),
      m_symbolSize(style.size * zoom)
{
    auto *layout = new QHBoxLayout(this);
    // The symbol plus a gap of 4, rounded up: size 11 at zoom 1.25 gives 13.75 + 5 = 18.75, so 19
    // pixels.
    const int room = static_cast<int>(std::ceil(m_symbolSize + 4 * zoom));
    layout->setContentsMargins(room, 0, 0, 0);
    layout->setSpacing(0);
    if (!text.isEmpty()) {
        m_text = new SessionLabel(text, style, zoom);
        layout->addWidget(m_text);
    } else {
        const int edge = static_cast<int>(std::ceil(m_symbolSize));
        layout->setContentsMargins(0, 0, 0, 0);
        setFixedSize(edge, edge);
    }
    setAccessibleName(text);
    new EnvironmentFollower(this);
}

void SymbolLabel::setSymbol(const QString &symbol, PaletteRole role)
{
    m_symbol = symbol;
    m_role = role;
    if (m_text != nullptr) {
        m_text->setRole(role);
    }
    update();
}

void SymbolLabel::setWrapping()
{
    // Without text there is nothing to wrap. Returning here keeps m_wraps false while m_text is
    // null, which paintEvent relies on.
    if (m_text == nullptr) {
        return;
    }
    m_wraps = true;
    m_text->setWrapping();
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    updateGeometry();
}

void SymbolLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const SessionsLook look(this, m_zoom);
    // Wrapped, the symbol keeps to the first line.
    const double line = m_wraps ? m_text->fontMetrics().height() : height();
    const QRectF target(0, (line - m_symbolSize) / 2, m_symbolSize, m_symbolSize);
    SymbolImage::paintTinted(painter, target, m_symbol, look.color(m_role));
}

} // namespace morvane
