#pragma once

// Shows the copy on offer in a card, or nothing when none is: follows the pending-capture
// controller, sends Keep and Dismiss to it, and turns a press on the card that moves 2
// points or more into drag calls for the panel. The buttons keep working: a press on one
// that moves less is its click, and one that becomes a drag clicks nothing.

#include <functional>
#include <optional>

#include <QEvent>
#include <QPoint>
#include <QWidget>

namespace morvane {

class CapturePromptView;
class PendingCaptureController;

class CapturePromptHost : public QWidget {
    Q_OBJECT

public:
    static constexpr double minimumDragDistance = 2;

    explicit CapturePromptHost(PendingCaptureController &controller, QWidget *parent = nullptr);
    ~CapturePromptHost() override;

    std::function<void()> onDrag;
    std::function<void()> onDragEnded;

    // Absent while nothing is offered.
    CapturePromptView *view() const;
    bool isDragging() const { return m_dragging; }

    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    void refreshRemaining();

    PendingCaptureController &m_controller;
    CapturePromptView *m_view;
    std::optional<QPoint> m_pressedAt;
    bool m_dragging = false;
    quint64 m_lastTimestamp = 0;
    QEvent::Type m_lastType = QEvent::None;
    QPoint m_lastGlobal;
};

} // namespace morvane
