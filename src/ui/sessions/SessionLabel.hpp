#pragma once

// A line (or a wrapped paragraph) of plain text of the sessions workspace in one interface
// font and one palette role, restyled when the environment changes.

#include <QLabel>

#include "ui/sessions/SessionsLook.hpp"

namespace morvane {

class ElidedLabel;
class EnvironmentFollower;

class SessionLabel : public QLabel {
    Q_OBJECT

public:
    struct Style {
        Style(double size, FontWeight weight, PaletteRole role, double tracking = 0)
            : size(size), weight(weight), role(role), tracking(tracking)
        {
        }
        Style &monospaced()
        {
            mono = true;
            return *this;
        }
        Style &systemMonospaced()
        {
            systemMono = true;
            return *this;
        }
        Style &withOpacity(double value)
        {
            opacity = value;
            return *this;
        }

        double size;
        FontWeight weight;
        PaletteRole role;
        double tracking;
        bool mono = false;
        bool systemMono = false;
        double opacity = 1.0;
    };

    SessionLabel(const QString &text, Style style, double zoom, QWidget *parent = nullptr);

    const Style &style() const { return m_style; }
    void setRole(PaletteRole role);
    // Wraps and shows at most `lines` lines (0: as many as the text needs).
    void setWrapping(int lines = 0);

    // A paragraph: wraps onto as many lines as the text needs.
    static SessionLabel *wrapped(const QString &text, Style style, double zoom);
    // One line of the kit's elided text in a session style, restyled with the environment:
    // paths keep their end, labels both ends.
    static ElidedLabel *elided(const QString &text, Qt::TextElideMode mode, Style style,
                               double zoom);
    // Gives `widget` the style's font and colour as the widget's environment draws them.
    static void applyStyle(QWidget *widget, const Style &style, double zoom);

private:
    void restyle();

    Style m_style;
    double m_zoom;
    int m_lines = -1; // -1: one line, no wrapping
    EnvironmentFollower *m_environment;
};

} // namespace morvane
