#pragma once

// The capture prompt's window: frameless, transparent around its card, above ordinary
// windows, and never given the keyboard focus, so showing it leaves the application in
// front as it was. It is hidden and shown again, never closed. Without a compositor the
// desktop cannot show the transparent corners, so the window is cut to the card's shape.

#include <memory>

#include <QWidget>

namespace morvane {

class X11Display;

class CapturePromptPanel : public QWidget {
    Q_OBJECT

public:
    explicit CapturePromptPanel(QWidget *content);
    ~CapturePromptPanel() override;

    QWidget *content() const { return m_content; }
    // Puts `content` in the window in place of the one it showed, which goes away.
    void setContent(QWidget *content);

    // The corner radius of the card, which the window's shape follows.
    static constexpr int cornerRadius = 10;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // Shapes the window to the rounded card when no compositor blends its corners; clears
    // the shape when one does.
    void updateShape();

    QWidget *m_content;
    std::unique_ptr<X11Display> m_display; // asked whether a compositor runs; X11 only
};

} // namespace morvane
