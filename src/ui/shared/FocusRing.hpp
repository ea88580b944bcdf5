#pragma once

// The ring an area of the window draws around itself while it holds the focus (the reader
// and the library list): the content clipped to a rounded rectangle `inset` inside the
// area's edges, and over it a 2-wide accent ring 1 inside the edges that fades in and out
// over 0.12 s and lets every click through.

#include <QWidget>

namespace morvane {

class AnimatedValue;
class EnvironmentFollower;

class FocusRing : public QWidget {
    Q_OBJECT

public:
    FocusRing(QWidget *content, double inset, double radius, QWidget *parent = nullptr);

    QWidget *content() const { return m_content; }
    bool isFocused() const { return m_isFocused; }
    void setFocused(bool focused);
    // The ring's opacity now and where it is going.
    double ringOpacity() const;
    double ringOpacityTarget() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    class Ring;
    QWidget *m_content;
    double m_inset;
    double m_radius;
    bool m_isFocused = false;
    bool m_forwarding = false;
    EnvironmentFollower *m_environment;
    AnimatedValue *m_opacity;
    Ring *m_ring;
};

} // namespace morvane
