#pragma once

// A transient panel that hangs below the control that opened it, on the raised surface with
// a border. A click anywhere outside, or Escape, closes it; a click on the opening control
// only closes it (the control does not reopen it with the same click). Closing, by any
// means, is told through `closed`.

#include <QPointer>
#include <QWidget>

namespace morvane {

class EnvironmentFollower;

class Popover : public QWidget {
    Q_OBJECT

public:
    // Takes `content`; shown at its size hint.
    Popover(QWidget *content, QWidget *anchor);

    QWidget *content() const { return m_content; }
    // Shows the panel below the anchor, centred on it and kept on the anchor's screen.
    void open();

signals:
    void closed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QWidget *m_content;
    QPointer<QWidget> m_anchor;
    EnvironmentFollower *m_environment;
};

} // namespace morvane
