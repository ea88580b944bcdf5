#pragma once

#include <cstdint>

#include "core/keys/Key.hpp"

class QKeyEvent;

namespace morvane {

// The key of a Qt key event by its place on the keyboard: the X11 key code where the
// platform gives one (so a layout that prints other characters there changes nothing),
// else the key Qt names.
Key keyOf(const QKeyEvent &event);
// Ctrl is the command key in the window, Alt the option key and Meta the control key.
KeyModifiers modifiersOf(const QKeyEvent &event);

// The key at an X11 key code (the evdev code plus 8); `other` for the rest.
Key keyAtX11Code(std::uint32_t code);

} // namespace morvane
