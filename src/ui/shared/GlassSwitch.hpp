#pragma once

// Morvane's own on/off switch: a capsule track with a white knob that follows the pointer
// while dragged, squeezes like rubber past either end, settles with a spring and grows a
// little under the pointer. An optional label sits on its left; then the switch fills the
// width it is given and the track sits at the trailing edge. The whole row takes clicks.
// To assistive technologies it is a checkable button named by its label ("Toggle" without
// one); setting the value from outside moves the knob at once.

#include <optional>

#include <QAbstractButton>

#include "app/shared/Motion.hpp"

namespace morvane {

class AnimatedValue;
class EnvironmentFollower;

class GlassSwitch : public QAbstractButton {
    Q_OBJECT

public:
    explicit GlassSwitch(std::optional<QString> label = std::nullopt, QWidget *parent = nullptr);

    bool isOn() const { return isChecked(); }
    void setOn(bool on) { setChecked(on); }

    bool isPressed() const { return m_isPressed; }
    bool isHovering() const { return m_isHovering; }
    std::optional<double> dragOffset() const { return m_dragOffset; }
    // Where the knob is now and where it is going, in track coordinates.
    double knobOffset() const;
    double knobOffsetTarget() const;
    double knobWidth() const;
    double knobWidthTarget() const;
    double trackScaleTarget() const;
    // The motion of the last change of the value (knob travel) and of the track's colours.
    Motion lastCommitMotion() const { return m_lastCommitMotion; }
    Motion lastTrackMotion() const { return m_lastTrackMotion; }
    // The track's rectangle in widget coordinates, before the hover scale.
    QRectF trackRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void checkStateSet() override;
    bool hitButton(const QPoint &pos) const override { return rect().contains(pos); }

private:
    void commit(bool target, bool thrown);
    void setPressed(bool pressed);
    void setDragOffset(std::optional<double> offset);
    void refreshHoverScale();
    bool reduceMotion() const;
    QFont labelFont() const;

    std::optional<QString> m_label;
    bool m_isPressed = false;
    bool m_isHovering = false;
    std::optional<double> m_dragOffset;
    bool m_committing = false;
    double m_pressX = 0;
    double m_lastX = 0;
    double m_velocity = 0; // points a second
    qint64 m_lastTime = 0;
    Motion m_lastCommitMotion;
    Motion m_lastTrackMotion;
    EnvironmentFollower *m_environment;
    AnimatedValue *m_knobOffset;
    AnimatedValue *m_knobWidth;
    AnimatedValue *m_trackOn;
    AnimatedValue *m_scale;
};

} // namespace morvane
