#pragma once

// Synthetic key presses through the XTest extension. Every XTest call lives here.

#include <initializer_list>
#include <string_view>

namespace morvane {

class X11Display;

namespace XTestKeyboard {

// Whether the display offers XTest, without which no key can be typed into another
// program.
bool isAvailable(X11Display &display);

// Presses the keys in order and releases them in reverse order ("Control_L", "v"); false,
// with nothing sent, when a key is missing from the keyboard.
bool pressChord(X11Display &display, std::initializer_list<std::string_view> keysymNames);

} // namespace XTestKeyboard
} // namespace morvane
