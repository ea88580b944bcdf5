/*
 * Adjusts Fusion in two places and leaves the rest to it. Check box and radio button marks are
 * drawn here from the option's palette and state, in layers: focus ring, body, then the dot, dash
 * or tick. The toolbar extension icons are wrapped in an icon engine that asks the base style for
 * the real icon only when it is first needed.
 */
#include "ui/shared/ControlStyle.hpp"

#include <algorithm>

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QStyleFactory>
#include <QStyleOption>

namespace morvane {

namespace {

// A standard icon read from the style the first time it is drawn or measured. Every menu
// bar gives its overflow button one when it is made, and reading it first looks through
// the image format plugins; the button shows only when the menus do not fit.
class DeferredStandardIcon final : public QIconEngine {
public:
    DeferredStandardIcon(const QStyle *style, QStyle::StandardPixmap which, const QWidget *widget)
        : m_style(style), m_which(which), m_widget(widget)
    {
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override
    {
        return icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    bool isNull() override { return icon().isNull(); }
    QString key() const override { return QStringLiteral("morvane.deferred"); }
    // A copy made after the read carries the icon along; one made before reads it for itself.
    QIconEngine *clone() const override { return new DeferredStandardIcon(*this); }

private:
    const QIcon &icon()
    {
        if (!m_read) {
            // Set before the attempt, so the read happens once at most. If the style is gone by
            // then, the icon stays null and nothing is drawn.
            m_read = true;
            if (m_style) {
                m_icon = m_style->standardIcon(m_which, nullptr, m_widget);
            }
        }
        return m_icon;
    }

    // Weak pointers, because an icon can be copied and outlive both the style and the widget.
    QPointer<const QStyle> m_style;
    QStyle::StandardPixmap m_which;
    QPointer<const QWidget> m_widget;
    bool m_read = false;
    QIcon m_icon;
};

} // namespace

ControlStyle::ControlStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

QIcon ControlStyle::standardIcon(StandardPixmap which, const QStyleOption *option,
                                 const QWidget *widget) const
{
    // An option is valid only during the call and cannot be kept for a later read, so only
    // requests without one are deferred.
    if (option == nullptr && (which == SP_ToolBarHorizontalExtensionButton ||
                              which == SP_ToolBarVerticalExtensionButton)) {
        // The engine gets the base style, since asking this one again would return another
        // deferred icon, and so on without end. The QIcon owns the engine.
        return QIcon(new DeferredStandardIcon(baseStyle(), which, widget));
    }
    return QProxyStyle::standardIcon(which, option, widget);
}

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
    // Both flags are needed, so focus gained by a mouse click draws no ring.
    const bool focused =
        (option->state & State_HasFocus) && (option->state & State_KeyboardFocusChange);
    const bool sunken = option->state & State_Sunken;

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The mark is a centred square, two pixels smaller than the shorter side: an 18 by 16
    // rectangle at the origin gives a side of 14 at x 2, y 1.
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
        // The 1.5 stroke centred 1.75 outside the mark covers 1.0 to 2.5, leaving a one-pixel gap
        // around the mark.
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
        // Half a pixel inwards, so the one-pixel outline ends at the mark's edge and an empty mark
        // is as large as a filled one.
        painter->drawPath(shape(mark.adjusted(0.5, 0.5, -0.5, -0.5)));
    }

    const QColor ink = palette.color(QPalette::HighlightedText);
    if (radio && on) {
        // A side of 14 gives a dot 5.6 across, drawn with radii of 2.8.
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
        // The points are fractions of the side, so the tick scales with the mark. For a side of 14
        // it runs from (3.5, 7.28) down to (6.02, 9.8) and up to (10.64, 4.48).
        tick.moveTo(mark.left() + side * 0.25, mark.top() + side * 0.52);
        tick.lineTo(mark.left() + side * 0.43, mark.top() + side * 0.70);
        tick.lineTo(mark.left() + side * 0.76, mark.top() + side * 0.32);
        painter->drawPath(tick);
    }
    // Pairs with the save above: the painter belongs to the caller, who must get back its pen,
    // brush and hints.
    painter->restore();
}

} // namespace morvane
