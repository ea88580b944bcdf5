#pragma once

// A session label drawn on a rounded shape: a tag in an outline, a block of monospaced text
// on a sunken fill, a chip on a capsule.

#include "ui/sessions/SessionLabel.hpp"

namespace morvane {

class FramedLabel : public SessionLabel {
    Q_OBJECT
public:
    // `fill` or `stroke` may be null for none; a negative `radius` makes a capsule.
    FramedLabel(const QString &text, Style style, double zoom, PaletteRole fill, PaletteRole stroke,
                double strokeOpacity, double radius, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_zoom;
    PaletteRole m_fill;
    PaletteRole m_stroke;
    double m_strokeOpacity;
    double m_radius;
};

} // namespace morvane
