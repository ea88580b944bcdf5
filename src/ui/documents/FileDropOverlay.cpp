/*
 * Draws the drag overlay by hand from three pieces of state: the verdict last worth showing, the
 * presence and the dash phase. The owner's calls set the first two, a looping animation moves the
 * third, and a change to any of them schedules a repaint that reads them all. Whether the dashes
 * move is decided in one place, which is asked again when the overlay is shown, when the verdict
 * becomes active or stops being so, and when the view environment changes. The panel's size and
 * its painting are worked out separately from the same fonts and spacings, so the two must change
 * together.
 */
#include "ui/documents/FileDropOverlay.hpp"

#include <QPainter>
#include <QVariantAnimation>

#include "app/files/FileDropOverlayLook.hpp"
#include "platform/settings/TypographyFonts.hpp"
#include "ui/shared/KitSupport.hpp"
#include "ui/shared/PanelBackground.hpp"

namespace morvane {

namespace Look = FileDropOverlayLook;

namespace {

constexpr double borderInset = 10;
constexpr double borderWidth = 2;
constexpr double borderRadius = 14;
constexpr double symbolSize = 21;
constexpr double spacing = 5;
// Added to the ordinary spacing, so the title starts 2 + 5 = 7 below the symbol.
constexpr double belowSymbol = 2;
constexpr double horizontalInset = 20;
constexpr double verticalInset = 15;

} // namespace

FileDropOverlay::FileDropOverlay(QWidget *parent)
    : QWidget(parent), m_march(new QVariantAnimation(this)),
      m_environment(new EnvironmentFollower(this))
{
    setObjectName(QStringLiteral("fileDropOverlay"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setAcceptDrops(false);
    m_march->setStartValue(0.0);
    // One loop runs exactly one dash and one gap, so the jump back to 0 lands on the same pattern
    // and is not seen. The negative offset moves the dashes forward along the path.
    m_march->setEndValue(-(Look::dashLength + Look::gapLength));
    m_march->setDuration(Look::marchMilliseconds);
    m_march->setEasingCurve(QEasingCurve::Linear);
    m_march->setLoopCount(-1);
    connect(m_march, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_dashPhase = value.toDouble();
        update();
    });
    // Reduced motion may have been switched, so the march is decided anew; the same call repaints
    // with the new palette and fonts.
    connect(m_environment, &EnvironmentFollower::changed, this, [this] { startMarching(); });
}

void FileDropOverlay::setState(const FileDropTarget::State &state)
{
    // Read before `m_shown` changes. The march restarts only when activity flips, so repeated
    // verdicts during a drag don't throw the dashes back to phase 0, and an inactive verdict
    // leaves them moving through the fade.
    const bool wasActive = Look::isActive(m_shown);
    m_state = state;
    if (!state.is(FileDropTarget::State::Case::inactive)) {
        m_shown = state;
    }
    setAccessibleName(Look::accessibleLabel(m_shown));
    if (Look::isActive(m_shown) != wasActive) {
        startMarching();
    }
    update();
}

void FileDropOverlay::setPresence(double presence)
{
    m_presence = presence;
    update();
}

bool FileDropOverlay::isMarching() const
{
    return m_march->state() == QAbstractAnimation::Running;
}

bool FileDropOverlay::reduceMotion() const
{
    return m_environment->environment().accessibility().reduceMotion;
}

// A verdict set while the overlay is hidden cannot start the march, since `startMarching` requires
// visibility; it starts here instead.
void FileDropOverlay::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    startMarching();
}

void FileDropOverlay::startMarching()
{
    m_march->stop();
    // Where the march does not start again, the dashes rest at the pattern's beginning.
    m_dashPhase = 0;
    if (isVisible() && Look::marches(m_shown, reduceMotion())) {
        m_march->start();
    }
    update();
}

QRectF FileDropOverlay::labelRect() const
{
    const Typography &type = m_environment->environment().typography();
    const QFontMetricsF titleMetrics(TypographyFonts::ui(type, 13, FontWeight::medium));
    const QFontMetricsF detailMetrics(TypographyFonts::ui(type, 11, FontWeight::regular));
    const auto detail = Look::detail(m_shown);
    double width = std::max(symbolSize, titleMetrics.horizontalAdvance(Look::title(m_shown)));
    // With a title 16 high and a detail 14 high: 21 + 2 + 5 + 16 = 44, then 5 + 14 more gives 63,
    // and the insets make 93. `paintEvent` steps down by the same amounts.
    double height = symbolSize + belowSymbol + spacing + titleMetrics.height();
    if (detail) {
        width = std::max(width, detailMetrics.horizontalAdvance(*detail));
        height += spacing + detailMetrics.height();
    }
    width = std::ceil(width) + 2 * horizontalInset;
    height = std::ceil(height) + 2 * verticalInset;
    return {(this->width() - width) / 2, (this->height() - height) / 2, width, height};
}

void FileDropOverlay::paintEvent(QPaintEvent *)
{
    const ViewEnvironment &environment = m_environment->environment();
    const MorvanePalette &palette = environment.palette();
    const Typography &type = environment.typography();
    const QColor tint = color(Look::tint(m_shown, palette));

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_presence);
    if (!reduceMotion()) {
        // With a starting scale of 0.985, half presence gives 0.9925. The translations around the
        // scaling keep the centre fixed.
        const double scale = Look::insertedScale + (1 - Look::insertedScale) * m_presence;
        const QPointF centre = QRectF(rect()).center();
        painter.translate(centre);
        painter.scale(scale, scale);
        painter.translate(-centre);
    }

