#pragma once

// Fonts, colours and sizes of the sessions workspace as a widget draws them: sizes are
// points times the workspace's zoom, fonts come from the typography of the widget's view
// environment, colours from its palette.

#include <QColor>
#include <QFont>

#include "app/sessions/SessionComponents.hpp"
#include "core/settings/FontSelection.hpp"

class QWidget;

namespace morvane {

class ViewEnvironment;

class SessionsLook {
public:
    SessionsLook(const QWidget *widget, double zoom) : m_widget(widget), m_zoom(zoom) {}

    double zoom() const { return m_zoom; }
    double pt(double points) const { return points * m_zoom; }
    int px(double points) const;

    const ViewEnvironment &environment() const;
    const MorvanePalette &palette() const;
    QColor color(PaletteRole role, double opacity = 1.0) const;
    // The interface face (or the monospaced one) at `size` points zoomed, with `tracking`
    // points of letter spacing.
    QFont ui(double size, FontWeight weight, double tracking = 0) const;
    QFont uiMono(double size, FontWeight weight) const;
    // The platform's monospaced font (the paths of the empty state).
    QFont systemMono(double size, FontWeight weight) const;

private:
    const QWidget *m_widget;
    double m_zoom;
};

} // namespace morvane
