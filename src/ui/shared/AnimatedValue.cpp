/*
 * Moves a number to its target over time and emits changed as it goes. animateTo sets up the Qt
 * animation, whose steps arrive in m_value through valueChanged; setImmediately skips the
 * animation.
 */
#include "ui/shared/AnimatedValue.hpp"

#include <cmath>

namespace morvane {

// Runs for the motion's settling time; the motion, not an easing curve, gives the progress.
class AnimatedValue::Animation final : public QVariantAnimation {
public:
    using QVariantAnimation::QVariantAnimation;
    Motion motion;

protected:
    QVariant interpolated(const QVariant &from, const QVariant &to, qreal progress) const override
    {
        const double seconds = progress * duration() / 1000.0;
        // The share may pass 1 if a motion overshoots: from 10 to 20, a share of 1.1 gives 21.
        const double share = motion.progress(seconds);
        const double start = from.toDouble();
        return start + (to.toDouble() - start) * share;
    }
};

AnimatedValue::AnimatedValue(double value, QObject *parent)
    : QObject(parent), m_value(value), m_target(value), m_animation(new Animation(this))
{
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_value = v.toDouble();
        emit changed();
    });
}

bool AnimatedValue::isRunning() const
{
    return m_animation->state() == QAbstractAnimation::Running;
}

void AnimatedValue::animateTo(double target, const Motion &motion)
{
    // Repeating the current target must not restart a running motion.
    if (target == m_target && (isRunning() || m_value == target)) {
        return;
    }
    m_animation->stop();
    m_target = target;
    const int milliseconds = static_cast<int>(std::lround(motion.settlingTime() * 1000));
    if (milliseconds <= 0 || m_value == target) {
        setImmediately(target);
        return;
    }
    m_animation->motion = motion;
    m_animation->setDuration(milliseconds);
    // Starting at the current value avoids a jump: retargeted to 0 while at 0.4, it runs from 0.4
    // to 0.
    m_animation->setStartValue(m_value);
    m_animation->setEndValue(target);
    m_animation->start();
}

void AnimatedValue::setImmediately(double value)
{
    // Stopped first, or a later step would overwrite the value.
    m_animation->stop();
    m_target = value;
    if (value != m_value) {
        m_value = value;
        emit changed();
    }
}

} // namespace morvane