    // The veil: a tint over a frosted ground, or a stronger plain tint.
    const auto veil = Look::veil(environment.accessibility().reduceTransparency);
    if (veil.frosted) {
        QColor ground = color(palette.canvas);
        ground.setAlphaF(0.45f);
        painter.fillRect(rect(), ground);
    }
    QColor veilColour = tint;
    veilColour.setAlphaF(static_cast<float>(veil.tintOpacity));
    painter.fillRect(rect(), veilColour);

    // The border, stroked inside its rectangle.
    QPen pen(tint, borderWidth);
    // Qt's default square cap would lengthen each dash by half the pen's width at both ends and
    // eat into the gaps.
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    pen.setMiterLimit(10);
    if (Look::isActive(m_shown)) {
        // Qt counts dashes in line widths.
        pen.setDashPattern({Look::dashLength / borderWidth, Look::gapLength / borderWidth});
        // The offset is counted in line widths too: a phase of -4 becomes -2.
        pen.setDashOffset(m_dashPhase / borderWidth);
    }
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // A stroke straddles its path, so the path lies 10 + 1 = 11 in and the outer edge falls 10
    // from the overlay's edge. The radius shrinks to 13 so that outer edge still curves at 14.
    const double half = borderWidth / 2;
    const QRectF border = QRectF(rect()).adjusted(borderInset + half, borderInset + half,
                                                  -borderInset - half, -borderInset - half);
    painter.drawPath(roundedRect(border, borderRadius - half));

    // The panel: symbol, title and detail, centred.
    const QRectF panel = labelRect();
    PanelBackground::paintFill(painter, panel, true, palette);
    double y = panel.top() + verticalInset;
    SymbolImage::paintTinted(painter,
                             QRectF(panel.center().x() - symbolSize / 2, y, symbolSize, symbolSize),
                             Look::symbol(m_shown), tint);
    y += symbolSize + belowSymbol + spacing;
    const QFont titleFont = TypographyFonts::ui(type, 13, FontWeight::medium);
    const double titleHeight = QFontMetricsF(titleFont).height();
    painter.setFont(titleFont);
    painter.setPen(color(palette.textPrimary));
    painter.drawText(QRectF(panel.left(), y, panel.width(), titleHeight),
                     Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine,
                     Look::title(m_shown));
    if (const auto detail = Look::detail(m_shown)) {
        y += titleHeight + spacing;
        const QFont detailFont = TypographyFonts::ui(type, 11, FontWeight::regular);
        painter.setFont(detailFont);
        painter.setPen(color(palette.textTertiary));
        painter.drawText(QRectF(panel.left(), y, panel.width(), QFontMetricsF(detailFont).height()),
                         Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, *detail);
    }
    // Comes after the contents so that nothing in the panel covers its outline.
    PanelBackground::paintOutline(painter, panel, palette);
}

} // namespace morvane
