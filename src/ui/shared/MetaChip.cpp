/*
 * Paints a one-line label with an optional leading mark and reports its size to layouts. The width
 * that mark takes comes from one helper, which the size hints, the elision and the painting share,
 * so they agree on where the text begins. Colour and font are worked out at each use rather than
 * stored. A child icon widget cannot ask the chip for them, so it is given its palette and
 * position again on resize and on environment changes.
 */
#include "ui/shared/MetaChip.hpp"

#include <cmath>

#include <QFontMetricsF>
#include <QPainter>

#include "platform/settings/TypographyFonts.hpp"
#include "ui/shared/KitSupport.hpp"

namespace morvane {
namespace {

constexpr double spacing = 4;
constexpr double symbolSize = 9;

} // namespace

MetaChip::MetaChip(std::optional<QString> symbol, QWidget *icon, const QString &text,
                   std::optional<QColor> tint, QWidget *parent)
    : QWidget(parent), m_symbol(std::move(symbol)), m_icon(icon), m_text(text), m_tint(tint),
      m_environment(new EnvironmentFollower(this))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAccessibleName(text);
    if (m_icon != nullptr) {
        m_icon->setParent(this);
    }
    connect(m_environment, &EnvironmentFollower::changed, this, &MetaChip::placeIcon);
    placeIcon();
}

QColor MetaChip::chipColor() const
{
    return m_tint ? *m_tint : color(m_environment->environment().palette().textTertiary);
}

QFont MetaChip::textFont() const
{
    return TypographyFonts::ui(m_environment->environment().typography(), 11, FontWeight::regular);
}

// An icon wins over a symbol when both are given, matching showsSymbol(). With a symbol the text
// starts at 9 + 4 = 13; with neither there is no gap.
double MetaChip::leadingWidth() const
{
    if (m_icon != nullptr) {
        return m_icon->sizeHint().width() + spacing;
    }
    return m_symbol ? symbolSize + spacing : 0;
}

QString MetaChip::shownText() const
{
    // Rounded down so the text does not claim part of a pixel it lacks. A chip narrower than its
    // leading part gives a negative room, which is raised to 0 below.
    const int room = static_cast<int>(std::floor(width() - leadingWidth()));
    return QFontMetricsF(textFont()).elidedText(m_text, Qt::ElideRight, std::max(0, room));
}

void MetaChip::setText(const QString &text)
{
    if (text == m_text) {
        return;
    }
    m_text = text;
    updateGeometry();
    update();
}

QSize MetaChip::sizeHint() const
{
    const QFontMetricsF metrics(textFont());
    double height = metrics.height();
    if (m_icon != nullptr) {
        height = std::max(height, static_cast<double>(m_icon->sizeHint().height()));
    }
    // Rounded up so that a chip at its hint shows the text uncut: 13 + 41.3 gives 55, which leaves
    // shownText() 42 for the 41.3.
    return {static_cast<int>(std::ceil(leadingWidth() + metrics.horizontalAdvance(m_text))),
            static_cast<int>(std::ceil(height))};
}

QSize MetaChip::minimumSizeHint() const
{
    return {static_cast<int>(std::ceil(leadingWidth())) + 8, sizeHint().height()};
}

void MetaChip::placeIcon()
{
    if (m_icon == nullptr) {
        return;
    }
    // An icon that draws in the inherited foreground colour takes the chip's colour.
    QPalette iconPalette = m_icon->palette();
    iconPalette.setColor(QPalette::WindowText, chipColor());
    m_icon->setPalette(iconPalette);
    const QSize size = m_icon->sizeHint();
    m_icon->setGeometry(0, (height() - size.height()) / 2, size.width(), size.height());
}

void MetaChip::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeIcon();
}

void MetaChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor tint = chipColor();
    if (showsSymbol()) {
        SymbolImage::paintTinted(painter,
                                 QRectF(0, (height() - symbolSize) / 2.0, symbolSize, symbolSize),
                                 *m_symbol, tint);
    }
    painter.setFont(textFont());
    painter.setPen(tint);
    const double left = leadingWidth();
    painter.drawText(QRectF(left, 0, width() - left, height()),
                     Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, shownText());
}

} // namespace morvane
