#pragma once

// One line of session text that gives way at the start or in the middle when the row is
// too narrow (paths keep their end, labels both ends). Unlike the kit's ElidedLabel it takes
// its font and colour from the sessions look and follows the environment.

#include "ui/sessions/SessionLabel.hpp"

namespace morvane {

class ElidedSessionLabel : public SessionLabel {
    Q_OBJECT
public:
    ElidedSessionLabel(const QString &text, Qt::TextElideMode mode, Style style, double zoom,
                       QWidget *parent = nullptr);

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Qt::TextElideMode m_mode;
};

} // namespace morvane
