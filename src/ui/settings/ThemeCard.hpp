#pragma once

// A card of the theme popover: the theme's miniature with its name in a dark capsule at the
// bottom-left (and a moon beside the name of a theme that has no light palette), the
// accent's checkmark at the top-right and an accent border when selected. The whole card is
// one click target.

#include "core/settings/MorvaneTheme.hpp"
#include "ui/shared/HoverButton.hpp"

namespace morvane {

class EnvironmentFollower;

class ThemeCard : public HoverButton {
    Q_OBJECT

public:
    ThemeCard(MorvaneTheme theme, bool prefersDark, bool selected, QWidget *parent = nullptr);

    const MorvaneTheme &theme() const { return m_theme; }
    bool isSelected() const { return m_selected; }
    bool prefersDark() const { return m_prefersDark; }
    bool showsMoon() const;
    // Where the caption capsule and the checkmark lie (the checkmark is empty when not
    // selected).
    QRectF captionRect() const;
    QRectF checkmarkRect() const;
    // The name as the caption shows it, cut to one line.
    QString captionText() const;

    void setSelected(bool selected);
    void setPrefersDark(bool prefersDark);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override { return rect().contains(pos); }

private:
    QFont captionFont() const;

    MorvaneTheme m_theme;
    bool m_prefersDark;
    bool m_selected;
    EnvironmentFollower *m_environment;
};

} // namespace morvane
