#pragma once

// A plain-text label of the settings window in the interface face (or its monospaced
// companion) at a fixed size, weight and palette colour, restyled as the environment changes.

#include <QLabel>

#include "app/sessions/SessionComponents.hpp"
#include "core/settings/FontSelection.hpp"

namespace morvane {

class EnvironmentFollower;

class PlainLabel : public QLabel {
    Q_OBJECT

public:
    struct Style {
        double points;
        FontWeight weight;
        PaletteRole role;
        bool mono = false;
    };

    PlainLabel(const QString &text, Style style, QWidget *parent = nullptr);

private:
    void restyle();

    Style m_style;
    EnvironmentFollower *m_environment;
};

} // namespace morvane
