#pragma once

// Lets a row react to a click of the middle mouse button: a release inside the row after a
// middle press runs the action. Every other event (left and right buttons, the fourth and
// fifth buttons, wheel, hover, keys) reaches the row exactly as without the catcher.

#include <functional>

#include <QObject>

class QWidget;

namespace morvane {

class MiddleClickCatcher final : public QObject {
    Q_OBJECT

public:
    MiddleClickCatcher(QWidget *row, std::function<void()> action);

    // Replaces the action (a row redrawn with a new callback).
    void setAction(std::function<void()> action);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_row;
    std::function<void()> m_action;
    bool m_pressed = false;
};

// Lays a catcher over `row` (owned by it), or gives the one already there the new action.
MiddleClickCatcher *onMiddleClick(QWidget *row, std::function<void()> action);

} // namespace morvane
