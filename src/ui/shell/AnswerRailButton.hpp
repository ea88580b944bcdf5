#pragma once

// The utility rail's button for Claude's answers: a click keeps the last answer, the
// button is highlighted while new answers are offered as they arrive, a dot on its corner
// tells of an answer not yet seen, and resting the pointer on it opens the popover.
// The rail hosts it as any widget: `rail->addWidget(new ClaudeCaptureRailButton(env))`.

#include <optional>

#include <QPoint>
#include <QPointer>
#include <QWidget>

#include "app/shell/ClaudeCaptureRailPresenter.hpp"
#include "ui/shell/AnswerRailPopover.hpp"

namespace morvane {

class AnimatedValue;
class AppEnvironment;
class RailButton;

class ClaudeCaptureRailButton : public QWidget {
    Q_OBJECT

public:
    explicit ClaudeCaptureRailButton(AppEnvironment &environment, QWidget *parent = nullptr,
                                     ClaudeCaptureRailPresenter::Schedule schedule = {});

    ClaudeCaptureRailPresenter &presenter() { return m_presenter; }
    RailButton *button() const { return m_button; }
    // Absent while the popover is closed.
    ClaudeAnswerPopover *popover() const { return m_popover; }
    // How much of the unseen dot shows (0 gone, 1 whole), moving with its spring.
    double dotPresence() const;

    QSize sizeHint() const override { return {28, 28}; }

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    class Dot;
    void refresh();
    void followDetail();

    ClaudeCaptureRailPresenter m_presenter;
    RailButton *m_button;
    Dot *m_dot;
    AnimatedValue *m_dotPresence;
    QPointer<ClaudeAnswerPopover> m_popover;
    // Where the pointer rested on the button when the popover closed, until it leaves the
    // button. The popover held the pointer while open; the leave and enter the button is
    // sent once it lets go, with the pointer where it was, are not the pointer arriving.
    std::optional<QPoint> m_quietAt;
};

} // namespace morvane
