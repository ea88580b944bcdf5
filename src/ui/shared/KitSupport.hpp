#pragma once

// What every control of the kit shares: the view environment it draws from, followed as the
// control moves between trees and as the environment changes; symbol and asset images drawn
// in a colour; the pointing-hand pointer; continuous-corner shapes.

#include <QColor>
#include <QIcon>
#include <QObject>
#include <QPainterPath>
#include <QPointer>
#include <QRectF>
#include <QString>

#include "app/settings/ViewEnvironment.hpp"

class QPainter;
class QScrollArea;
class QWidget;

namespace morvane {

// Repaints (and re-measures) its widget whenever the palette, typography or accessibility
// preferences of the widget's environment change. Owned by the widget.
class EnvironmentFollower final : public QObject {
    Q_OBJECT

public:
    explicit EnvironmentFollower(QWidget *widget);

    const ViewEnvironment &environment() const;

signals:
    void changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow();

    QWidget *m_widget;
    QPointer<const ViewEnvironment> m_followed;
    std::vector<QMetaObject::Connection> m_connections;
};

QColor color(const SrgbColor &color);

// The pointing-hand pointer over `widget`; changes nothing else.
void clickable(QWidget *widget);
// Whether `widget` draws its focus mark: it has the focus, and the focus came to its window
// by the keyboard (Tab, a shortcut), as the desktop's own controls show it; focus a window
// gives its first control as it opens is not marked.
bool showsFocusMark(const QWidget *widget);
// The nearest scroll area `widget` lies in; none when it lies in none.
QScrollArea *enclosingScrollArea(const QWidget *widget);
// Where `widget` lies on the screen, in global coordinates.
QRect globalRect(const QWidget &widget);

// A rounded rectangle with the given corner radius, clamped to half the shorter side.
QPainterPath roundedRect(const QRectF &rect, double radius);
QPainterPath capsule(const QRectF &rect);

namespace SymbolImage {

// Falls back to the Adwaita icons where the desktop's theme lacks a name (or there is no
// desktop theme, as on a bare display).
void prepareIconTheme();

// The icon of a system symbol name or a brand asset name; a null icon for unknown names.
QIcon icon(const QString &name);

// While on, tinted images are read from the disk and kept there once drawn. The program turns
// it on for its first frame, whose symbols then come without the icon theme or an SVG, and
// off after that frame: later tints (an animation makes a new one every frame) stay in memory.
// Off by default.
void keepOnDisk(bool on);

// `name` drawn into `target` (kept square, centred) in `tint`: only the image's alpha counts.
void paintTinted(QPainter &painter, const QRectF &target, const QString &name, const QColor &tint);
// `name` as an icon in `tint` at a menu's sizes (one and two times its small icon): a
// symbol's own colour is dark, and a menu on a dark palette would hide it.
QIcon tintedIcon(const QString &name, const QColor &tint);
// The program's own icon at the sizes a window is given, kept on disk between runs.
QIcon applicationIcon();
// An icon or asset in its own colours, fitted into `target` keeping its aspect.
void paintFullColour(QPainter &painter, const QRectF &target, const QIcon &icon);

} // namespace SymbolImage

} // namespace morvane
