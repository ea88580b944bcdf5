/*
 * Turns mouse input into an on/off value and shows it through four animated values: knob offset,
 * knob width, track colour and scale. A press starts a drag offset, moves update it together with
 * the pointer's speed, and the release lets the geometry helper choose the end state, which commit
 * stores and animates. A value set by any other route arrives in checkStateSet, which moves the
 * knob without animation. Painting reads the current animated values, and each of their changes
 * asks for a repaint.
 */
#include "ui/shared/GlassSwitch.hpp"

#include <cmath>

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

#include "app/shared/GlassSwitchGeometry.hpp"
#include "platform/settings/TypographyFonts.hpp"
#include "ui/shared/AnimatedValue.hpp"
#include "ui/shared/KitSupport.hpp"

namespace morvane {
namespace {

namespace G = GlassSwitchGeometry;

constexpr double labelGap = 12; // at least, between the label and the track
// How far ahead a throw is projected: its speed over this time is added to the translation.
constexpr double throwProjection = 0.1;

// Blends all four channels, alpha included: share 0 gives `from`, share 1 gives `to`.
QColor mix(const QColor &from, const QColor &to, double share)
{
    const auto lerp = [share](double a, double b) { return a + (b - a) * share; };
    return QColor::fromRgbF(static_cast<float>(lerp(from.redF(), to.redF())),
                            static_cast<float>(lerp(from.greenF(), to.greenF())),
                            static_cast<float>(lerp(from.blueF(), to.blueF())),
                            static_cast<float>(lerp(from.alphaF(), to.alphaF())));
}

// Scales the alpha the colour already has instead of replacing it: 0.5 at a factor of 0.7 becomes
// 0.35.
QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(static_cast<float>(color.alphaF() * alpha));
    return color;
}

} // namespace

