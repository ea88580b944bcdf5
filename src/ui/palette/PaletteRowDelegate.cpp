/*
 * Measures and paints rows from the model's roles, looking up fonts and colours in the widget's
 * environment on each call. Painting narrows one content rectangle step by step: the symbol takes
 * its share from the left, the shortcut and tag theirs from the right, and the title and subtitle
 * are cut to what remains. The measuring and painting halves share their fonts and paddings, so a
 * change to the vertical layout in one needs the same change in the other.
 */
#include "ui/palette/PaletteRowDelegate.hpp"

#include <algorithm>
#include <cmath>

#include <QFontMetricsF>
#include <QPainter>

#include "app/palette/CommandPalette.hpp"
#include "platform/settings/TypographyFonts.hpp"
#include "ui/shared/KitSupport.hpp"

namespace morvane {
namespace {

constexpr double rowGap = 1; // between rows
constexpr double paddingX = 10;
constexpr double paddingY = 7;
constexpr double spacing = 10;
constexpr double symbolWidth = 18;
constexpr double radius = 6;
constexpr double shortcutMinimum = 34;

// Filled by position in fontsFor, so the order of the fields and of the values there must stay the
// same; a swap would still compile.
struct Fonts {
    QFont title, subtitle, symbol, tag, shortcut;
};

Fonts fontsFor(const QWidget *widget)
{
    const auto &type = ViewEnvironment::of(widget).typography();
    return {TypographyFonts::ui(type, 13, FontWeight::regular),
            TypographyFonts::ui(type, 10.5, FontWeight::regular),
            TypographyFonts::ui(type, 12, FontWeight::regular),
            TypographyFonts::ui(type, 9.5, FontWeight::medium),
            TypographyFonts::uiMono(type, 10.5, FontWeight::medium)};
}

} // namespace

QSize PaletteRowDelegate::sizeHint(const QStyleOptionViewItem &option,
                                   const QModelIndex &index) const
{
    const auto fonts = fontsFor(option.widget);
    double height = QFontMetricsF(fonts.title).height();
    if (!index.data(CommandPalette::SubtitleRole).isNull())
        height += 1 + QFontMetricsF(fonts.subtitle).height();
    // Title 16 high and subtitle 13 give 16 + 1 + 13 + 14 + 1 = 45; without a subtitle it is 31.
    // Rounding up keeps a fractional font height from being cut off.
    return {option.rect.width(), static_cast<int>(std::ceil(height + 2 * paddingY + rowGap))};
}

void PaletteRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const
{
    const auto &palette = ViewEnvironment::of(option.widget).palette();
    const auto fonts = fontsFor(option.widget);
    const bool highlighted = index.data(CommandPalette::HighlightedRole).toBool();
    // Takes off the gap that sizeHint added, so two highlights never touch.
    const QRectF row = QRectF(option.rect).adjusted(0, 0, 0, -rowGap);

    // The view uses one painter for many rows; the pen, font and hint set here must not carry over
    // to the next.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (highlighted)
        painter->fillPath(roundedRect(row, radius), color(palette.accentSoft));

    QRectF content = row.adjusted(paddingX, paddingY, -paddingX, -paddingY);
    const double titleHeight = QFontMetricsF(fonts.title).height();

    // Symbol, centred on the title line.
    const QColor symbolColour = color(highlighted ? palette.accent : palette.textTertiary);
    // Follows the font, so the symbol grows with the text. A font height of 16 gives 13.6, which
    // leaves 2.2 pixels on each side of the 18-pixel column.
    const double symbolSize = QFontMetricsF(fonts.symbol).height() * 0.85;
    SymbolImage::paintTinted(*painter,
                             QRectF(content.left() + (symbolWidth - symbolSize) / 2,
                                    content.top() + (titleHeight - symbolSize) / 2, symbolSize,
                                    symbolSize),
                             index.data(CommandPalette::SymbolRole).toString(), symbolColour);
    // The column's width is taken off whatever the symbol's size, so titles start at the same x,
    // 38 pixels into the row.
    content.setLeft(content.left() + symbolWidth + spacing);

    // From the trailing end: the shortcut, then the category tag.
    const QString shortcut = index.data(CommandPalette::ShortcutRole).toString();
    if (!shortcut.isEmpty()) {
        // With the content ending at x = 538, a shortcut 20 wide still takes 34 and moves the end
        // to 494, so tags beside short shortcuts line up. One 60 wide moves it to 468.
        const double width =
            std::max(shortcutMinimum, QFontMetricsF(fonts.shortcut).horizontalAdvance(shortcut));
        const QRectF area(content.right() - width, content.top(), width, titleHeight);
        painter->setFont(fonts.shortcut);
        painter->setPen(color(palette.textTertiary));
        painter->drawText(area, Qt::AlignRight | Qt::AlignVCenter, shortcut);
        content.setRight(area.left() - spacing);
    }
    const QString tag = index.data(CommandPalette::CategoryRole).toString();
    if (!tag.isEmpty()) {
        const QFontMetricsF metrics(fonts.tag);
        // Leaves 5 pixels at either end of the text and 2 above and below: a tag measuring 30 by
        // 11 gets a capsule of 40 by 15.
        const QSizeF size(metrics.horizontalAdvance(tag) + 10, metrics.height() + 4);
        const QRectF area(content.right() - size.width(),
                          content.top() + (titleHeight - size.height()) / 2, size.width(),
                          size.height());
        // Kept in the layout when hidden, so the title never jumps under the pointer.
        if (index.data(CommandPalette::TagVisibleRole).toBool()) {
            painter->fillPath(capsule(area), color(palette.surfaceRaised));
            painter->setFont(fonts.tag);
            painter->setPen(color(palette.textTertiary));
            painter->drawText(area, Qt::AlignCenter, tag);
        }
        content.setRight(area.left() - spacing);
    }

    const QFontMetricsF titleMetrics(fonts.title);
    painter->setFont(fonts.title);
    painter->setPen(color(palette.textPrimary));
    const QString title = index.data(CommandPalette::TitleRole).toString();
    // Draws only the first line of a title, so text with line breaks stays within the one line
    // sizeHint allowed for.
    painter->drawText(
        QRectF(content.left(), content.top(), content.width(), titleHeight),
        Qt::AlignLeft | Qt::AlignVCenter,
        titleMetrics.elidedText(title.section(QChar('\n'), 0, 0), Qt::ElideRight, content.width()));
    const QString subtitle = index.data(CommandPalette::SubtitleRole).toString();
    if (!subtitle.isEmpty()) {
        const QFontMetricsF metrics(fonts.subtitle);
        painter->setFont(fonts.subtitle);
        painter->setPen(color(palette.textTertiary));
        // Uses the width already narrowed for the title, so the subtitle also stops short of the
        // tag and shortcut.
        painter->drawText(QRectF(content.left(), content.top() + titleHeight + 1, content.width(),
                                 metrics.height()),
                          Qt::AlignLeft | Qt::AlignVCenter,
                          metrics.elidedText(subtitle, Qt::ElideRight, content.width()));
    }
    painter->restore();
}

} // namespace morvane
