/*
 * Paints a timeline row straight from TimelineModel instead of through item roles. Symbol and
 * label are anchored at the left, age and duration at the right, and the label is elided into the
 * room left between them. Fonts, colours and scaled sizes come from a SessionsLook made for the
 * view on each call.
 */
#include "ui/sessions/EventGroupDelegate.hpp"

#include <cmath>

#include <QFontMetricsF>
#include <QPainter>

#include "app/sessions/TimelineModel.hpp"
#include "ui/sessions/SessionsLook.hpp"
#include "ui/shared/ElidedLabel.hpp"
#include "ui/shared/KitSupport.hpp"

namespace morvane {
namespace {

constexpr double padding = 5;
constexpr double spacing = 11;
constexpr double symbolFrame = 16;
constexpr double minimumGap = 8;

} // namespace

EventGroupDelegate::EventGroupDelegate(QWidget *view, double zoom)
    : QStyledItemDelegate(view), m_view(view), m_zoom(zoom)
{
}

QSize EventGroupDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    const SessionsLook look(m_view, m_zoom);
    const double line = QFontMetricsF(look.ui(12, FontWeight::regular)).height();
    // The height depends on the label font and padding alone, so every row is equally tall
    // whatever its contents.
    return {option.rect.width(), static_cast<int>(std::ceil(line + 2 * look.pt(padding)))};
}

void EventGroupDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const
{
    const auto *model = qobject_cast<const TimelineModel *>(index.model());
    // Any other model, such as a proxy placed in front, leaves the row blank. Returning before
    // save() keeps the painter's state stack balanced.
    if (!model) {
        return;
    }
    const auto &row = model->look(index.row());
    const SessionsLook look(m_view, m_zoom);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::TextAntialiasing);
    const QRectF rect = option.rect;

    const double symbolSize = look.pt(11);
    const double frame = look.pt(symbolFrame);
    SymbolImage::paintTinted(*painter,
                             QRectF(rect.left() + (frame - symbolSize) / 2,
                                    rect.center().y() - symbolSize / 2, symbolSize, symbolSize),
                             row.symbol, look.color(row.tint));

    const QFont small = look.ui(10.5, FontWeight::regular);
    const QFont mono = look.uiMono(10.5, FontWeight::regular);
    const QColor tertiary = look.color(&MorvanePalette::textTertiary);
    // The right edge moves left as each part is placed. For a row from 0 to 300 without scaling,
    // an age 30 wide leaves 270, a duration 40 wide with its spacing leaves 219, and the minimum
    // gap leaves 211. The label starts at 16 + 11 = 27 and so gets 184.
    double right = rect.right();
    painter->setFont(small);
    painter->setPen(tertiary);
    const double ageWidth = QFontMetricsF(small).horizontalAdvance(row.age);
    painter->drawText(QRectF(right - ageWidth, rect.top(), ageWidth, rect.height()),
                      Qt::AlignVCenter | Qt::AlignRight, row.age);
    right -= ageWidth;
    if (row.duration) {
        right -= look.pt(spacing);
        painter->setFont(mono);
        const double width = QFontMetricsF(mono).horizontalAdvance(*row.duration);
        painter->drawText(QRectF(right - width, rect.top(), width, rect.height()),
                          Qt::AlignVCenter | Qt::AlignRight, *row.duration);
        right -= width;
    }
    right -= look.pt(minimumGap);

    const QFont labelFont = look.ui(12, FontWeight::regular);
    const double left = rect.left() + frame + look.pt(spacing);
    // In a very narrow row the right edge can pass the left one; the clamp keeps the room from
    // going negative.
    const QString label = QFontMetricsF(labelFont).elidedText(oneLine(row.label), Qt::ElideMiddle,
                                                              std::max(0.0, right - left));
    painter->setFont(labelFont);
    painter->setPen(look.color(&MorvanePalette::textSecondary));
    painter->drawText(QRectF(left, rect.top(), std::max(0.0, right - left), rect.height()),
                      Qt::AlignVCenter | Qt::AlignLeft, label);
    // The view hands the same painter to further rows, so pen, font and render hints must be put
    // back.
    painter->restore();
}

} // namespace morvane
