#pragma once

// The test's own connection to the X display: which windows show, and keys typed as a
// keyboard would type them (XTest). Xlib stays in its own file: its macros clash with
// other headers.

#include <initializer_list>
#include <string_view>

struct _XDisplay;

namespace morvane::test {

class DesktopScreen {
public:
    // Connects to $DISPLAY.
    DesktopScreen();
    ~DesktopScreen();
    DesktopScreen(const DesktopScreen &) = delete;
    DesktopScreen &operator=(const DesktopScreen &) = delete;

    bool isOpen() const { return m_display != nullptr; }

    // Whether a window with this title is on the screen (mapped, and its parents too).
    bool shows(const char *title);

    // Presses the keys in order and releases them in reverse order ("Shift_L", "k").
    void pressChord(std::initializer_list<std::string_view> keysymNames);

private:
    _XDisplay *m_display;
};

} // namespace morvane::test
