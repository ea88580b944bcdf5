/*
 * Shows one context snapshot as stacked rows: totals, a segmented capsule, an optional legend and
 * a footer. Both the size hints and paintEvent build a ContextBarModel from the stored snapshot
 * for texts, segments and segment widths, and a SessionsLook for zoomed sizes, fonts and colours.
 * Nothing measured is cached, so the two must add up the same rows with the same fonts and gaps; a
 * row changed in one has to change in the other.
 */
#include "ui/sessions/ContextSegmentedBar.hpp"

#include <cmath>

#include <QFontMetricsF>
#include <QPainter>

#include "app/sessions/SessionComponents.hpp"
#include "ui/sessions/SessionsLook.hpp"
#include "ui/shared/KitSupport.hpp"

namespace morvane {
namespace {

constexpr double rowSpacing = 7;
constexpr double barHeight = 9;
constexpr double legendSpacing = 14;
constexpr double swatchSpacing = 5;
constexpr double swatch = 7;

struct BarFonts {
    QFont used, window, legend, footer;
};

// Shared by measuring and painting so that both use identical fonts. The values fill BarFonts by
// position, so their order must follow its fields.
BarFonts fonts(const SessionsLook &look)
{
    return {look.uiMono(13, FontWeight::bold), look.uiMono(11, FontWeight::regular),
            look.ui(10.5, FontWeight::regular), look.uiMono(10.5, FontWeight::regular)};
}

} // namespace

ContextSegmentedBar::ContextSegmentedBar(ClaudeContextSnapshot snapshot, bool showsLegend,
                                         double zoom, QWidget *parent)
    : QWidget(parent), m_snapshot(std::move(snapshot)), m_showsLegend(showsLegend), m_zoom(zoom),
      m_environment(new EnvironmentFollower(this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Built from the member because the snapshot parameter has already been moved from in the
    // initialiser list.
    const ContextBarModel model(m_snapshot);
    setAccessibleName(model.usedText() + QLatin1Char(' ') + model.windowText() +
                      QStringLiteral(", ") + model.usedPercentText());
}

// The height adds the rows in the order paintEvent draws them. With the fixed vertical policy it
// is the height a layout gives the widget, so a row left out here would be cut off at the bottom.
QSize ContextSegmentedBar::sizeHint() const
{
    const SessionsLook look(this, m_zoom);
    const BarFonts f = fonts(look);
    const ContextBarModel model(m_snapshot);
    double height = QFontMetricsF(f.used).height() + look.pt(rowSpacing) + look.pt(barHeight) +
                    look.pt(rowSpacing) + QFontMetricsF(f.footer).height();
    double width = look.pt(240);
    if (m_showsLegend) {
        height += QFontMetricsF(f.legend).height() + look.pt(rowSpacing);
        double legend = 0;
        for (const auto &segment : model.segments()) {
            // Each entry takes a swatch, a gap, its text and a trailing gap: with text 60 wide and
            // no scaling, 7 + 5 + 60 + 14 = 86. The last entry counts its trailing gap too, so the
            // hint is slightly wider than the drawn legend.
            legend += look.pt(swatch + swatchSpacing) +
                      QFontMetricsF(f.legend).horizontalAdvance(model.legendText(segment)) +
                      look.pt(legendSpacing);
        }
        width = std::max(width, legend);
    }
    return {static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height))};
}

QSize ContextSegmentedBar::minimumSizeHint() const
{
    // Only the width may shrink below the hint; the rows need their full height at any width.
    return {static_cast<int>(std::ceil(SessionsLook(this, m_zoom).pt(120))), sizeHint().height()};
}

void ContextSegmentedBar::paintEvent(QPaintEvent *)
{
    const SessionsLook look(this, m_zoom);
    const BarFonts f = fonts(look);
    const ContextBarModel model(m_snapshot);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double width = this->width();
    double y = 0;

    // Totals, at the trailing edge, on one baseline.
    {
        const QFontMetricsF usedMetrics(f.used), windowMetrics(f.window);
        const QString window = model.windowText();
        const double windowWidth = windowMetrics.horizontalAdvance(window);
        const double gap = look.pt(6);
        // Both totals sit on the larger font's baseline and are placed from the right. In a width
        // of 300, with a window text of 60, a gap of 6 and a used text of 40, the window text
        // starts at 240 and the used text at 194.
        const double baseline = y + usedMetrics.ascent();
        painter.setFont(f.window);
        painter.setPen(look.color(&MorvanePalette::textTertiary));
        painter.drawText(QPointF(width - windowWidth, baseline), window);
        painter.setFont(f.used);
        painter.setPen(look.color(&MorvanePalette::textPrimary));
        painter.drawText(
            QPointF(width - windowWidth - gap - usedMetrics.horizontalAdvance(model.usedText()),
                    baseline),
            model.usedText());
        y += usedMetrics.height() + look.pt(rowSpacing);
    }
    // The bar: segments from the leading edge, the rest sunken, clipped to a capsule.
    {
        const QRectF bar(0, y, width, look.pt(barHeight));
        const QPainterPath shape = capsule(bar);
        painter.save();
        // The segments are plain rectangles, and the clip gives the outer ones the capsule's round
        // ends. The sunken fill comes first and stays visible wherever no segment covers it.
        painter.setClipPath(shape);
        painter.fillRect(bar, look.color(&MorvanePalette::surfaceSunken));
        double x = 0;
        for (const auto &segment : model.segments()) {
            const double segmentWidth = model.segmentWidth(segment, width);
            painter.fillRect(QRectF(x, y, segmentWidth, bar.height()), look.color(segment.tint));
            x += segmentWidth;
        }
        // Drops the clip before the outline and the rows below, which would otherwise be cut to
        // the capsule's shape.
        painter.restore();
        painter.setPen(QPen(look.color(&MorvanePalette::border), 1));
        painter.setBrush(Qt::NoBrush);
        // A one-pixel pen is centred on its path, so the half-pixel inset keeps the whole outline
        // inside the bar.
        painter.drawPath(capsule(bar.adjusted(0.5, 0.5, -0.5, -0.5)));
        y += bar.height() + look.pt(rowSpacing);
    }
    if (m_showsLegend) {
        const QFontMetricsF metrics(f.legend);
        double x = 0;
        painter.setFont(f.legend);
        for (const auto &segment : model.segments()) {
            const double middle = y + metrics.height() / 2;
            const QRectF square(x, middle - look.pt(swatch) / 2, look.pt(swatch), look.pt(swatch));
            painter.setPen(Qt::NoPen);
            painter.setBrush(look.color(segment.tint));
            painter.drawPath(roundedRect(square, look.pt(2)));
            x += square.width() + look.pt(swatchSpacing);
            const QString text = model.legendText(segment);
            painter.setPen(look.color(&MorvanePalette::textSecondary));
            painter.drawText(QPointF(x, y + metrics.ascent()), text);
            x += metrics.horizontalAdvance(text) + look.pt(legendSpacing);
        }
        // Advances by the same amount that sizeHint adds for the legend, which puts the footer on
        // the last row.
        y += metrics.height() + look.pt(rowSpacing);
    }
    // Footer: the share used at the leading edge, what remains at the trailing edge.
    {
        const QFontMetricsF metrics(f.footer);
        painter.setFont(f.footer);
        painter.setPen(look.color(&MorvanePalette::textTertiary));
        painter.drawText(QPointF(0, y + metrics.ascent()), model.usedPercentText());
        const QString remaining = model.remainingText();
        painter.drawText(
            QPointF(width - metrics.horizontalAdvance(remaining), y + metrics.ascent()), remaining);
    }
}

} // namespace morvane
