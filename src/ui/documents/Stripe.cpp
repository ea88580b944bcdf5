/*
 * Fills the widget, less its padding, with one colour; the two factories fix the thickness and let
 * the layout stretch the length, and painting follows whatever size results.
 */
#include "ui/documents/Stripe.hpp"

#include <QPainter>

#include "ui/shared/KitSupport.hpp"

namespace morvane {

Stripe::Stripe(QColor colour, Shape shape, QWidget *parent, QMargins padding)
    : QWidget(parent), m_colour(colour), m_shape(shape), m_padding(padding)
{
}

Stripe *Stripe::horizontal(QColor colour, QWidget *parent, int margin)
{
    auto *stripe = new Stripe(colour, Shape::rectangle, parent, QMargins(0, margin, 0, margin));
    // The padding counts towards the fixed height: a margin of 4 gives 9, of which painting fills
    // the middle 1.
    stripe->setFixedHeight(1 + 2 * margin);
    stripe->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    stripe->setObjectName(QStringLiteral("divider"));
    return stripe;
}

Stripe *Stripe::bar(QColor colour, QWidget *parent)
{
    // Without padding, the whole width of 2 is painted; a non-null parent owns the stripe.
    auto *stripe = new Stripe(colour, Shape::capsule, parent);
    stripe->setFixedWidth(2);
    stripe->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    stripe->setObjectName(QStringLiteral("bar"));
    return stripe;
}

void Stripe::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF area = QRectF(rect()).marginsRemoved(QMarginsF(m_padding));
    if (m_shape == Shape::capsule) {
        // Smooths the capsule's curved edge; the rectangle is filled without it.
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(capsule(area), m_colour);
    } else {
        painter.fillRect(area, m_colour);
    }
}

} // namespace morvane
