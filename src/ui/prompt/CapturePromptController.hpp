#pragma once

// Shows the capture prompt's card in its window: made on the first show and kept, sized to
// the card, placed in the top corner of the screen under the pointer, brought to the front
// without taking the focus. A drag moves the card sideways with the pointer; let go a third
// of its width towards the screen's edge, it slides out and the dismissal runs once it has
// gone, otherwise it springs back to where the last show put it.

#include <functional>
#include <memory>
#include <optional>

#include <QObject>
#include <QPoint>
#include <QPointer>

#include "app/prompt/CapturePromptGeometry.hpp"

class QVariantAnimation;
class QWidget;

namespace morvane {

class CapturePromptPanel;
class ViewEnvironment;

class CapturePromptController final : public QObject {
    Q_OBJECT

public:
    // What the controller reads of the desktop.
    struct Desktop {
        std::function<QPoint()> pointer;
        std::function<PromptScreenLayout()> screens;
        std::function<Qt::LayoutDirection()> direction;
    };
    static Desktop systemDesktop();

    enum class SlideKind { out, back };
    static constexpr int slideOutMilliseconds = 180;   // ease-in
    static constexpr int springBackMilliseconds = 160; // ease-out

    // Moves the window to `target`, then runs `done` (animated when not replaced).
    using Slide = std::function<void(QWidget &window, QPoint target, SlideKind kind,
                                     std::function<void()> done)>;

    // `look`, when given, is the environment whose palette and type the card follows.
    explicit CapturePromptController(const ViewEnvironment *look = nullptr,
                                     Desktop desktop = systemDesktop(), Slide slide = {},
                                     QObject *parent = nullptr);
    ~CapturePromptController() override;

    // Shows `view` (taking it) in place of the card shown before.
    void show(QWidget *view);
    void hide();
    void dragChanged();
    void dragEnded(std::function<void()> onDismiss);

    CapturePromptPanel *panel() const { return m_panel.get(); }
    QPoint anchor() const { return m_anchor; }
    bool isDragging() const { return m_dragStart.has_value(); }

private:
    struct DragStart {
        QPoint pointer;
        QPoint origin;
    };
    void followLook();
    void defaultSlide(QWidget &window, QPoint target, SlideKind kind, std::function<void()> done);

    QPointer<const ViewEnvironment> m_look;
    Desktop m_desktop;
    Slide m_slide;
    std::unique_ptr<CapturePromptPanel> m_panel;
    ViewEnvironment *m_panelEnvironment = nullptr;
    QPoint m_anchor;
    std::optional<DragStart> m_dragStart;
    std::function<void()> m_pendingDismissal;
    QPointer<QVariantAnimation> m_animation;
};

} // namespace morvane
