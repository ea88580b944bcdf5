/*
 * Draws a header's title and its fading status line, both taking font and colours from the
 * parent's view environment once, as they are built. The status line reads the source's message
 * again at each change signal, and `showStatus` alone decides whether it is seen, with `m_fade`
 * set only while a fade runs.
 */
#include "ui/documents/HeaderParts.hpp"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHelpEvent>
#include <QPropertyAnimation>
#include <QToolTip>

#include "app/settings/ViewEnvironment.hpp"
#include "platform/settings/TypographyFonts.hpp"
#include "ui/shared/KitSupport.hpp"

namespace morvane {

HeaderTitle::HeaderTitle(const QString &text, TextDirection direction, const QString &toolTip,
                         QWidget *parent)
    : ElidedLabel(text, Qt::ElideRight, parent), m_toolTip(toolTip)
{
    setObjectName(QStringLiteral("title"));
    const ViewEnvironment &environment = ViewEnvironment::of(parent);
    setFont(TypographyFonts::ui(environment.typography(), 13.5, FontWeight::semibold));
    setLayoutDirection(direction == TextDirection::rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, color(environment.palette().textPrimary));
    setPalette(colours);
}

bool HeaderTitle::event(QEvent *event)
{
    // Answered before the base class sees it, so the tooltip is the fixed text whether or not the
    // title is cut short.
    if (event->type() == QEvent::ToolTip) {
        QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), m_toolTip, this);
        return true;
    }
    return ElidedLabel::event(event);
}

HeaderStatusLine::HeaderStatusLine(ReadingPaneSource &source, QWidget *parent)
    : QLabel(parent), m_source(source)
{
    setObjectName(QStringLiteral("status"));
    setTextFormat(Qt::PlainText);
    const ViewEnvironment &environment = ViewEnvironment::of(parent);
    setFont(TypographyFonts::ui(environment.typography(), 11, FontWeight::regular));
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, color(environment.palette().accent));
    setPalette(colours);
    connect(&source, &ReadingPaneSource::statusMessageChanged, this, [this] { showStatus(); });
    // The signal tells only of later changes; a message already there is picked up here.
    showStatus();
}

void HeaderStatusLine::showStatus()
{
    const auto message = m_source.statusMessage();
    // When the message goes, the old text stays, so there is something to read while it fades out.
    if (message) {
        setText(*message);
    }
    const bool shown = message.has_value();
    QWidget *header = parentWidget();
    // A running fade skips this shortcut: the label stays visible during a fade-out, so a message
    // coming back then would otherwise look already shown and still vanish.
    if (shown == isVisibleTo(header) && !m_fade) {
        return;
    }
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(graphicsEffect());
    if (effect == nullptr) {
        effect = new QGraphicsOpacityEffect(this);
        setGraphicsEffect(effect);
    }
    if (m_fade) {
        // Stopping midway does not emit `finished`, so the old handler can't hide the label; the
        // deletion also clears the guarded pointer.
        m_fade->stop();
        delete m_fade;
    }
    // Under a hidden header a fade would go unseen, so the end state is set at once.
    if (header == nullptr || !header->isVisible()) {
        effect->setOpacity(shown ? 1 : 0);
        setVisible(shown);
        return;
    }
    setVisible(true);
    m_fade = new QPropertyAnimation(effect, "opacity", this);
    m_fade->setDuration(150);
    m_fade->setEasingCurve(QEasingCurve::OutCubic);
    // Starting at the present opacity lets a fade turn round without a jump: stopped at 0.4, it
    // goes on from 0.4.
    m_fade->setStartValue(effect->opacity());
    m_fade->setEndValue(shown ? 1.0 : 0.0);
    connect(m_fade, &QPropertyAnimation::finished, this, [this, shown] {
        setVisible(shown);
        // The animation is still emitting `finished`, so it is deleted later.
        m_fade->deleteLater();
        m_fade = nullptr;
    });
    m_fade->start();
}

} // namespace morvane
