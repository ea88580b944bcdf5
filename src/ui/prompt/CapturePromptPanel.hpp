#pragma once

// The capture prompt's window: frameless, transparent around its card, above ordinary
// windows, and never given the keyboard focus, so showing it leaves the application in
// front as it was. It is hidden and shown again, never closed.

#include <QWidget>

namespace morvane {

class CapturePromptPanel : public QWidget {
    Q_OBJECT

public:
    explicit CapturePromptPanel(QWidget *content);

    QWidget *content() const { return m_content; }
    // Puts `content` in the window in place of the one it showed, which goes away.
    void setContent(QWidget *content);

private:
    QWidget *m_content;
};

} // namespace morvane
