#pragma once

// One line of the face menu: its title set in the entry's own face on one line, a checkmark
// at the right end when selected, on a rounded ground tinted with the accent when selected.
// The whole line takes clicks.

#include <QFont>

#include "app/settings/FaceMenu.hpp"
#include "ui/shared/HoverButton.hpp"

namespace morvane {

class EnvironmentFollower;

class FaceMenuEntry : public HoverButton {
    Q_OBJECT

public:
    explicit FaceMenuEntry(FaceMenuItem item, QWidget *parent = nullptr);

    const FaceMenuItem &item() const { return m_item; }
    void setItem(FaceMenuItem item);
    // The font the title is drawn in.
    QFont titleFont() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override { return rect().contains(pos); }

private:
    FaceMenuItem m_item;
    QFont m_font;
    EnvironmentFollower *m_environment;
};

} // namespace morvane
