#include "ui/shared/ControlStyle.hpp"

#include <algorithm>

#include <QPainter>
#include <QPainterPath>
#include <QStyleFactory>
#include <QStyleOption>

namespace morvane {

ControlStyle::ControlStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void ControlStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option,
                                 QPainter *painter, const QWidget *widget) const
{
    const bool radio = element == PE_IndicatorRadioButton;
    if (!radio && element != PE_IndicatorCheckBox) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    const QPalette &palette = option->palette;
    const bool on = option->state & State_On;
    const bool partly = option->state & State_NoChange;
    const bool focused =
        (option->state & State_HasFocus) && (option->state & State_KeyboardFocusChange);
    const bool sunken = option->state & State_Sunken;

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const double side = std::min(option->rect.width(), option->rect.height()) - 2.0;
    const QRectF mark(option->rect.x() + (option->rect.width() - side) / 2.0,
                      option->rect.y() + (option->rect.height() - side) / 2.0, side, side);
    const auto shape = [radio](const QRectF &rect) {
        QPainterPath path;
        if (radio) {
            path.addEllipse(rect);
        } else {
            path.addRoundedRect(rect, 3, 3);
        }
        return path;
    };

    if (focused) {
        painter->setPen(QPen(palette.color(QPalette::Highlight), 1.5));
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(shape(mark.adjusted(-1.75, -1.75, 1.75, 1.75)));
    }
    const QColor accent = palette.color(QPalette::Highlight);
    if (on || partly) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(sunken ? accent.darker(115) : accent);
        painter->drawPath(shape(mark));
    } else {
        painter->setPen(QPen(palette.color(QPalette::PlaceholderText), 1));
        painter->setBrush(sunken ? palette.color(QPalette::AlternateBase)
                                 : palette.color(QPalette::Base));
        painter->drawPath(shape(mark.adjusted(0.5, 0.5, -0.5, -0.5)));
    }

    const QColor ink = palette.color(QPalette::HighlightedText);
    if (radio && on) {
        const double dot = side * 0.4;
        painter->setPen(Qt::NoPen);
        painter->setBrush(ink);
        painter->drawEllipse(mark.center(), dot / 2, dot / 2);
    } else if (!radio && partly) {
        painter->setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap));
        painter->drawLine(QPointF(mark.left() + side * 0.28, mark.center().y()),
                          QPointF(mark.right() - side * 0.28, mark.center().y()));
    } else if (!radio && on) {
        painter->setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter->setBrush(Qt::NoBrush);
        QPainterPath tick;
        tick.moveTo(mark.left() + side * 0.25, mark.top() + side * 0.52);
        tick.lineTo(mark.left() + side * 0.43, mark.top() + side * 0.70);
        tick.lineTo(mark.left() + side * 0.76, mark.top() + side * 0.32);
        painter->drawPath(tick);
    }
    painter->restore();
}

} // namespace morvane
