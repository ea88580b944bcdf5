#include "platform/x11/X11Display.hpp"

#include <array>
#include <cstring>
#include <vector>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace morvane {
namespace {

// Xlib's default handler ends the process on any protocol error, and a window that
// closes between two requests gives BadWindow: errors are expected here. The handler
// only counts them; calls that care compare the count around a synchronous request
// (and check the request's own status, in case another part of the process installed a
// handler of its own later).
thread_local unsigned long errorCount = 0;

int countError(Display *, XErrorEvent *)
{
    ++errorCount;
    return 0;
}

// The raw bytes of a window property, or absent.
struct Property {
    Atom type = None;
    int format = 0;
    std::vector<unsigned char> bytes;
    unsigned long items = 0;
};

std::optional<Property> readProperty(Display *display, Window window, Atom name)
{
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    const auto before = errorCount;
    const int status = XGetWindowProperty(display, window, name, 0, 4096, False, AnyPropertyType,
                                          &type, &format, &items, &after, &data);
    std::unique_ptr<unsigned char, int (*)(void *)> owned(data, XFree);
    if (status != Success || errorCount != before || type == None) {
        return std::nullopt;
    }
    Property property{type, format, {}, items};
    const std::size_t unit = format == 8 ? 1 : format == 16 ? sizeof(short) : sizeof(long);
    if (data) {
        property.bytes.assign(data, data + items * unit);
    }
    return property;
}

std::optional<std::string> stringProperty(Display *display, Window window, Atom name)
{
    auto property = readProperty(display, window, name);
    if (!property || property->format != 8) {
        return std::nullopt;
    }
    return std::string(property->bytes.begin(), property->bytes.end());
}

std::optional<unsigned long> cardinalProperty(Display *display, Window window, Atom name)
{
    auto property = readProperty(display, window, name);
    if (!property || property->format != 32 || property->items < 1) {
        return std::nullopt;
    }
    unsigned long value = 0;
    std::memcpy(&value, property->bytes.data(), sizeof value);
    return value;
}

} // namespace

std::unique_ptr<X11Display> X11Display::open()
{
    XSetErrorHandler(countError);
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        return nullptr;
    }
    return std::unique_ptr<X11Display>(new X11Display(display));
}

X11Display::X11Display(_XDisplay *display) : m_display(display) {}

X11Display::~X11Display()
{
    XCloseDisplay(m_display);
}

int X11Display::descriptor() const
{
    return ConnectionNumber(m_display);
}

unsigned long X11Display::atom(const char *name)
{
    return XInternAtom(m_display, name, False);
}

bool X11Display::compositorRuns()
{
    const std::string selection = "_NET_WM_CM_S" + std::to_string(DefaultScreen(m_display));
    return XGetSelectionOwner(m_display, atom(selection.c_str())) != None;
}

std::optional<X11Window> X11Display::activeWindow()
{
    const auto window =
        cardinalProperty(m_display, DefaultRootWindow(m_display), atom("_NET_ACTIVE_WINDOW"));
    if (!window || *window == None) {
        return std::nullopt;
    }
    return static_cast<X11Window>(*window);
}

std::optional<X11Display::WindowIdentity> X11Display::identity(X11Window window)
{
    if (!exists(window)) {
        return std::nullopt;
    }
    WindowIdentity identity;
    if (auto wmClass = stringProperty(m_display, window, XA_WM_CLASS)) {
        // Two strings, each ended by a NUL: the instance, then the class.
        const auto split = wmClass->find('\0');
        identity.wmClassInstance = wmClass->substr(0, split);
        if (split != std::string::npos) {
            auto rest = wmClass->substr(split + 1);
            rest = rest.substr(0, rest.find('\0'));
            identity.wmClassClass = rest;
        }
        if (identity.wmClassInstance->empty()) {
            identity.wmClassInstance.reset();
        }
        if (identity.wmClassClass && identity.wmClassClass->empty()) {
            identity.wmClassClass.reset();
        }
    }
    if (auto id = stringProperty(m_display, window, atom("_GTK_APPLICATION_ID"));
        id && !id->empty()) {
        identity.gtkApplicationId = std::move(*id);
    }
    if (auto pid = cardinalProperty(m_display, window, atom("_NET_WM_PID"))) {
        identity.pid = static_cast<std::int64_t>(*pid);
    }
    return identity;
}

