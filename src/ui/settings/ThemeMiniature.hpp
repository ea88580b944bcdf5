#pragma once

// A theme's small picture of the main window, in the theme's own colours: the dark variant
// when dark is preferred and the theme has one, else its other palette.

#include <QWidget>

#include "core/settings/MorvaneTheme.hpp"

class QPainter;

namespace morvane {

class ThemeMiniature : public QWidget {
    Q_OBJECT

public:
    ThemeMiniature(MorvaneTheme theme, bool prefersDark, QWidget *parent = nullptr);

    const MorvaneTheme &theme() const { return m_theme; }
    bool prefersDark() const { return m_prefersDark; }
    void setTheme(const MorvaneTheme &theme, bool prefersDark);

    // The picture filling `target`.
    static void paint(QPainter &painter, const QRectF &target, const MorvaneTheme &theme,
                      bool prefersDark);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    MorvaneTheme m_theme;
    bool m_prefersDark;
};

} // namespace morvane
