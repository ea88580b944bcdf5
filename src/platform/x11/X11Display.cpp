#include "platform/x11/X11Display.hpp"

#include <array>
#include <cstring>
#include <vector>

#include <poll.h>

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

// One XGetWindowProperty of up to `length` 32-bit units; the data stays Xlib's until the
// property goes. Absent when there is no such property or the request failed.
struct RawProperty {
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0; // bytes left beyond those read
    std::unique_ptr<unsigned char, int (*)(void *)> data{nullptr, XFree};
};

std::optional<RawProperty> getProperty(Display *display, Window window, Atom name, long length,
                                       bool deleting)
{
    RawProperty property;
    unsigned char *data = nullptr;
    const auto before = errorCount;
    const int status = XGetWindowProperty(display, window, name, 0, length, deleting ? True : False,
                                          AnyPropertyType, &property.type, &property.format,
                                          &property.items, &property.after, &data);
    property.data.reset(data);
    if (status != Success || errorCount != before || property.type == None) {
        return std::nullopt;
    }
    return property;
}

std::optional<Property> readProperty(Display *display, Window window, Atom name)
{
    const auto raw = getProperty(display, window, name, 4096, false);
    if (!raw) {
        return std::nullopt;
    }
    Property property{raw->type, raw->format, {}, raw->items};
    const int format = raw->format;
    const std::size_t unit = format == 8 ? 1 : format == 16 ? sizeof(short) : sizeof(long);
    if (raw->data) {
        property.bytes.assign(raw->data.get(), raw->data.get() + raw->items * unit);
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

// Waits for an event of `type` on `window` that `matches` accepts, until the deadline;
// other events of the connection are left in the queue.
template <typename Matches>
bool waitForEvent(Display *display, Window window, int type,
                  std::chrono::steady_clock::time_point deadline, XEvent &event, Matches matches)
{
    for (;;) {
        while (XCheckTypedWindowEvent(display, window, type, &event)) {
            if (matches(event)) {
                return true;
            }
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return false;
        }
        pollfd descriptor{ConnectionNumber(display), POLLIN, 0};
        if (::poll(&descriptor, 1, static_cast<int>(left.count())) > 0) {
            XEventsQueued(display, QueuedAfterReading);
        }
    }
}

// A property's type and size in bytes, without its data.
struct PropertyShape {
    Atom type = None;
    int format = 0;
    unsigned long bytes = 0;
};

std::optional<PropertyShape> propertyShape(Display *display, Window window, Atom name)
{
    const auto raw = getProperty(display, window, name, 0, false);
    if (!raw) {
        return std::nullopt;
    }
    return PropertyShape{raw->type, raw->format, raw->after};
}

// Appends a property's bytes (of format 8) to `text` and deletes the property, which tells
// an owner sending in pieces that the next may come.
bool takeProperty(Display *display, Window window, Atom name, unsigned long bytes,
                  std::string &text)
{
    // The length is counted in 32-bit units.
    const auto raw = getProperty(display, window, name, static_cast<long>(bytes / 4 + 1), true);
    if (!raw || raw->format != 8 || raw->after != 0) {
        return false;
    }
    if (raw->data) {
        text.append(reinterpret_cast<const char *>(raw->data.get()), raw->items);
    }
    return true;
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
    dropSelectionWindow();
    XCloseDisplay(m_display);
}

void X11Display::dropSelectionWindow()
{
    if (m_selectionWindow != 0) {
        XDestroyWindow(m_display, m_selectionWindow);
        XFlush(m_display);
        m_selectionWindow = 0;
    }
}

X11Display::ClipboardText X11Display::clipboardText(std::size_t maximumBytes,
                                                    std::chrono::milliseconds wait)
{
    using Case = ClipboardText::Case;
    const Atom clipboard = atom("CLIPBOARD");
    const Atom utf8 = atom("UTF8_STRING");
    const Atom incremental = atom("INCR");
    const Atom target = atom("MORVANE_CLIPBOARD");
    if (XGetSelectionOwner(m_display, clipboard) == None) {
        return {};
    }
    if (m_selectionWindow == 0) {
        m_selectionWindow =
            XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 1, 1, 0, 0, 0);
        // An owner sending in pieces writes each one as a new value of the property.
        XSelectInput(m_display, m_selectionWindow, PropertyChangeMask);
    }
    const Window window = m_selectionWindow;
    // The connection serves these reads alone: what is left of an earlier one goes.
    XEvent event;
    while (XPending(m_display) > 0) {
        XNextEvent(m_display, &event);
    }
    XDeleteProperty(m_display, window, target);
    XConvertSelection(m_display, clipboard, utf8, target, window, CurrentTime);
    XFlush(m_display);

    auto deadline = std::chrono::steady_clock::now() + wait;
    if (!waitForEvent(m_display, window, SelectionNotify, deadline, event,
                      [&](const XEvent &e) { return e.xselection.selection == clipboard; })) {
        dropSelectionWindow();
        return {Case::noAnswer, {}};
    }
    if (event.xselection.property == None) {
        return {};
    }
    const auto shape = propertyShape(m_display, window, target);
    if (!shape) {
        return {};
    }
    ClipboardText result{Case::text, {}};
    if (shape->type != incremental) {
        if (shape->format != 8) {
            XDeleteProperty(m_display, window, target);
            return {};
        }
        if (shape->bytes > maximumBytes) {
            XDeleteProperty(m_display, window, target);
            XFlush(m_display);
            return {Case::tooLarge, {}};
        }
        if (!takeProperty(m_display, window, target, shape->bytes, result.bytes)) {
            return {Case::noAnswer, {}};
        }
        return result;
    }

    // Sent in pieces: the first value is at least the whole size.
    const auto announced = cardinalProperty(m_display, window, target);
    if (announced && *announced > maximumBytes) {
        dropSelectionWindow();
        return {Case::tooLarge, {}};
    }
    // Deleting the announcement asks for the first piece; an empty piece ends the text.
    // The announcement's own new value was told before the answer: it is not a piece.
    while (XCheckTypedWindowEvent(m_display, window, PropertyNotify, &event)) {
    }
    XDeleteProperty(m_display, window, target);
    XFlush(m_display);
    for (;;) {
        deadline = std::chrono::steady_clock::now() + wait;
        if (!waitForEvent(m_display, window, PropertyNotify, deadline, event, [&](const XEvent &e) {
                return e.xproperty.atom == target && e.xproperty.state == PropertyNewValue;
            })) {
            dropSelectionWindow();
            return {Case::noAnswer, {}};
        }
        const auto piece = propertyShape(m_display, window, target);
        if (!piece || piece->format != 8) {
            dropSelectionWindow();
            return {Case::noAnswer, {}};
        }
        if (piece->bytes == 0) {
            XDeleteProperty(m_display, window, target);
            XFlush(m_display);
            return result;
        }
        if (result.bytes.size() + piece->bytes > maximumBytes) {
            dropSelectionWindow();
            return {Case::tooLarge, {}};
        }
        if (!takeProperty(m_display, window, target, piece->bytes, result.bytes)) {
            dropSelectionWindow();
            return {Case::noAnswer, {}};
        }
        XFlush(m_display);
    }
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
