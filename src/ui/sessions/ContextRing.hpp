#pragma once

// How full a session's context window is: a track, an arc from twelve o'clock tinted by how
// full it is, and the percentage in the middle.

#include <QFont>
#include <QWidget>

#include "core/settings/MorvanePalette.hpp"

class QPainter;

namespace morvane {

class EnvironmentFollower;

class ContextRing : public QWidget {
    Q_OBJECT

public:
    // `diameter` in points, already zoomed.
    ContextRing(double fraction, double diameter, QWidget *parent = nullptr);

    double fraction() const { return m_fraction; }
    void setFraction(double fraction);

    // The ring in the square `rect`; `labelFont` is the monospaced bold face at 0.31 of the
    // diameter.
    static void paint(QPainter &painter, const QRectF &rect, double fraction,
                      const MorvanePalette &palette, const QFont &labelFont);
    static QFont labelFont(const QWidget *widget, double diameter);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_fraction;
    double m_diameter;
    EnvironmentFollower *m_environment;
};

} // namespace morvane
