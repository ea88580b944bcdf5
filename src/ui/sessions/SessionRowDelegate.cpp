/*
 * Measures and paints the two kinds of sidebar row, told apart by the model's kind role. sizeHint
 * and the paint methods share the same constants and fonts, so the reported height fits what is
 * drawn; a line or gap added to one has to be added to the other. The look is built anew from the
 * view on each call, so a change in the environment needs a new layout and a repaint but no update
 * here.
 */
#include "ui/sessions/SessionRowDelegate.hpp"

#include <cmath>

#include <QFontMetricsF>
#include <QPainter>

#include "app/sessions/SessionSidebarModel.hpp"
#include "ui/sessions/ContextRing.hpp"
#include "ui/sessions/SessionsLook.hpp"
#include "ui/sessions/StatusDot.hpp"
#include "ui/shared/KitSupport.hpp"

namespace morvane {
namespace {

// Unscaled lengths: each goes through look.pt where it is used, which is where the zoom comes in.
constexpr double inset = 14;
constexpr double sessionRowPadding = 8;
constexpr double lineGap = 1;
constexpr double dot = 8;
constexpr double dotGap = 7;
constexpr double ring = 26;
constexpr double ringGap = 6;
constexpr double detailGap = 5;
constexpr double headingTop = 14;
constexpr double headingBottom = 5;
constexpr double headingRuleGap = 8;

struct Fonts {
    QFont name, detail, heading;
};

// The one source of the row fonts, so that measuring and painting cannot drift apart.
Fonts fonts(const SessionsLook &look)
{
    return {look.ui(12.5, FontWeight::medium), look.ui(10.5, FontWeight::regular),
            look.ui(9.5, FontWeight::medium, 0.9)};
}

bool isHeading(const QModelIndex &index)
{
    return index.data(SessionSidebarModel::KindRole).toInt() ==
           static_cast<int>(SessionSidebarModel::RowKind::heading);
}

} // namespace

// The view is also the QObject parent, so the delegate is deleted along with it.
SessionRowDelegate::SessionRowDelegate(QWidget *view, double zoom)
    : QStyledItemDelegate(view), m_view(view), m_zoom(zoom)
{
}

QSize SessionRowDelegate::sizeHint(const QStyleOptionViewItem &option,
                                   const QModelIndex &index) const
{
    const SessionsLook look(m_view, m_zoom);
    const Fonts f = fonts(look);
    double height = 0;
    if (isHeading(index)) {
        height = look.pt(headingTop) + QFontMetricsF(f.heading).height() + look.pt(headingBottom);
    } else {
        // Two lines of text, or three when the session is waiting. With a name 15 high, details 13
        // high and a gap of 1, that is 15 + 1 + 13 = 29, or 43 with the waiting line.
        double column =
            QFontMetricsF(f.name).height() + look.pt(lineGap) + QFontMetricsF(f.detail).height();
        if (index.data(SessionSidebarModel::WaitingRole).toBool()) {
            column += look.pt(lineGap) + QFontMetricsF(f.detail).height();
        }
        // The ring's size is the least height whether or not the row has a ring, so a row keeps
        // its height when one appears. A column of 29 gives 29 + 16 = 45; one of 24 is raised to
        // 26 and gives 42.
        height = std::max(column, look.pt(ring)) + 2 * look.pt(sessionRowPadding);
    }
    // Rounded up, as dropping the fraction could clip the last line.
    return {option.rect.width(), static_cast<int>(std::ceil(height))};
}

void SessionRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const
{
    // The view draws its rows with a shared painter, so the font, pen, hints and direction set for
    // one row must not carry over to the next.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::TextAntialiasing);
    if (isHeading(index)) {
        paintHeading(*painter, option.rect, index);
    } else {
        paintSession(*painter, option.rect, index);
    }
    painter->restore();
}

void SessionRowDelegate::paintHeading(QPainter &painter, const QRect &rect,
                                      const QModelIndex &index) const
{
    const SessionsLook look(m_view, m_zoom);
    const QFont font = fonts(look).heading;
    const QFontMetricsF metrics(font);
    const QString title = index.data(Qt::DisplayRole).toString();
    const double top = rect.top() + look.pt(headingTop);
    painter.setFont(font);
    painter.setPen(look.color(&MorvanePalette::textTertiary));
    const double x = rect.left() + look.pt(inset);
    // Text drawn at a point sits on its baseline, hence the ascent added to the top of the line.
    painter.drawText(QPointF(x, top + metrics.ascent()), title);
    const double ruleStart = x + metrics.horizontalAdvance(title) + look.pt(headingRuleGap);
    // QRect::right() is one less than the true edge: a row 280 wide from 0 has right() at 279, so
    // with an inset of 14 the rule ends at 266.
    const double ruleEnd = rect.right() + 1 - look.pt(inset);
    // A title that reaches the far inset leaves no room, and the rule is left out.
    if (ruleEnd > ruleStart) {
        // On a whole pixel, so that antialiasing does not spread the thin rule over two.
        const double middle = std::round(top + metrics.height() / 2);
        painter.fillRect(QRectF(ruleStart, middle, ruleEnd - ruleStart, 1),
                         look.color(&MorvanePalette::border));
    }
}

void SessionRowDelegate::paintSession(QPainter &painter, const QRect &rect,
                                      const QModelIndex &index) const
{
    const SessionsLook look(m_view, m_zoom);
    const Fonts f = fonts(look);
    // The cast requires the view to show a SessionSidebarModel directly; with a proxy model in
    // between it would be undefined behaviour.
    const auto &model = static_cast<const SessionSidebarModel &>(*index.model());
    const auto &row = model.rowAt(index.row());

    if (row.isSelected) {
        painter.fillRect(rect, look.color(&MorvanePalette::selection));
        painter.fillRect(QRectF(rect.left(), rect.top(), look.pt(2), rect.height()),
                         look.color(&MorvanePalette::accent));
    }

    // The positions below are worked out from the left edge, so the direction is pinned whatever
    // the application uses.
    painter.setLayoutDirection(Qt::LeftToRight);
    const QFontMetricsF nameMetrics(f.name), detailMetrics(f.detail);
    const QVariant fraction = index.data(SessionSidebarModel::ContextFractionRole);
    const double left = rect.left() + look.pt(inset);
    double right = rect.right() + 1 - look.pt(inset);
    // An invalid fraction means no ring, and the text may then run to the far inset.
    if (fraction.isValid()) {
        const double diameter = look.pt(ring);
        // center() is in whole pixels: a row 45 high from 0 has it at 22, and the added half gives
        // the middle, 22.5.
        const QRectF ringRect(right - diameter, rect.center().y() + 0.5 - diameter / 2, diameter,
                              diameter);
        ContextRing::paint(painter, ringRect, fraction.toDouble(), look.palette(),
                           ContextRing::labelFont(m_view, diameter));
        // Moves the limit for the texts in front of the ring, here from 266 to 266 - 26 - 6 = 234.
        right -= diameter + look.pt(ringGap);
    }

    const bool waiting = index.data(SessionSidebarModel::WaitingRole).toBool();
    // The same sum as in sizeHint, then centred: a column of 29 in a row of 45 starts 8 below the
    // top.
    double column = nameMetrics.height() + look.pt(lineGap) + detailMetrics.height();
    if (waiting) {
        column += look.pt(lineGap) + detailMetrics.height();
    }
    double y = rect.top() + (rect.height() - column) / 2;

    // Line 1: the status mark and the project, cut in the middle.
    const double dotSize = look.pt(dot);
    StatusDot::paint(painter,
                     QRectF(left, y + (nameMetrics.height() - dotSize) / 2, dotSize, dotSize),
                     row.status, look.palette());
    const double nameLeft = left + dotSize + look.pt(dotGap);
    painter.setFont(f.name);
    painter.setPen(look.color(&MorvanePalette::textPrimary));
    painter.drawText(
        QPointF(nameLeft, y + nameMetrics.ascent()),
        nameMetrics.elidedText(row.title, Qt::ElideMiddle, std::max(0.0, right - nameLeft)));
    y += nameMetrics.height() + look.pt(lineGap);

    // Line 2: branch · age; the age always shows in full.
    painter.setFont(f.detail);
    painter.setPen(look.color(&MorvanePalette::textTertiary));
    const QString time = index.data(SessionSidebarModel::TimeRole).toString();
    double x = left;
    const double baseline = y + detailMetrics.ascent();
    if (row.branch) {
        const QString separator = QStringLiteral("\u00B7");
        // The room kept for the two gaps, the separator and the age. With 220 free and a tail of 5
        // + 3 + 5 + 20 = 33, the branch is cut to 187.
        const double tail = look.pt(detailGap) + detailMetrics.horizontalAdvance(separator) +
                            look.pt(detailGap) + detailMetrics.horizontalAdvance(time);
        const QString branch =
            detailMetrics.elidedText(*row.branch, Qt::ElideMiddle, std::max(0.0, right - x - tail));
        painter.drawText(QPointF(x, baseline), branch);
        // Advances by the width of the cut text, so the separator follows what was drawn.
        x += detailMetrics.horizontalAdvance(branch) + look.pt(detailGap);
        painter.drawText(QPointF(x, baseline), separator);
        x += detailMetrics.horizontalAdvance(separator) + look.pt(detailGap);
    }
    painter.drawText(QPointF(x, baseline), time);
    y += detailMetrics.height() + look.pt(lineGap);

    if (waiting) {
        painter.setPen(look.color(&MorvanePalette::branch));
        painter.drawText(QPointF(left, y + detailMetrics.ascent()),
                         detailMetrics.elidedText(SessionSidebarModel::waitingText(),
                                                  Qt::ElideRight, std::max(0.0, right - left)));
    }
}

} // namespace morvane
