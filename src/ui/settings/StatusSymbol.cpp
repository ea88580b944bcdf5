/*
 * Paints one symbol in a fixed square. setSymbol() stores the name and a tint function, and each
 * repaint applies that function to the current palette, so no colour is kept.
 */
#include "ui/settings/StatusSymbol.hpp"

#include <cmath>

#include <QPainter>

#include "ui/shared/KitSupport.hpp"

namespace morvane {

StatusSymbol::StatusSymbol(double points, QWidget *parent)
    : QWidget(parent), m_environment(new EnvironmentFollower(this))
{
    // Rounded up to whole pixels: 12 points give 14.4, so the edge is 15.
    const int edge = static_cast<int>(std::ceil(points * 1.2));
    setFixedSize(edge, edge);
}

void StatusSymbol::setSymbol(const QString &symbol, Tint tint)
{
    m_symbol = symbol;
    m_tint = std::move(tint);
    setAccessibleName(symbol);
    update();
}

void StatusSymbol::paintEvent(QPaintEvent *)
{
    // Nothing is drawn until both are set; calling an empty tint function would throw.
    if (m_symbol.isEmpty() || !m_tint) {
        return;
    }
    QPainter painter(this);
    SymbolImage::paintTinted(painter, QRectF(rect()), m_symbol,
                             m_tint(m_environment->environment().palette()));
}

} // namespace morvane