// A new button is unchecked, so the animated values start in the off pose: knob at 0 and at its
// round width, track colour 0, scale 1.
GlassSwitch::GlassSwitch(std::optional<QString> label, QWidget *parent)
    : QAbstractButton(parent), m_label(std::move(label)),
      m_environment(new EnvironmentFollower(this)), m_knobOffset(new AnimatedValue(0, this)),
      m_knobWidth(new AnimatedValue(G::knobDiameter, this)), m_trackOn(new AnimatedValue(0, this)),
      m_scale(new AnimatedValue(1, this))
{
    setCheckable(true);
    setAccessibleName(m_label ? *m_label : QStringLiteral("Toggle"));
    // Tab can reach the switch, but a click does not take the focus away from where it was.
    setFocusPolicy(Qt::TabFocus);
    clickable(this);
    setSizePolicy(m_label ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
    for (AnimatedValue *value : {m_knobOffset, m_knobWidth, m_trackOn, m_scale}) {
        connect(value, &AnimatedValue::changed, this, qOverload<>(&QWidget::update));
    }
}

double GlassSwitch::knobOffset() const
{
    return m_knobOffset->value();
}

double GlassSwitch::knobOffsetTarget() const
{
    return m_knobOffset->target();
}

double GlassSwitch::knobWidth() const
{
    return m_knobWidth->value();
}

double GlassSwitch::knobWidthTarget() const
{
    return m_knobWidth->target();
}

double GlassSwitch::trackScaleTarget() const
{
    return m_scale->target();
}

bool GlassSwitch::reduceMotion() const
{
    return m_environment->environment().accessibility().reduceMotion;
}

QFont GlassSwitch::labelFont() const
{
    return TypographyFonts::ui(m_environment->environment().typography(), 12, FontWeight::regular);
}

QSize GlassSwitch::sizeHint() const
{
    if (!m_label) {
        return {static_cast<int>(G::trackWidth), static_cast<int>(G::trackHeight)};
    }
    const QFontMetricsF metrics(labelFont());
    const double width = metrics.horizontalAdvance(*m_label) + labelGap + G::trackWidth;
    return {static_cast<int>(std::ceil(width)),
            static_cast<int>(std::ceil(std::max(G::trackHeight, metrics.height())))};
}

// With a label, 16 of text width is the least that is asked for; paintEvent elides the label to
// whatever room there is.
QSize GlassSwitch::minimumSizeHint() const
{
    if (!m_label) {
        return sizeHint();
    }
    return {static_cast<int>(G::trackWidth + labelGap + 16), sizeHint().height()};
}

QRectF GlassSwitch::trackRect() const
{
    const double left = m_label ? width() - G::trackWidth : 0;
    return {left, (height() - G::trackHeight) / 2, G::trackWidth, G::trackHeight};
}

void GlassSwitch::setPressed(bool pressed)
{
    if (pressed == m_isPressed) {
        return;
    }
    // Stored before the two calls below, since the pressed state goes into the knob width.
    m_isPressed = pressed;
    m_knobWidth->animateTo(G::knobWidth(m_isPressed, m_dragOffset), G::hoverMotion());
    refreshHoverScale();
}

// The offset is a knob position in track coordinates, not a distance moved: callers add the
// pointer's travel to the knob's resting place.
void GlassSwitch::setDragOffset(std::optional<double> offset)
{
    m_dragOffset = offset;
    // The knob follows the pointer without animation; only the pressed widening eases.
    m_knobOffset->setImmediately(G::knobOffset(isOn(), m_dragOffset));
    const double width = G::knobWidth(m_isPressed, m_dragOffset);
    // A widening still under way is steered to the new width; jumping there would cut the easing
    // short. Once it has ended, the width follows the pointer directly.
    if (m_knobWidth->isRunning()) {
        m_knobWidth->animateTo(width, G::hoverMotion());
    } else {
        m_knobWidth->setImmediately(width);
    }
    refreshHoverScale();
}

// A press sets a drag offset at once, so the track goes back to 1.0 while held and grows again
// after commit if the pointer is still over it.
void GlassSwitch::refreshHoverScale()
{
    m_scale->animateTo(m_isHovering && !m_dragOffset ? 1.03 : 1.0, G::hoverMotion());
}

// Ends a drag. The knob's offset is left where the pointer dropped it, so its animation starts
// from there and not from the old resting place.
void GlassSwitch::commit(bool target, bool thrown)
{
    m_lastCommitMotion = G::commitMotion(reduceMotion(), thrown);
    m_dragOffset.reset();
    // setChecked calls checkStateSet before it returns; without the flag that would put the knob
    // at its end at once and leave nothing to animate.
    m_committing = true;
    setChecked(target);
    m_committing = false;
    m_knobOffset->animateTo(target ? G::travel : 0, m_lastCommitMotion);
    m_knobWidth->animateTo(G::knobWidth(m_isPressed, std::nullopt), G::hoverMotion());
    m_lastTrackMotion = G::trackMotion(reduceMotion());
    m_trackOn->animateTo(target ? 1 : 0, m_lastTrackMotion);
    refreshHoverScale();
    update();
}

// QAbstractButton calls this from setChecked, even when the value stays the same. A drag in
// progress loses its offset here.
void GlassSwitch::checkStateSet()
{
    QAbstractButton::checkStateSet();
    if (m_committing) {
        return;
    }
    // Set from outside (the caller, the keyboard, assistive technologies): no commit
    // animation; the track follows with its own.
    m_dragOffset.reset();
    m_knobOffset->setImmediately(isOn() ? G::travel : 0);
    m_lastTrackMotion = G::trackMotion(reduceMotion());
    if (isVisible()) {
        m_trackOn->animateTo(isOn() ? 1 : 0, m_lastTrackMotion);
    } else {
        // Hidden, the colour jumps, so that the switch does not appear halfway through a change.
        m_trackOn->setImmediately(isOn() ? 1 : 0);
    }
}

// The base class's mouse handlers are not called, here or in move and release: its own toggling
// would compete with commit.
void GlassSwitch::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_pressX = event->position().x();
    m_lastX = m_pressX;
    m_lastTime = static_cast<qint64>(event->timestamp());
    m_velocity = 0;
    setPressed(true);
    setDragOffset((isOn() ? G::travel : 0) + 0.0);
}

void GlassSwitch::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_isPressed) {
        return;
    }
    const double x = event->position().x();
    const auto time = static_cast<qint64>(event->timestamp());
    // Events that share a timestamp keep the previous speed, which also avoids dividing by zero.
    // Moving 6 in 8 ms gives 750 points a second.
    if (time > m_lastTime) {
        m_velocity = (x - m_lastX) * 1000.0 / static_cast<double>(time - m_lastTime);
    }
    m_lastX = x;
    m_lastTime = time;
    // The checked state does not change during a drag unless set from outside, so the resting
    // place stays a fixed base for the travel since the press.
    setDragOffset((isOn() ? G::travel : 0) + (x - m_pressX));
}

