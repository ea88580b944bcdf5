/*
 * Paints one selectable menu row: a title set in the face it stands for, with a checkmark at the
 * right when selected. setItem() stores the item, works out the font and asks for a new layout and
 * paint; sizeHint() and paintEvent() then both measure with that font. A change of environment
 * sends the current item through setItem() again.
 */
#include "ui/settings/FaceMenuEntry.hpp"

#include <cmath>

#include <QFontMetricsF>
#include <QPainter>

#include "platform/settings/TypographyFonts.hpp"
#include "ui/shared/KitSupport.hpp"

namespace morvane {
namespace {

constexpr double horizontalInset = 8;
constexpr double verticalInset = 5;
constexpr double markSize = 9;
constexpr double markGap = 6;

} // namespace

FaceMenuEntry::FaceMenuEntry(FaceMenuItem item, QWidget *parent)
    : HoverButton(parent), m_environment(new EnvironmentFollower(this))
{
    clickable(this);
    setFocusPolicy(Qt::StrongFocus);
    // As wide as the column, a long title cut short rather than widening the column.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // setItem() takes its argument by value, so m_item is copied before it is moved back into
    // itself.
    connect(m_environment, &EnvironmentFollower::changed, this, [this] { setItem(m_item); });
    setItem(std::move(item));
}

void FaceMenuEntry::setItem(FaceMenuItem item)
{
    m_item = std::move(item);
    const Typography &typography = m_environment->environment().typography();
    // An item without a face falls back to the interface font, which depends on the typography and
    // is why environment changes matter here.
    m_font = m_item.face
                 ? TypographyFonts::selectionFont(*m_item.face, FontWeight::regular, m_item.points)
                 : TypographyFonts::ui(typography, m_item.points, FontWeight::regular);
    setText(m_item.title);
    setAccessibleName(m_item.title);
    setCheckable(true);
    setChecked(m_item.isSelected);
    updateGeometry();
    update();
}

QFont FaceMenuEntry::titleFont() const
{
    return m_font;
}

QSize FaceMenuEntry::sizeHint() const
{
    const QFontMetricsF metrics(m_font);
    // Room for the checkmark is counted even when unselected, so selecting does not change the
    // width. A title 100 wide gives 100 + 6 + 9 + 4 + 16 = 135.
    return {static_cast<int>(std::ceil(metrics.horizontalAdvance(m_item.title) + markGap +
                                       markSize + 4 + 2 * horizontalInset)),
            static_cast<int>(std::ceil(metrics.height() + 2 * verticalInset))};
}

QSize FaceMenuEntry::minimumSizeHint() const
{
    // Room for the insets and the mark, 25 in all, so a narrow column can shrink the entry and cut
    // the title.
    return {static_cast<int>(2 * horizontalInset + markSize), sizeHint().height()};
}

void FaceMenuEntry::paintEvent(QPaintEvent *)
{
    const auto &palette = m_environment->environment().palette();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    // Selection wins over hover and focus, so the two grounds are not laid over each other.
    if (m_item.isSelected) {
        QColor ground = color(palette.accent);
        ground.setAlphaF(0.16f);
        painter.fillPath(roundedRect(bounds, 5), ground);
    } else if (isHovering() || hasFocus()) {
        QColor ground = color(palette.textPrimary);
        ground.setAlphaF(0.06f);
        painter.fillPath(roundedRect(bounds, 5), ground);
    }
    const QRectF inner =
        bounds.adjusted(horizontalInset, verticalInset, -horizontalInset, -verticalInset);
    double textRight = inner.right();
    if (m_item.isSelected) {
        const QRectF mark(inner.right() - markSize, inner.center().y() - markSize / 2, markSize,
                          markSize);
        SymbolImage::paintTinted(painter, mark, "checkmark", color(palette.textPrimary));
        // The title gives way to the mark. At a width of 135 the mark spans 118 to 127 and the
        // text 8 to 112.
        textRight = mark.left() - markGap;
    }
    painter.setFont(m_font);
    painter.setPen(color(palette.textPrimary));
    // At the minimum width of 25 the text's right edge falls at 2, left of its start at 8, so the
    // width is held at zero.
    const QRectF text(inner.left(), inner.top(), std::max(0.0, textRight - inner.left()),
                      inner.height());
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     QFontMetricsF(m_font).elidedText(m_item.title, Qt::ElideRight, text.width()));
}

} // namespace morvane
