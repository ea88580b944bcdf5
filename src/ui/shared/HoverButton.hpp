#pragma once

// A button drawn by the kit that knows whether the pointer is over it; the change is not
// animated, the button just repaints.

#include <QAbstractButton>

namespace morvane {

class HoverButton : public QAbstractButton {
    Q_OBJECT

public:
    using QAbstractButton::QAbstractButton;

    bool isHovering() const { return m_isHovering; }

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    bool m_isHovering = false;
};

} // namespace morvane
