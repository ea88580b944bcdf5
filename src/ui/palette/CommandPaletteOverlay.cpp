#include "ui/palette/CommandPaletteOverlay.hpp"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

#include <vector>

#include "ui/palette/CommandPaletteView.hpp"
#include "ui/shared/KitSupport.hpp"

namespace morvane {
namespace {

// The panel's shadow: black at 35 %, 12 pixels down, softened over about 7 pixels.
constexpr double shadowOpacity = 0.35;
constexpr int shadowDrop = 12;
// Three passes of a box blur of this radius come close to a Gaussian one (of 6.5 pixels).
constexpr int blurRadius = 6;
constexpr int blurPasses = 3;
// How far the softened shadow reaches past the panel's outline.
constexpr int shadowReach = blurRadius * blurPasses;

// One pass of a box blur along each row of an 8-bit alpha image (or each column, with
// `columns`), with the pixels beyond the edges counted as clear.
void boxBlur(QImage &alpha, bool columns)
{
    const int lines = columns ? alpha.width() : alpha.height();
    const int length = columns ? alpha.height() : alpha.width();
    const int window = 2 * blurRadius + 1;
    std::vector<uchar> line(static_cast<std::size_t>(length));
    for (int i = 0; i < lines; ++i) {
        const auto at = [&](int j) -> uchar & {
            return columns ? alpha.scanLine(j)[i] : alpha.scanLine(i)[j];
        };
        for (int j = 0; j < length; ++j) {
            line[static_cast<std::size_t>(j)] = at(j);
        }
        int sum = 0;
        for (int j = 0; j <= blurRadius && j < length; ++j) {
            sum += line[static_cast<std::size_t>(j)];
        }
        for (int j = 0; j < length; ++j) {
            at(j) = static_cast<uchar>((sum + window / 2) / window);
            if (const int enters = j + blurRadius + 1; enters < length) {
                sum += line[static_cast<std::size_t>(enters)];
            }
            if (const int leaves = j - blurRadius; leaves >= 0) {
                sum -= line[static_cast<std::size_t>(leaves)];
            }
        }
    }
}

// The shadow of a panel of `size`, as an image `shadowReach` larger on every side.
QImage makePanelShadow(QSize size)
{
    QImage alpha(size + QSize(2 * shadowReach, 2 * shadowReach), QImage::Format_Alpha8);
    alpha.fill(0);
    {
        QPainter painter(&alpha);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(roundedRect(QRectF(QPointF(shadowReach, shadowReach), QSizeF(size)),
                                     CommandPaletteView::cornerRadius),
                         QColor(0, 0, 0, qRound(shadowOpacity * 255)));
    }
    for (int pass = 0; pass < blurPasses; ++pass) {
        boxBlur(alpha, false);
        boxBlur(alpha, true);
    }
    QImage shadow(alpha.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < alpha.height(); ++y) {
        const uchar *from = alpha.constScanLine(y);
        auto *to = reinterpret_cast<QRgb *>(shadow.scanLine(y));
        for (int x = 0; x < alpha.width(); ++x) {
            to[x] = qRgba(0, 0, 0, from[x]);
        }
    }
    return shadow;
}

// Made once for the program (the panel's size is fixed), on the interface thread: a graphics
// effect on the panel would draw and soften the whole panel again for every change inside it,
// down to each blink of the field's caret.
const QImage &panelShadow(QSize size)
{
    static QImage shadow;
    static QSize madeFor;
    if (size != madeFor) {
        shadow = makePanelShadow(size);
        madeFor = size;
    }
    return shadow;
}

} // namespace

CommandPaletteOverlay::CommandPaletteOverlay(LibraryModel &library, PaletteHost host,
                                             QWidget *parent)
    : QWidget(parent), m_presenter(new CommandPalette(library, std::move(host), this)),
      m_panel(new CommandPaletteView(*m_presenter, this))
{
    setAccessibleName("Command palette");
    if (parent != nullptr)
        parent->installEventFilter(this);
    fitToParent();
    raise();
}

void CommandPaletteOverlay::fitToParent()
{
    if (parentWidget() != nullptr)
        setGeometry(parentWidget()->rect());
    m_panel->move((width() - m_panel->width()) / 2, topInset);
}

bool CommandPaletteOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        fitToParent();
    return QWidget::eventFilter(watched, event);
}

void CommandPaletteOverlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, static_cast<int>(0.28 * 255)));
    painter.drawImage(m_panel->pos() + QPoint(-shadowReach, shadowDrop - shadowReach),
                      panelShadow(m_panel->size()));
}

void CommandPaletteOverlay::mousePressEvent(QMouseEvent *event)
{
    if (!m_panel->geometry().contains(event->position().toPoint()))
        m_presenter->dismiss();
}

} // namespace morvane
