#pragma once

#include <cstdint>

namespace morvane {

// A key by its place on the keyboard, whatever the layout prints on it: the keys the
// program binds, and `other` for the rest. The platform layer maps its key events here.
enum class Key : std::uint8_t {
    other,
    a,
    b,
    c,
    d,
    f,
    j,
    k,
    r,
    v,
    digit0,
    digit1,
    digit2,
    digit3,
    equals,
    minus,
    leftBracket,
    rightBracket,
    returnKey,
    backspace,
    escape,
    tab,
    keypadPlus,
    keypadMinus,
    keypad0,
    downArrow,
    upArrow,
};

// The modifier keys, named for the roles they play here: `command` is the key of the
// program's shortcuts (Ctrl in the window, Super for global hot keys), `option` is Alt and
// `control` the remaining one (Meta).
struct KeyModifiers {
    bool command = false;
    bool shift = false;
    bool option = false;
    bool control = false;

    bool operator==(const KeyModifiers &) const = default;
};

} // namespace morvane
