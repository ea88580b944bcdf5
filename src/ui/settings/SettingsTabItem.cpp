/*
 * Draws and measures one tab as a fixed stack: padding, a symbol slot, a gap and a single line of
 * title. sizeHint() and paintEvent() use the same constants and the same font, so they must be
 * changed together or the title will not fit the height reserved for it.
 */
#include "ui/settings/SettingsTabItem.hpp"

#include <QPainter>

#include "platform/settings/TypographyFonts.hpp"
#include "ui/shared/KitSupport.hpp"

namespace morvane {
namespace {

constexpr int itemWidth = 78;
constexpr int verticalPadding = 7;
constexpr int symbolHeight = 20;
constexpr int tabGap = 3;

} // namespace

SettingsTabItem::SettingsTabItem(SettingsTab tab, QWidget *parent)
    : QAbstractButton(parent), m_tab(tab), m_environment(new EnvironmentFollower(this))
{
    setCheckable(true);
    // Qt treats auto-exclusive siblings as one group: checking a tab unchecks the previous one,
    // and clicking the checked tab leaves it checked. The strip therefore only ever checks.
    setAutoExclusive(true);
    setText(SettingsTabs::title(tab));
    setAccessibleName(SettingsTabs::title(tab));
    setFocusPolicy(Qt::TabFocus);
    clickable(this);
    // A new typography can change the title's height, so the layout must ask for the size again;
    // repainting alone would keep the old one.
    connect(m_environment, &EnvironmentFollower::changed, this, [this] {
        updateGeometry();
        update();
    });
}

QSize SettingsTabItem::sizeHint() const
{
    const QFont font =
        TypographyFonts::ui(m_environment->environment().typography(), 11, FontWeight::regular);
    const int titleHeight = QFontMetrics(font).height();
    return {itemWidth, verticalPadding * 2 + symbolHeight + tabGap + titleHeight};
}

void SettingsTabItem::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto &environment = m_environment->environment();
    const auto &palette = environment.palette();
    const QColor tint = color(isChecked() ? palette.accent : palette.textSecondary);
    // Centres a 17-unit square in the symbol slot: for a width of 78 it starts at x 30.5 and y
    // 8.5.
    const QRectF symbol((width() - 17) / 2.0, verticalPadding + (symbolHeight - 17) / 2.0, 17, 17);
    SymbolImage::paintTinted(painter, symbol, SettingsTabs::symbolName(m_tab), tint);
    const QFont font = TypographyFonts::ui(environment.typography(), 11, FontWeight::regular);
    painter.setFont(font);
    painter.setPen(tint);
    const QRectF title(0, verticalPadding + symbolHeight + tabGap, width(),
                       QFontMetrics(font).height());
    painter.drawText(title, Qt::AlignHCenter | Qt::AlignTop, text());
    if (showsFocusMark(this)) {
        // A dashed ring in the secondary text colour: the selected tab is the one filled
        // and tinted with the accent, so focus on another tab never reads as a second
        // selection.
        QPen ring(color(palette.textSecondary), 1, Qt::DashLine);
        ring.setDashPattern({2.0, 2.0});
        painter.setPen(ring);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(roundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 6));
    }
}

} // namespace morvane
