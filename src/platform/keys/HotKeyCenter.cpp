/*
 * Keeps a table of numbered hot key registrations and turns X11 key presses into queued runs of
 * their actions. Registering goes down from the centre to a grabber, which resolves the key to a
 * keycode, takes it on the display and remembers the pair. A press comes back through the
 * display's socket, is matched against the remembered pairs and reaches the centre by way of
 * `onPress`. The centre opens the X11 grabber when the first registration asks for it, unless one
 * was handed in. A combination is released only after its last registration is gone.
 */
#include "platform/keys/HotKeyCenter.hpp"

#include <vector>

#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include "platform/x11/X11Display.hpp"

namespace morvane {

// The flag is taken from `m_grabber`, since the parameter has been moved from by then. This relies
// on `m_grabber` being declared before the flag in the class.
HotKeyCenter::HotKeyCenter(std::unique_ptr<HotKeyGrabber> grabber, QObject *parent)
    : QObject(parent), m_grabber(std::move(grabber)), m_opensDesktopGrabber(!m_grabber)
{
    follow();
}

void HotKeyCenter::follow()
{
    if (m_grabber) {
        // The callback is stored in the grabber, so it holds a guarded pointer, which turns null
        // when the centre is destroyed; a press after that does nothing.
        QPointer<HotKeyCenter> self(this);
        m_grabber->onPress = [self](const HotKey &hotKey) {
            if (self) {
                self->pressed(hotKey);
            }
        };
    }
}

HotKeyGrabber *HotKeyCenter::grabber()
{
    // The flag is cleared before the attempt, so the display is tried once. If that fails,
    // `m_grabber` stays null and each later registration is refused without another try.
    if (m_opensDesktopGrabber) {
        m_opensDesktopGrabber = false;
        m_grabber = X11HotKeyGrabber::open();
        follow();
    }
    return m_grabber.get();
}

HotKeyCenter::~HotKeyCenter()
{
    // Members outlive the destructor's body, so the grabber is still there to release what is
    // registered.
    unregisterAll();
}

std::optional<HotKeyCenter::Identifier> HotKeyCenter::registerHotKey(const HotKey &hotKey,
                                                                     Action action)
{
    // The number is spent before the grab is tried: if the first registration is refused, 1 is
    // gone and the next one gets 2.
    const Identifier identifier = m_nextIdentifier++;
    HotKeyGrabber *desktop = grabber();
    if (desktop == nullptr || !desktop->grab(hotKey)) {
        return std::nullopt;
    }
    m_registrations[identifier] = {hotKey, std::move(action)};
    return identifier;
}

void HotKeyCenter::unregister(std::optional<Identifier> identifier)
{
    if (!identifier) {
        return;
    }
    const auto it = m_registrations.find(*identifier);
    if (it == m_registrations.end()) {
        return;
    }
    // Copied because erasing the entry destroys the original. The entry goes first so that the
    // loop below sees only the other registrations.
    const HotKey hotKey = it->second.hotKey;
    m_registrations.erase(it);
    // Two registrations may share a combination; the grab stays while one is left.
    for (const auto &[other, registration] : m_registrations) {
        if (registration.hotKey == hotKey) {
            return;
        }
    }
    // `m_grabber` cannot be null here, as an entry enters the table only after a successful grab.
    m_grabber->release(hotKey);
}

void HotKeyCenter::unregisterAll()
{
    // The numbers are collected first, because `unregister` erases from the map that would
    // otherwise be walked.
    std::vector<Identifier> identifiers;
    for (const auto &[identifier, registration] : m_registrations) {
        identifiers.push_back(identifier);
    }
    for (const auto identifier : identifiers) {
        unregister(identifier);
    }
}

void HotKeyCenter::pressed(const HotKey &hotKey)
{
    // The map is ordered by number, so of several registrations with one combination the lowest
    // number answers. With 3 and 5 sharing it, 3 runs; once 3 is unregistered, 5 does.
    for (const auto &[identifier, registration] : m_registrations) {
        if (registration.hotKey == hotKey) {
            // The action looked up now runs once even when it is unregistered before the
            // event loop gets to it.
            QTimer::singleShot(0, this, registration.action);
            return;
        }
    }
}

namespace {

unsigned x11Modifiers(const KeyModifiers &modifiers)
{
    using Mask = X11Display::ModifierMask;
    unsigned mask = 0;
    mask |= modifiers.command ? Mask::super : 0;
    mask |= modifiers.shift ? Mask::shift : 0;
    mask |= modifiers.option ? Mask::alt : 0;
    mask |= modifiers.control ? Mask::control : 0;
    return mask;
}

} // namespace

struct X11HotKeyGrabber::Private {
    std::unique_ptr<X11Display> display;
    QSocketNotifier *notifier = nullptr;
    // The keycode and modifiers are kept as they were resolved at the grab, so the release names
    // the same pair even if the keyboard mapping has changed since.
    struct Grab {
        HotKey hotKey;
        unsigned keycode;
        unsigned modifiers;
    };
    std::vector<Grab> grabs;
};

std::unique_ptr<X11HotKeyGrabber> X11HotKeyGrabber::open()
{
    auto display = X11Display::open();
    if (!display) {
        return nullptr;
    }
    auto d = std::make_unique<Private>();
    d->display = std::move(display);
    // The constructor is private, which `std::make_unique` could not call.
    return std::unique_ptr<X11HotKeyGrabber>(new X11HotKeyGrabber(std::move(d)));
}

X11HotKeyGrabber::X11HotKeyGrabber(std::unique_ptr<Private> p) : d(std::move(p))
{
    d->notifier = new QSocketNotifier(d->display->descriptor(), QSocketNotifier::Read, this);
    connect(d->notifier, &QSocketNotifier::activated, this, &X11HotKeyGrabber::readEvents);
}

X11HotKeyGrabber::~X11HotKeyGrabber()
{
    // The display is still open here; it closes when `d` is destroyed after this body.
    for (const auto &grab : d->grabs) {
        d->display->ungrabKey(grab.keycode, grab.modifiers);
    }
}

const char *X11HotKeyGrabber::keysymName(Key key)
{
    switch (key) {
    case Key::a:
        return "a";
    case Key::b:
        return "b";
    case Key::c:
        return "c";
    case Key::d:
        return "d";
    case Key::f:
        return "f";
    case Key::j:
        return "j";
    case Key::k:
        return "k";
    case Key::r:
        return "r";
    case Key::v:
        return "v";
    case Key::digit0:
        return "0";
    case Key::digit1:
        return "1";
    case Key::digit2:
        return "2";
    case Key::digit3:
        return "3";
    case Key::equals:
        return "equal";
    case Key::minus:
        return "minus";
    case Key::leftBracket:
        return "bracketleft";
    case Key::rightBracket:
        return "bracketright";
    case Key::returnKey:
        return "Return";
    case Key::backspace:
        return "BackSpace";
    case Key::escape:
        return "Escape";
    case Key::tab:
        return "Tab";
    case Key::keypadPlus:
        return "KP_Add";
    case Key::keypadMinus:
        return "KP_Subtract";
    case Key::keypad0:
        return "KP_0";
    case Key::downArrow:
        return "Down";
    case Key::upArrow:
        return "Up";
    case Key::other:
        break;
    }
    return "";
}

bool X11HotKeyGrabber::grab(const HotKey &hotKey)
{
    const char *name = keysymName(hotKey.key);
    // The empty name of `other` skips the lookup and leaves the keycode at 0.
    const unsigned keycode = *name ? d->display->keycode(name) : 0;
    const unsigned modifiers = x11Modifiers(hotKey.modifiers);
    if (!d->display->grabKey(keycode, modifiers)) {
        return false;
    }
    // Recorded only after the display accepted the grab, so a refused combination never matches a
    // press.
    d->grabs.push_back({hotKey, keycode, modifiers});
    readQueuedEventsLater();
    return true;
}

void X11HotKeyGrabber::release(const HotKey &hotKey)
{
    for (auto it = d->grabs.begin(); it != d->grabs.end(); ++it) {
        if (it->hotKey == hotKey) {
            d->display->ungrabKey(it->keycode, it->modifiers);
            d->grabs.erase(it);
            readQueuedEventsLater();
            return;
        }
    }
}

void X11HotKeyGrabber::readQueuedEventsLater()
{
    // A round trip may have read events into Xlib's queue, where the socket no longer
    // shows them.
    if (d->display->hasQueuedEvents()) {
        // Deferred to the event loop so that `onPress` is not called from inside `grab` or
        // `release`. With `this` as context, the call is dropped if the grabber is gone by then.
        QTimer::singleShot(0, this, &X11HotKeyGrabber::readEvents);
    }
}

void X11HotKeyGrabber::readEvents()
{
    for (const auto &press : d->display->takeKeyPresses()) {
        for (const auto &grab : d->grabs) {
            if (grab.keycode == press.keycode && grab.modifiers == press.modifiers && onPress) {
                // The callback gets a reference into `d->grabs`, so it must not grab or release
                // during the call. `HotKeyCenter` keeps to this by queuing the action.
                onPress(grab.hotKey);
                break;
            }
        }
    }
}

} // namespace morvane