void GlassSwitch::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_isPressed) {
        event->ignore();
        return;
    }
    const double translation = event->position().x() - m_pressX;
    setPressed(false);
    // The second distance is where the throw would carry the knob: a translation of 5 at 750
    // points a second is projected to 5 + 75 = 80.
    const auto release =
        G::release(isOn(), translation, translation + m_velocity * throwProjection);
    commit(release.target, release.thrown);
    // Emitted by hand because the base release handler is bypassed, and after commit, so that
    // listeners read the new value. It is sent even if the knob fell back to its old side, whereas
    // toggled needs a change.
    emit clicked(isOn());
}

void GlassSwitch::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    m_isHovering = true;
    refreshHoverScale();
}

void GlassSwitch::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    m_isHovering = false;
    refreshHoverScale();
}

void GlassSwitch::paintEvent(QPaintEvent *)
{
    const ViewEnvironment &environment = m_environment->environment();
    const MorvanePalette &palette = environment.palette();
    const AccessibilityPreferences &accessibility = environment.accessibility();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    const QRectF track = trackRect();
    if (m_label) {
        painter.setFont(labelFont());
        painter.setPen(color(palette.textPrimary));
        const QRectF labelRect(0, 0, std::max(0.0, track.left() - labelGap), height());
        painter.drawText(
            labelRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
            QFontMetricsF(painter.font()).elidedText(*m_label, Qt::ElideRight, labelRect.width()));
    }

    // Scales about the track's centre: move the centre to the origin, scale, move it back. The
    // label above and the focus mark below stay outside save and restore, so they do not grow.
    painter.save();
    painter.translate(track.center());
    painter.scale(m_scale->value(), m_scale->value());
    painter.translate(-track.center());

    // Runs from 0 to 1 as the switch turns on and drives both the tint and the normal outline, so
    // the two change together.
    const double on = m_trackOn->value();
    const QColor tint = mix(color(palette.surfaceSunken), color(palette.accent), on);
    const QPainterPath body = capsule(track);
    // No blur of what lies behind is at hand: the material is the tint itself.
    painter.fillPath(body, tint);
    if (!accessibility.reduceTransparency) {
        painter.fillPath(body, withAlpha(tint, 1.0 - 0.08 * on));
    }
    QPen outline;
    if (accessibility.increasedContrast) {
        outline = QPen(withAlpha(color(palette.textPrimary), 0.7), 1.5);
    } else {
        outline = QPen(mix(color(palette.border), withAlpha(color(palette.accent), 0.55), on), 1);
    }
    outline.setMiterLimit(10);
    painter.setPen(outline);
    painter.setBrush(Qt::NoBrush);
    // A stroke is centred on its path; moving the path in by half the pen, 0.75 for a 1.5 pen,
    // keeps the whole line inside the track.
    const double half = outline.widthF() / 2;
    painter.drawPath(capsule(track.adjusted(half, half, -half, -half)));

    const QRectF knob(track.left() + m_knobOffset->value() + G::inset, track.top() + G::inset,
                      m_knobWidth->value(), G::knobDiameter);
    painter.setPen(Qt::NoPen);
    // The shadow: black at 0.28, 1 down, softened over 1.5.
    for (const double spread : {1.5, 1.0, 0.5}) {
        painter.fillPath(capsule(knob.translated(0, 1).adjusted(-spread, -spread, spread, spread)),
                         QColor::fromRgbF(0, 0, 0, static_cast<float>(0.28 / 3)));
    }
    painter.fillPath(capsule(knob), Qt::white);
    // The pen is itself a gradient, so the rim is nearly solid white at the top and fades out
    // towards the bottom.
    QLinearGradient rim(knob.topLeft(), knob.bottomLeft());
    rim.setColorAt(0, QColor::fromRgbF(1, 1, 1, 0.95f));
    rim.setColorAt(1, QColor::fromRgbF(1, 1, 1, 0.05f));
    painter.setPen(QPen(QBrush(rim), 1));
    painter.drawPath(capsule(knob));
    painter.restore();

    if (showsFocusMark(this)) {
        painter.setPen(QPen(withAlpha(color(palette.accent), 0.65), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(capsule(track.adjusted(-2, -2, 2, 2)));
    }
}

} // namespace morvane
