/*
 * Gives the kit's widgets their common ground: following the view environment, small geometry and
 * focus helpers, and symbol images. A follower subscribes to its widget's current environment and
 * moves the subscription when the widget is reparented or shown. Tinted symbols go through
 * tintedImage, which tries a per-thread memory cache, then the disk cache if keepOnDisk is on, and
 * renders the icon last. prepareIconTheme has to run before symbols are looked up in the theme,
 * and it sets the theme before it first touches the disk cache.
 */
#include "ui/shared/KitSupport.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <optional>
#include <unordered_map>

#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QStandardPaths>
#include <QWidget>

#include "app/shared/SymbolTable.hpp"
#include "platform/settings/QtPalette.hpp"
#include "ui/shared/SymbolDiskCache.hpp"

namespace morvane {

// The follower is a child of the widget it watches, so the widget deletes it and the plain pointer
// stays valid.
EnvironmentFollower::EnvironmentFollower(QWidget *widget) : QObject(widget), m_widget(widget)
{
    widget->installEventFilter(this);
    follow();
}

const ViewEnvironment &EnvironmentFollower::environment() const
{
    return ViewEnvironment::of(m_widget);
}

void EnvironmentFollower::follow()
{
    const ViewEnvironment &current = ViewEnvironment::of(m_widget);
    // Still the same environment: connecting again would make each change refresh the widget
    // twice.
    if (m_followed == &current && !m_connections.empty()) {
        return;
    }
    for (const auto &connection : m_connections) {
        disconnect(connection);
    }
    m_connections.clear();
    m_followed = &current;
    // The size hint may depend on the typography, so the layout is told as well as the painter.
    const auto refresh = [this] {
        m_widget->updateGeometry();
        m_widget->update();
        emit changed();
    };
    for (const auto signal : {&ViewEnvironment::paletteChanged, &ViewEnvironment::typographyChanged,
                              &ViewEnvironment::accessibilityChanged}) {
        m_connections.push_back(connect(&current, signal, this, refresh));
    }
}

bool EnvironmentFollower::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_widget &&
        (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)) {
        // Taken before follow, which overwrites m_followed; comparing the two shows whether the
        // environment really changed.
        const ViewEnvironment *before = m_followed;
        follow();
        // A tree built before it was put in place finds its environment only when shown:
        // a child's parent does not change when its ancestor is moved.
        if (before != m_followed) {
            m_widget->update();
            emit changed();
        }
    }
    return QObject::eventFilter(watched, event);
}

QColor color(const SrgbColor &value)
{
    return toQColor(value);
}

void clickable(QWidget *widget)
{
    widget->setCursor(Qt::PointingHandCursor);
}

// Qt sets this attribute on the window when the focus moves by keyboard, so focus gained by a
// click shows no mark.
bool showsFocusMark(const QWidget *widget)
{
    return widget->hasFocus() && widget->window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

// The search starts at the parent: a scroll area asked about itself gets the next one further out,
// or null.
QScrollArea *enclosingScrollArea(const QWidget *widget)
{
    for (QWidget *up = widget->parentWidget(); up != nullptr; up = up->parentWidget()) {
        if (auto *area = qobject_cast<QScrollArea *>(up)) {
            return area;
        }
    }
    return nullptr;
}

QRect globalRect(const QWidget &widget)
{
    return {widget.mapToGlobal(QPoint(0, 0)), widget.size()};
}

QPainterPath roundedRect(const QRectF &rect, double radius)
{
    QPainterPath path;
    // Corners cannot be larger than half the shorter side: radius 8 in a 10 × 40 rectangle becomes
    // 5. A negative radius, as a caller's subtraction can give, becomes 0.
    const double r = std::max(0.0, std::min({radius, rect.width() / 2, rect.height() / 2}));
    path.addRoundedRect(rect, r, r);
    return path;
}

QPainterPath capsule(const QRectF &rect)
{
    return roundedRect(rect, std::min(rect.width(), rect.height()) / 2);
}

namespace SymbolImage {

void prepareIconTheme()
{
    const QString adwaita = QStringLiteral("Adwaita");
    // Without a desktop platform theme Qt looks only in its resources: add the data folders.
    QStringList paths = QIcon::themeSearchPaths();
    for (const QString &folder :
         QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                   QStandardPaths::LocateDirectory)) {
        if (!paths.contains(folder)) {
            paths.append(folder);
        }
    }
    QIcon::setThemeSearchPaths(paths);
    // A theme chosen by the desktop is kept; an empty name or the bare hicolor base counts as
    // none.
    if (QIcon::themeName().isEmpty() || QIcon::themeName() == QStringLiteral("hicolor")) {
        QIcon::setThemeName(adwaita);
    }
    QIcon::setFallbackThemeName(adwaita);
    // The kept images are stamped with the themes now in use.
    SymbolDiskCache::standard();
}

namespace {

// Atomic because tintedImage may read it on any thread that paints symbols.
std::atomic<bool> diskKept{false};

// A brand asset wins over a symbol of the same name. The result is empty if neither table knows
// the name.
std::optional<SymbolSource> sourceOf(const QString &name)
{
    auto source = SymbolTable::brandAsset(name);
    if (!source) {
        source = SymbolTable::source(name);
    }
    return source;
}

QIcon iconOf(const SymbolSource &source)
{
    if (source.kind == SymbolSource::Kind::resource) {
        return QIcon(source.name);
    }
    return QIcon::fromTheme(source.name);
}

} // namespace

void keepOnDisk(bool on)
{
    diskKept = on;
}

QIcon icon(const QString &name)
{
    const auto source = sourceOf(name);
    return source ? iconOf(*source) : QIcon();
}

namespace {

// The largest centred square: a 30 × 20 target gives a side of 20, starting 5 from the left.
QRectF squareIn(const QRectF &target)
{
    const double side = std::min(target.width(), target.height());
    return {target.center().x() - side / 2, target.center().y() - side / 2, side, side};
}

// The image of `name` at `pixels` in `tint`. Lists paint the same few symbols in every row
// and frame, and loading an SVG costs far more than drawing it: the images are kept.
QImage tintedImage(const QString &name, int pixels, const QColor &tint)
{
    struct Key {
        QString name;
        int pixels;
        QRgba64 tint;
        bool operator==(const Key &) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key &key) const noexcept
        {
            return qHashMulti(0, key.name, key.pixels, quint64(key.tint));
        }
    };
    // Enough for every symbol of every view in both themes; a theme change fills it anew.
    constexpr std::size_t kept = 512;
    // One cache for each thread needs no lock, at the price of each thread rendering its own
    // images.
    thread_local std::unordered_map<Key, QImage, KeyHash> images;
    Key key{name, pixels, tint.rgba64()};
    if (const auto it = images.find(key); it != images.end()) {
        return it->second;
    }
    const auto source = sourceOf(name);
    if (!source) {
        // Failures are not cached, here or for a null icon below, so the next paint tries again.
        return {};
    }
    // The first frame's made once, then read from disk in later runs.
    const bool onDisk = diskKept;
    // The tint is written as 16 hex digits padded with zeros, four for each 16-bit channel, which
    // gives the same text for the same colour in every run.
    const QString diskKey = onDisk ? QStringLiteral("tinted|%1|%2|%3")
                                         .arg(name)
                                         .arg(pixels)
                                         .arg(quint64(key.tint), 16, 16, QLatin1Char('0'))
                                   : QString();
    QImage tinted = onDisk ? SymbolDiskCache::standard().find(diskKey) : QImage();
    if (tinted.isNull()) {
        const QIcon image = iconOf(*source);
        if (image.isNull()) {
            return {};
        }
        // The ratio is 1.0 because `pixels` already counts device pixels; a second scaling would
        // make the image too large.
        tinted = image.pixmap(QSize(pixels, pixels), 1.0)
                     .toImage()
                     .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        {
            QPainter fill(&tinted);
            // SourceIn keeps the glyph's alpha and replaces its colour, so an icon of any colour
            // becomes a flat shape in the tint. The inner block ends the painter before the image
            // is stored or copied.
            fill.setCompositionMode(QPainter::CompositionMode_SourceIn);
            fill.fillRect(tinted.rect(), tint);
        }
        if (onDisk) {
            SymbolDiskCache::standard().keep(diskKey, tinted);
        }
    }
    // When full, the whole cache is dropped instead of tracking which entry is oldest; the symbols
    // in use come back as they are painted.
    if (images.size() >= kept) {
        images.clear();
    }
    images.emplace(std::move(key), tinted);
    return tinted;
}

} // namespace

