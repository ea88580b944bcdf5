#pragma once

// One number of a control that moves to each new target with a Motion (an ease-out or a
// spring), restarting from where it is; `changed` fires on every step so the owner repaints.

#include <QObject>
#include <QVariantAnimation>

#include "app/shared/Motion.hpp"

namespace morvane {

class AnimatedValue final : public QObject {
    Q_OBJECT

public:
    explicit AnimatedValue(double value, QObject *parent = nullptr);

    double value() const { return m_value; }
    double target() const { return m_target; }
    bool isRunning() const;

    void animateTo(double target, const Motion &motion);
    void setImmediately(double value);

signals:
    void changed();

private:
    class Animation;
    double m_value;
    double m_target;
    Animation *m_animation;
};

} // namespace morvane
