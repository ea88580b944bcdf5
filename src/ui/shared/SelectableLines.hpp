#pragma once

// Lines of plain text the user can select, each in a colour of its own, wrapping at the
// widget's width (inside a long word too, so a long path never widens its column) and as
// tall as its text. It draws no background: the box around it does. The colours are read
// from the view environment each time it changes.

#include <functional>
#include <vector>

#include <QColor>
#include <QFont>
#include <QTextEdit>

#include "core/settings/MorvanePalette.hpp"

namespace morvane {

class EnvironmentFollower;

class SelectableLines : public QTextEdit {
    Q_OBJECT

public:
    struct Line {
        QString text;
        std::function<QColor(const MorvanePalette &)> color;
    };

    // `font` is asked again whenever the environment changes; `spacing` is the room, in
    // pixels, between two lines.
    SelectableLines(std::vector<Line> lines, std::function<QFont()> font, int spacing = 0,
                    QWidget *parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    void rebuild();

    std::vector<Line> m_lines;
    std::function<QFont()> m_font;
    int m_spacing;
    EnvironmentFollower *m_environment;
};

} // namespace morvane
