#pragma once

// The Qt side of a Morvane palette: colours, and the QPalette that the Fusion style draws
// standard controls with.

#include <QColor>
#include <QPalette>

#include "core/settings/MorvanePalette.hpp"

namespace morvane {

QColor toQColor(const SrgbColor &color);

// Window and base from the canvas and surfaces, text from the text roles, highlight from
// the accent; disabled text takes the tertiary role.
QPalette makeQPalette(const MorvanePalette &palette);

} // namespace morvane
