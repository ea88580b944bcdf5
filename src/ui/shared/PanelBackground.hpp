#pragma once

// The panel chrome: a rounded rectangle of radius 10 behind the content (raised or plain
// surface) and its 1-wide border inside the edge, over the content. Adds no padding.

#include <QWidget>

#include "core/settings/MorvanePalette.hpp"

class QPainter;

namespace morvane {

class EnvironmentFollower;

class PanelBackground : public QWidget {
    Q_OBJECT

public:
    explicit PanelBackground(bool raised, QWidget *parent = nullptr);

    bool isRaised() const { return m_raised; }
    void setRaised(bool raised);

    // For views that paint their own rows: the fill, then (after the content) the outline.
    static void paintFill(QPainter &painter, const QRectF &rect, bool raised,
                          const MorvanePalette &palette);
    static void paintOutline(QPainter &painter, const QRectF &rect, const MorvanePalette &palette);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void childEvent(QChildEvent *event) override;

private:
    class Outline;
    bool m_raised;
    EnvironmentFollower *m_environment = nullptr;
    Outline *m_outline = nullptr;
};

} // namespace morvane
