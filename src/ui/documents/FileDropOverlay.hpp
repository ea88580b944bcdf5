#pragma once

// The veil laid over the main window's content while files are dragged over it: a tinted
// veil, a rounded border whose dashes march while the drop would open something, and a small
// panel with the verdict's symbol, title and detail. It takes no clicks or drops: they reach
// the window beneath.

#include <QWidget>

#include "core/files/FileDropTarget.hpp"

class QVariantAnimation;

namespace morvane {

class EnvironmentFollower;

class FileDropOverlay : public QWidget {
    Q_OBJECT

public:
    explicit FileDropOverlay(QWidget *parent = nullptr);

    // The verdict shown; an inactive verdict keeps the last one drawn while fading out.
    void setState(const FileDropTarget::State &state);
    const FileDropTarget::State &state() const { return m_state; }
    // 0 gone, 1 fully shown: the fade and, with motion allowed, the scale from 0.985.
    void setPresence(double presence);
    double presence() const { return m_presence; }

    double dashPhase() const { return m_dashPhase; }
    bool isMarching() const;
    // The panel's rectangle in the overlay.
    QRectF labelRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void startMarching();
    bool reduceMotion() const;

    FileDropTarget::State m_state = FileDropTarget::State::inactive();
    // The verdict drawn: the last one that was not inactive.
    FileDropTarget::State m_shown = FileDropTarget::State::accepting(1);
    double m_presence = 1;
    double m_dashPhase = 0;
    QVariantAnimation *m_march;
    EnvironmentFollower *m_environment;
};

} // namespace morvane
