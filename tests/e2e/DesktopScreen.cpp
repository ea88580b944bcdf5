/*
 * Searches the X window tree for a viewable window by title and types key chords through XTest,
 * both over one connection that the object opens and closes. Callers check isOpen first, since
 * neither operation tests the connection.
 */
#include "e2e/DesktopScreen.hpp"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <cstring>
#include <string>
#include <vector>

namespace morvane::test {
namespace {

// Xlib's default handler would end the test process; with this one the failed call just returns.
int ignoreErrors(Display *, XErrorEvent *)
{
    return 0; // the windows of a killed program go away during a walk
}

// Tests the window itself, then its children, depth first. A title match that is not viewable does
// not end the search.
bool showsTitled(Display *display, Window window, const char *title)
{
    char *name = nullptr;
    if (XFetchName(display, window, &name) != 0 && name != nullptr) {
        const bool matches = std::strcmp(name, title) == 0;
        XFree(name);
        XWindowAttributes attributes;
        if (matches && XGetWindowAttributes(display, window, &attributes) != 0 &&
            attributes.map_state == IsViewable) {
            return true;
        }
    }
    Window root = 0;
    Window parent = 0;
    Window *children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count) == 0) {
        return false;
    }
    bool found = false;
    for (unsigned i = 0; i < count && !found; ++i) {
        found = showsTitled(display, children[i], title);
    }
    if (children != nullptr) {
        XFree(children);
    }
    return found;
}

} // namespace

DesktopScreen::DesktopScreen() : m_display(XOpenDisplay(nullptr))
{
    // The handler is set for the whole process, not for this display alone, and outlives the
    // object.
    XSetErrorHandler(ignoreErrors);
}

DesktopScreen::~DesktopScreen()
{
    if (m_display != nullptr) {
        XCloseDisplay(m_display);
    }
}

bool DesktopScreen::shows(const char *title)
{
    return showsTitled(m_display, DefaultRootWindow(m_display), title);
}

void DesktopScreen::pressChord(std::initializer_list<std::string_view> keysymNames)
{
    std::vector<KeyCode> keys;
    for (const auto name : keysymNames) {
        keys.push_back(XKeysymToKeycode(m_display, XStringToKeysym(std::string(name).c_str())));
    }
    for (const KeyCode key : keys) {
        XTestFakeKeyEvent(m_display, key, True, CurrentTime);
    }
    // Reverse order keeps the modifiers down until the last key is up.
    for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
        XTestFakeKeyEvent(m_display, *it, False, CurrentTime);
    }
    // Waits until the server has processed the key requests, not until a program has reacted.
    XSync(m_display, False);
}

} // namespace morvane::test
