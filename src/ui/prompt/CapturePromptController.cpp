/*
 * Shows a card in a panel, moves it with a drag, and at the drag's end either returns it to its
 * anchor or slides it off and reports the dismissal. Positions and thresholds come from the
 * geometry helpers, fed by the Desktop functions; movement goes through a replaceable Slide
 * function. Showing a card must come first, since it makes the panel and sets the anchor, and a
 * drag lasts from its first change until its end clears the recorded start.
 */
#include "ui/prompt/CapturePromptController.hpp"

#include <QCursor>
#include <QEasingCurve>
#include <QGuiApplication>
#include <QPropertyAnimation>
#include <QScreen>

#include "app/settings/ViewEnvironment.hpp"
#include "ui/prompt/CapturePromptPanel.hpp"
#include "ui/prompt/FittingHeight.hpp"

namespace morvane {
namespace {

// The standard ease-in and ease-out timing curves.
QEasingCurve bezier(QPointF first, QPointF second)
{
    // The segment runs from (0, 0) to the fixed end (1, 1), so callers pick only the two control
    // points: (0.42, 0) with (1, 1) starts slowly, (0, 0) with (0.58, 1) ends slowly.
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(first, second, QPointF(1, 1));
    return curve;
}

QSize fittingSize(QWidget &view)
{
    return {CapturePromptGeometry::cardWidth,
            fittingHeight(view, CapturePromptGeometry::cardWidth)};
}

} // namespace

CapturePromptController::Desktop CapturePromptController::systemDesktop()
{
    // The functions ask the system on every call, so a change of screens or layout direction
    // counts from the next one.
    return {
        [] { return QCursor::pos(); },
        [] {
            PromptScreenLayout layout;
            const auto screens = QGuiApplication::screens();
            for (qsizetype i = 0; i < screens.size(); ++i) {
                layout.screens.push_back({screens[i]->geometry(), screens[i]->availableGeometry()});
                if (screens[i] == QGuiApplication::primaryScreen()) {
                    // An index into `layout.screens`, valid because the loop adds one entry per
                    // screen in the same order.
                    layout.primary = static_cast<std::size_t>(i);
                }
            }
            return layout;
        },
        [] { return QGuiApplication::layoutDirection(); },
    };
}

CapturePromptController::CapturePromptController(const ViewEnvironment *look, Desktop desktop,
                                                 Slide slide, QObject *parent)
    : QObject(parent), m_look(look), m_desktop(std::move(desktop)), m_slide(std::move(slide))
{
    if (!m_slide) {
        m_slide = [this](QWidget &window, QPoint target, SlideKind kind,
                         std::function<void()> done) {
            defaultSlide(window, target, kind, std::move(done));
        };
    }
}

CapturePromptController::~CapturePromptController() = default;

void CapturePromptController::defaultSlide(QWidget &window, QPoint target, SlideKind kind,
                                           std::function<void()> done)
{
    // stop() does not emit `finished`, so the replaced slide's `done` is not run, and the deletion
    // tied to that signal has to be requested here.
    if (m_animation) {
        m_animation->stop();
        m_animation->deleteLater();
    }
    // With no start value set, the movement begins wherever the window stands, such as where a
    // drag left it.
    auto *animation = new QPropertyAnimation(&window, "pos", this);
    animation->setEndValue(target);
    if (kind == SlideKind::out) {
        animation->setDuration(slideOutMilliseconds);
        animation->setEasingCurve(bezier({0.42, 0}, {1, 1}));
    } else {
        animation->setDuration(springBackMilliseconds);
        animation->setEasingCurve(bezier({0, 0}, {0.58, 1}));
    }
    connect(animation, &QAbstractAnimation::finished, this, std::move(done));
    connect(animation, &QAbstractAnimation::finished, animation, &QObject::deleteLater);
    m_animation = animation;
    animation->start();
}

void CapturePromptController::followLook()
{
    if (!m_look || m_panelEnvironment == nullptr) {
        return;
    }
    // The panel has an environment of its own, so each aspect is copied across. Another one would
    // need a line here and its signal in the list in show().
    m_panelEnvironment->setPalette(m_look->palette());
    m_panelEnvironment->setTypography(m_look->typography());
    m_panelEnvironment->setTextScale(m_look->textScale());
    m_panelEnvironment->setAccessibility(m_look->accessibility());
}

void CapturePromptController::show(QWidget *view)
{
    if (!m_panel) {
        m_panel = std::make_unique<CapturePromptPanel>(view);
        if (m_look) {
            m_panelEnvironment = new ViewEnvironment(m_panel.get());
            followLook();
            // Connected only when the panel is made, so showing more cards adds no duplicate
            // connections.
            for (const auto signal :
                 {&ViewEnvironment::paletteChanged, &ViewEnvironment::typographyChanged,
                  &ViewEnvironment::textScaleChanged, &ViewEnvironment::accessibilityChanged}) {
                connect(m_look.data(), signal, this, &CapturePromptController::followLook);
            }
        }
    } else {
        m_panel->setContent(view);
    }
    // A slide still under way would carry the new card off.
    if (m_animation) {
        m_animation->stop();
    }
    // Forgets a drag begun on the previous card, so the next movement records a fresh start.
    m_dragStart.reset();
    // Measured after the view is in the panel and the look is applied, since fonts and text scale
    // can change the height.
    const QSize size = fittingSize(*view);
    m_panel->resize(size);
    m_anchor = CapturePromptGeometry::origin(m_desktop.screens(), m_desktop.pointer(), size,
                                             m_desktop.direction());
    m_panel->move(m_anchor);
    m_panel->show();
    m_panel->raise();
}

void CapturePromptController::hide()
{
    if (m_panel) {
        m_panel->hide();
    }
}

void CapturePromptController::dragChanged()
{
    if (!m_panel) {
        return;
    }
    const QPoint pointer = m_desktop.pointer();
    // The first movement records where pointer and panel were. Later ones are worked out from that
    // fixed start rather than added up, so skipped events cause no drift.
    if (!m_dragStart) {
        m_dragStart = DragStart{pointer, m_panel->pos()};
    }
    m_panel->move(
        CapturePromptGeometry::dragged(m_dragStart->origin, m_dragStart->pointer, pointer));
}

void CapturePromptController::dragEnded(std::function<void()> onDismiss)
{
    if (!m_panel || !m_dragStart) {
        return;
    }
    const DragStart start = *m_dragStart;
    // Cleared before the slide begins, so a new drag can start while the card is still moving.
    m_dragStart.reset();
    const auto direction = m_desktop.direction();
    const double outward =
        CapturePromptGeometry::outwardDistance(start.origin.x(), m_panel->pos().x(), direction);
    if (!CapturePromptGeometry::dismisses(outward)) {
        // Goes back to the anchor, not to the drag's start; the two differ if the card was caught
        // in the middle of a slide.
        m_slide(*m_panel, m_anchor, SlideKind::back, [] {});
        return;
    }
    const auto screen =
        CapturePromptGeometry::screenOf(m_desktop.screens(), m_panel->frameGeometry());
    const QPoint target(CapturePromptGeometry::slideOutX(screen, m_panel->width(), direction),
                        m_panel->pos().y());
    m_pendingDismissal = std::move(onDismiss);
    // The slide may finish after the controller is gone; the guarded pointer then turns the
    // completion into nothing.
    QPointer<CapturePromptController> self(this);
    m_slide(*m_panel, target, SlideKind::out, [self] {
        if (!self) {
            return;
        }
        // Taken out and cleared before the call, so it runs once at most, and the callback may
        // show another card or delete the controller, as no member is touched afterwards.
        auto dismissal = std::move(self->m_pendingDismissal);
        self->m_pendingDismissal = nullptr;
        if (dismissal) {
            dismissal();
        }
    });
}

} // namespace morvane
