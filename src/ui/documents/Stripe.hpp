#pragma once

// A plain band of one colour: rules, dividers and the bars beside quotes and sections,
// filled as a rectangle or a capsule inside the widget, less its padding.

#include <QColor>
#include <QMargins>
#include <QWidget>

namespace morvane {

class Stripe : public QWidget {
    Q_OBJECT

public:
    enum class Shape {
        rectangle,
        capsule,
    };

    Stripe(QColor colour, Shape shape, QWidget *parent = nullptr, QMargins padding = {});

    // A divider across its parent: 1 high, padded by `margin` above and below.
    static Stripe *horizontal(QColor colour, QWidget *parent, int margin = 0);
    // A bar beside a quote or a section: 2 wide, as tall as its row.
    static Stripe *bar(QColor colour, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_colour;
    Shape m_shape;
    QMargins m_padding;
};

} // namespace morvane