bool X11Display::exists(X11Window window)
{
    XWindowAttributes attributes;
    const auto before = errorCount;
    const Status status = XGetWindowAttributes(m_display, window, &attributes);
    return status != 0 && errorCount == before;
}

bool X11Display::requestActivation(X11Window window)
{
    if (!exists(window)) {
        return false;
    }
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = atom("_NET_ACTIVE_WINDOW");
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2; // from a pager: the user asked for it
    event.xclient.data.l[1] = CurrentTime;
    event.xclient.data.l[2] = static_cast<long>(activeWindow().value_or(None));
    const auto before = errorCount;
    XSendEvent(m_display, DefaultRootWindow(m_display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XSync(m_display, False);
    return errorCount == before;
}

void X11Display::watchActiveWindow()
{
    XSelectInput(m_display, DefaultRootWindow(m_display), PropertyChangeMask);
    XFlush(m_display);
}

bool X11Display::takeActiveWindowChange()
{
    const Atom active = atom("_NET_ACTIVE_WINDOW");
    bool changed = false;
    while (XPending(m_display) > 0) {
        XEvent event;
        XNextEvent(m_display, &event);
        if (event.type == PropertyNotify && event.xproperty.atom == active) {
            changed = true;
        }
    }
    return changed;
}

bool X11Display::hasQueuedEvents()
{
    return XQLength(m_display) > 0;
}

unsigned X11Display::keycode(std::string_view keysymName)
{
    const std::string name(keysymName);
    const KeySym symbol = XStringToKeysym(name.c_str());
    if (symbol == NoSymbol) {
        return 0;
    }
    return XKeysymToKeycode(m_display, symbol);
}

namespace {

// A grab must hold whatever the lock keys are, since the server compares every modifier.
constexpr std::array<unsigned, 4> lockVariants{0, LockMask, Mod2Mask, LockMask | Mod2Mask};

} // namespace

bool X11Display::grabKey(unsigned keycode, unsigned modifiers)
{
    if (keycode == 0) {
        return false;
    }
    const Window root = DefaultRootWindow(m_display);
    XSync(m_display, False);
    const auto before = errorCount;
    for (const unsigned variant : lockVariants) {
        XGrabKey(m_display, static_cast<int>(keycode), modifiers | variant, root, False,
                 GrabModeAsync, GrabModeAsync);
    }
    // Another client's grab shows up only as an error (BadAccess) once the server has
    // handled the request.
    XSync(m_display, False);
    if (errorCount != before) {
        ungrabKey(keycode, modifiers);
        return false;
    }
    return true;
}

void X11Display::ungrabKey(unsigned keycode, unsigned modifiers)
{
    const Window root = DefaultRootWindow(m_display);
    for (const unsigned variant : lockVariants) {
        XUngrabKey(m_display, static_cast<int>(keycode), modifiers | variant, root);
    }
    XSync(m_display, False);
}

std::vector<X11Display::KeyPressEvent> X11Display::takeKeyPresses()
{
    std::vector<KeyPressEvent> presses;
    while (XPending(m_display) > 0) {
        XEvent event;
        XNextEvent(m_display, &event);
        if (event.type == KeyPress) {
            presses.push_back({event.xkey.keycode, event.xkey.state & ~(LockMask | Mod2Mask)});
        }
    }
    return presses;
}

void X11Display::sync()
{
    XSync(m_display, False);
}

} // namespace morvane
