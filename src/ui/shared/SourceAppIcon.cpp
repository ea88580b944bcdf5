/*
 * Draws the icon that stands for a clip's source application, either as a widget or straight into
 * another view's painter. The widget has `SourceAppIconRule` choose the content once, in its
 * constructor, and keeps it; `paintEvent` then hands that content to the static `paint`, so both
 * uses draw alike.
 */
#include "ui/shared/SourceAppIcon.hpp"

#include <cmath>

#include <QPainter>

#include "core/shared/Overloaded.hpp"
#include "ui/shared/KitSupport.hpp"

namespace morvane {

SourceAppIcon::SourceAppIcon(std::optional<QString> bundleIdentifier, std::optional<QString> name,
                             double size, QWidget *parent)
    : QWidget(parent), m_size(size),
      m_content(SourceAppIconRule::content(bundleIdentifier, name, ApplicationIconCache::shared()))
{
    // Widgets have whole sizes, so the side is rounded up: a size of 14.5 makes a widget of 15,
    // while the icon is still painted in a square of 14.5.
    const int side = static_cast<int>(std::ceil(size));
    setFixedSize(side, side);
}

std::optional<QIcon> SourceAppIcon::icon(const std::optional<QString> &bundleIdentifier)
{
    return ApplicationIconCache::shared().icon(bundleIdentifier);
}

std::optional<QString> SourceAppIcon::brandMark(const std::optional<QString> &bundleIdentifier,
                                                const std::optional<QString> &name)
{
    return SourceAppIconRule::brandMark(bundleIdentifier, name);
}

QSize SourceAppIcon::sizeHint() const
{
    const int side = static_cast<int>(std::ceil(m_size));
    return {side, side};
}

void SourceAppIcon::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The foreground is read at each paint, so a new palette needs no new content.
    paint(painter, QRectF(0, 0, m_size, m_size), m_content, palette().color(QPalette::WindowText));
}

void SourceAppIcon::paint(QPainter &painter, const QRectF &square,
                          const SourceAppIconRule::Content &content, const QColor &foreground)
{
    std::visit(Overloaded{
                   [&](const SourceAppIconRule::Content::ApplicationIcon &app) {
                       SymbolImage::paintFullColour(painter, square, app.icon);
                   },
                   [&](const SourceAppIconRule::Content::BrandMark &brand) {
                       // Scaled about the square's centre: a square of 20 at the origin with a
                       // scale of 0.86 gives a side of 17.2 starting at 1.4.
                       const double side = square.width() * brand.scale;
                       const QRectF target(square.center().x() - side / 2,
                                           square.center().y() - side / 2, side, side);
                       SymbolImage::paintFullColour(painter, target,
                                                    SymbolImage::icon(brand.asset));
                   },
                   [&](const SourceAppIconRule::Content::Symbol &symbol) {
                       SymbolImage::paintTinted(painter, square, symbol.name, foreground);
                   },
               },
               content.shown);
}

} // namespace morvane
