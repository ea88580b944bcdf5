/*
 * Joins a rail button, its unseen dot and a popover to one presenter, which holds the state.
 * Clicks and hovering go into the presenter; its signals come back to `refresh`, for the highlight
 * and the dot, and to `followDetail`, which opens or closes the popover. When the popover closes,
 * the pointer's position is noted, so that the enter event that follows does not open it again.
 */
#include "ui/shell/AnswerRailButton.hpp"

#include <algorithm>

#include <QCursor>
#include <QPainter>
#include <QStyle>

#include "ui/shared/AnimatedValue.hpp"
#include "ui/shared/KitSupport.hpp"
#include "ui/shared/RailButton.hpp"
#include "ui/shell/AnswerRailPopover.hpp"

namespace morvane {
namespace {

constexpr double dotSize = 7;
constexpr double dotBorder = 1.5;
constexpr Motion dotMotion = Motion::spring(0.3, 0.7);

} // namespace

// The unseen-answer dot: an accent circle with a border of the sunken surface, grown from
// its centre and faded in as it appears.
class ClaudeCaptureRailButton::Dot final : public QWidget {
public:
    explicit Dot(ClaudeCaptureRailButton *button)
        : QWidget(button), m_button(button), m_environment(new EnvironmentFollower(this))
    {
        // The dot lies over the button, so a click on it has to reach the button beneath.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Presence may pass 1 while the spring moves: size follows it up to 1.2, opacity stops at
        // 1.
        const double presence = std::clamp(m_button->dotPresence(), 0.0, 1.2);
        if (presence <= 0.001) {
            return;
        }
        const auto &palette = m_environment->environment().palette();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(std::min(presence, 1.0));
        const QPointF centre = QRectF(rect()).center();
        const double size = dotSize * presence;
        const QRectF circle(centre.x() - size / 2, centre.y() - size / 2, size, size);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color(palette.surfaceSunken));
        painter.drawEllipse(circle);
        painter.setBrush(color(palette.accent));
        // The border shrinks with the circle: at a presence of 0.5 the outer circle is 3.5 across
        // and the inset 0.75, leaving an accent circle of 2.
        const double inset = dotBorder * presence;
        painter.drawEllipse(circle.adjusted(inset, inset, -inset, -inset));
    }

private:
    ClaudeCaptureRailButton *m_button;
    EnvironmentFollower *m_environment;
};

// The presenter is declared first and so built first; the members after it read their starting
// state from it. The dot's presence starts at its final value, so an answer already waiting shows
// at once, without the animation.
ClaudeCaptureRailButton::ClaudeCaptureRailButton(AppEnvironment &environment, QWidget *parent,
                                                 ClaudeCaptureRailPresenter::Schedule schedule)
    : QWidget(parent), m_presenter(environment, std::move(schedule)),
      m_button(new RailButton(m_presenter.symbolName(), m_presenter.isActive(), m_presenter.help(),
                              this)),
      m_dot(new Dot(this)),
      m_dotPresence(new AnimatedValue(m_presenter.showsUnseenDot() ? 1 : 0, this))
{
    setFixedSize(28, 28);
    m_button->move(0, 0);
    // At the top trailing corner, moved 1 outwards and 1 up.
    const QRect corner(28 - static_cast<int>(dotSize) + 1, -1, static_cast<int>(dotSize),
                       static_cast<int>(dotSize));
    // In a right-to-left layout the rectangle is mirrored, from x = 22 to x = -1.
    m_dot->setGeometry(QStyle::visualRect(layoutDirection(), rect(), corner));
    m_dot->raise();
    connect(m_button, &QAbstractButton::clicked, this, [this] { m_presenter.click(); });
    connect(&m_presenter, &ClaudeCaptureRailPresenter::changed, this,
            &ClaudeCaptureRailButton::refresh);
    connect(&m_presenter, &ClaudeCaptureRailPresenter::showingDetailChanged, this,
            &ClaudeCaptureRailButton::followDetail);
    connect(m_dotPresence, &AnimatedValue::changed, m_dot, qOverload<>(&QWidget::update));
}

double ClaudeCaptureRailButton::dotPresence() const
{
    return m_dotPresence->value();
}

void ClaudeCaptureRailButton::refresh()
{
    m_button->setActive(m_presenter.isActive());
    m_dotPresence->animateTo(m_presenter.showsUnseenDot() ? 1 : 0, dotMotion);
}

void ClaudeCaptureRailButton::followDetail()
{
    if (m_presenter.isShowingDetail()) {
        if (!m_popover) {
            m_popover = new ClaudeAnswerPopover(m_presenter, this);
            connect(m_popover, &ClaudeAnswerPopover::closed, this, [this] {
                const QPoint pointer = QCursor::pos();
                // Noted before the presenter hears of the dismissal, and only if the pointer is on
                // the button; elsewhere the next enter is a real arrival.
                m_quietAt =
                    globalRect(*this).contains(pointer) ? std::optional(pointer) : std::nullopt;
                m_presenter.detailDismissed();
                if (m_popover) {
                    // This runs inside the popover's own `hideEvent`, so the popover may only be
                    // deleted once control is back in the event loop.
                    m_popover->deleteLater();
                }
            });
            m_popover->showBeside(*this);
        }
    } else if (m_popover) {
        // Closing hides the popover, which emits `closed`, so this way out ends in the same
        // handler as a dismissal by the user.
        m_popover->close();
    }
}

void ClaudeCaptureRailButton::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    // Once the popover closes, Qt sends the button an enter whether or not the pointer is
    // on it; and closed with Escape or a click while the pointer rests here, the popover
    // would otherwise open again at once.
    const QPoint pointer = QCursor::pos();
    // If it closed with the pointer at (100, 200), an enter at that very point is ignored, while
    // one at (101, 200) counts as an arrival.
    if (!globalRect(*this).contains(pointer) || (m_quietAt && *m_quietAt == pointer)) {
        return;
    }
    m_quietAt.reset();
    m_presenter.setHovering(true);
}

void ClaudeCaptureRailButton::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    // A leave sent while the pointer is still over the button keeps the noted point, which the
    // enter that follows is compared with.
    if (!globalRect(*this).contains(QCursor::pos())) {
        m_quietAt.reset();
    }
    m_presenter.setHovering(false);
}

} // namespace morvane
