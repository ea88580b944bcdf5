#pragma once

// The program's own Xlib connection: the active window, window identities, activation
// requests and key codes. Every Xlib call of the program lives in this file pair.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct _XDisplay;

namespace morvane {

using X11Window = std::uint64_t;

class X11Display {
public:
    // A connection to $DISPLAY; absent when there is no X11 display.
    static std::unique_ptr<X11Display> open();
    ~X11Display();
    X11Display(const X11Display &) = delete;
    X11Display &operator=(const X11Display &) = delete;

    // The connection's descriptor, readable when events arrive.
    int descriptor() const;

    // What a top-level window says about the program that owns it.
    struct WindowIdentity {
        std::optional<std::string> wmClassInstance;
        std::optional<std::string> wmClassClass;
        std::optional<std::string> gtkApplicationId;
        std::optional<std::int64_t> pid;
        bool operator==(const WindowIdentity &) const = default;
    };

    // The window manager's _NET_ACTIVE_WINDOW; absent when none is active or no
    // window manager publishes it.
    std::optional<X11Window> activeWindow();
    // Absent when the window no longer exists.
    std::optional<WindowIdentity> identity(X11Window window);
    bool exists(X11Window window);
    // Asks the window manager to activate (raise, map and focus) the window, as a pager
    // would; false when the window is gone.
    bool requestActivation(X11Window window);

    // Be told when the active window changes: select property changes on the root window.
    void watchActiveWindow();
    // Reads every event that has arrived; true when _NET_ACTIVE_WINDOW changed among them.
    bool takeActiveWindowChange();
    // Events read during a round trip wait in Xlib's queue, not on the descriptor.
    bool hasQueuedEvents();

    // The key code of a key symbol name ("Control_L", "v"); 0 when the keyboard lacks it.
    unsigned keycode(std::string_view keysymName);
    // Sends buffered requests and waits until the server has handled them.
    void sync();

    // Whether a compositing manager runs on the default screen (it owns the screen's
    // _NET_WM_CM_Sn selection). Without one, transparent window pixels are not blended.
    bool compositorRuns();

    // Key modifier masks of the X11 core protocol, as grabs and key events carry them.
    struct ModifierMask {
        static constexpr unsigned shift = 1U << 0;
        static constexpr unsigned lock = 1U << 1;
        static constexpr unsigned control = 1U << 2;
        static constexpr unsigned alt = 1U << 3;     // Mod1
        static constexpr unsigned numLock = 1U << 4; // Mod2
        static constexpr unsigned super = 1U << 6;   // Mod4
    };

    // Takes the key with exactly these modifiers on the root window for this connection,
    // also with Caps Lock and Num Lock on; false, holding nothing, when another client
    // holds any of those combinations already.
    bool grabKey(unsigned keycode, unsigned modifiers);
    void ungrabKey(unsigned keycode, unsigned modifiers);

    struct KeyPressEvent {
        unsigned keycode = 0;
        unsigned modifiers = 0; // without Caps Lock and Num Lock
        bool operator==(const KeyPressEvent &) const = default;
    };
    // Reads every event that has arrived and returns the key presses among them.
    std::vector<KeyPressEvent> takeKeyPresses();

    // The clipboard's text as its owner hands it over (UTF8_STRING), read through a window
    // of this connection's own. A text of more than `maximumBytes` is refused by the size
    // the owner announces, before the rest of it is sent; `wait` bounds each wait for the
    // owner.
    struct ClipboardText {
        enum class Case {
            text,       // `bytes` holds it
            tooLarge,   // more than `maximumBytes`
            notOffered, // no owner, or one that gives no UTF8_STRING
            noAnswer,   // the owner did not answer in time
        };
        Case kind = Case::notOffered;
        std::string bytes;
        bool operator==(const ClipboardText &) const = default;
    };
    ClipboardText clipboardText(std::size_t maximumBytes, std::chrono::milliseconds wait);

    // For the other X11 wrappers only.
    _XDisplay *handle() const { return m_display; }

private:
    explicit X11Display(_XDisplay *display);
    unsigned long atom(const char *name);
    // Ends a transfer that is not wanted: the owner's further writes go to a window that
    // no longer exists, and the next read makes a new one.
    void dropSelectionWindow();

    _XDisplay *m_display;
    unsigned long m_selectionWindow = 0;
};

} // namespace morvane
