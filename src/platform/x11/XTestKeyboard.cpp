/*
 * Turns key symbol names into one synthetic key chord: every name is looked up before the first
 * event is queued, so a missing key leaves no other key held down.
 */
#include "platform/x11/XTestKeyboard.hpp"

#include <vector>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include "platform/x11/X11Display.hpp"

namespace morvane::XTestKeyboard {

bool isAvailable(X11Display &display)
{
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    return XTestQueryExtension(display.handle(), &eventBase, &errorBase, &major, &minor) != 0;
}

bool pressChord(X11Display &display, std::initializer_list<std::string_view> keysymNames)
{
    std::vector<unsigned> codes;
    for (const auto name : keysymNames) {
        const unsigned code = display.keycode(name);
        if (code == 0) {
            return false;
        }
        codes.push_back(code);
    }
    for (const unsigned code : codes) {
        XTestFakeKeyEvent(display.handle(), code, True, CurrentTime);
    }
    for (auto code = codes.rbegin(); code != codes.rend(); ++code) {
        XTestFakeKeyEvent(display.handle(), *code, False, CurrentTime);
    }
    // Xlib only buffers the events above; without this round trip they could still be waiting in
    // the client when the function returns.
    display.sync();
    return true;
}

} // namespace morvane::XTestKeyboard
