#pragma once

// The style of the standard controls: Fusion, with the check box and radio button marks
// drawn from the theme's roles so that they read in every theme. Fusion outlines them in a
// shade of the window colour, which all but vanishes on a dark canvas; here the outline is
// the tertiary text colour, a checked mark fills with the accent, and keyboard focus adds an
// accent ring outside the mark, so focus never looks like a second checked control.

#include <QProxyStyle>

namespace morvane {

class ControlStyle final : public QProxyStyle {
    Q_OBJECT

public:
    ControlStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    QIcon standardIcon(StandardPixmap which, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;
};

} // namespace morvane