void paintTinted(QPainter &painter, const QRectF &target, const QString &name, const QColor &tint)
{
    const QRectF square = squareIn(target);
    if (square.isEmpty()) {
        return;
    }
    const double ratio = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
    // Rounded up to whole device pixels: a square of 13 at a ratio of 1.25 needs 16.25 and is
    // rendered at 17, then drawn scaled to fit.
    const int pixels = std::max(1, static_cast<int>(std::ceil(square.width() * ratio)));
    const QImage tinted = tintedImage(name, pixels, tint);
    if (tinted.isNull()) {
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // An icon narrower than square keeps its aspect, centred.
    const QSizeF drawn = QSizeF(tinted.size()).scaled(square.size(), Qt::KeepAspectRatio);
    painter.drawImage(QRectF(square.center() - QPointF(drawn.width(), drawn.height()) / 2, drawn),
                      tinted);
    painter.restore();
}

// An unknown symbol gives an icon without pixmaps, which is null.
QIcon tintedIcon(const QString &name, const QColor &tint)
{
    QIcon made;
    for (const int side : {16, 32}) {
        const QImage image = tintedImage(name, side, tint);
        if (!image.isNull()) {
            made.addPixmap(QPixmap::fromImage(image));
        }
    }
    return made;
}

QIcon applicationIcon()
{
    // The sizes a window manager is handed for a scalable icon, each drawn from the SVG once.
    QIcon icon;
    // The SVG is opened at the first size missing on disk; with all four sizes kept it is not read
    // at all. This goes to the disk cache whatever keepOnDisk says.
    std::optional<QIcon> drawing;
    for (const int side : {16, 32, 64, 128}) {
        const QString key = QStringLiteral("application|%1").arg(side);
        QImage image = SymbolDiskCache::standard().find(key);
        if (image.isNull()) {
            if (!drawing) {
                drawing = QIcon(QStringLiteral(":/icons/morvane.svg"));
            }
            image = drawing->pixmap(QSize(side, side), 1.0).toImage();
            SymbolDiskCache::standard().keep(key, image);
        }
        icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

// Draws the icon in its own colours, with no tint and without the symbol caches.
void paintFullColour(QPainter &painter, const QRectF &target, const QIcon &image)
{
    if (image.isNull() || target.isEmpty()) {
        return;
    }
    const double ratio = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
    const QSize pixels((target.size() * ratio).toSize());
    const QPixmap pixmap = image.pixmap(pixels, 1.0);
    // The pixmap may be smaller than asked for or of another shape; it is scaled to fit and
    // centred, not stretched.
    const QSizeF drawn = QSizeF(pixmap.size()).scaled(target.size(), Qt::KeepAspectRatio);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(QRectF(target.center() - QPointF(drawn.width(), drawn.height()) / 2, drawn),
                       pixmap, QRectF(pixmap.rect()));
    painter.restore();
}

} // namespace SymbolImage

} // namespace morvane
