#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include <QObject>

#include "core/keys/Key.hpp"

namespace morvane {

// A key combination that works while any program is in front.
struct HotKey {
    Key key = Key::other;
    KeyModifiers modifiers;
    bool operator==(const HotKey &) const = default;
};

// The desktop's side of global hot keys: taking a combination for this program and
// telling it when one is pressed. The X11 form is `X11HotKeyGrabber`; tests use a fake.
class HotKeyGrabber {
public:
    virtual ~HotKeyGrabber() = default;
    // False when the desktop refuses the combination (another program holds it).
    virtual bool grab(const HotKey &hotKey) = 0;
    virtual void release(const HotKey &hotKey) = 0;
    // Called with each press of a grabbed combination, on the main thread.
    std::function<void(const HotKey &)> onPress;
};

// Registers global hot keys, numbers each registration, and runs the action of a pressed
// hot key from the event loop, never inside the press handling itself, so an action may
// register or unregister hot keys. Main thread only.
class HotKeyCenter : public QObject {
    Q_OBJECT

public:
    using Action = std::function<void()>;
    using Identifier = std::uint32_t;

    // Without a grabber, the desktop's own (X11, connected at the first registration, which
    // a start makes after its first paint; none without a display, and then every
    // registration is refused).
    explicit HotKeyCenter(std::unique_ptr<HotKeyGrabber> grabber = {}, QObject *parent = nullptr);
    ~HotKeyCenter() override;

    // The new registration's number, or absent when the desktop refused the combination.
    // Numbers are never reused, also not after a refusal.
    std::optional<Identifier> registerHotKey(const HotKey &hotKey, Action action);
    // Absent or unknown identifiers change nothing.
    void unregister(std::optional<Identifier> identifier);
    void unregisterAll();

    bool isRegistered(Identifier identifier) const { return m_registrations.contains(identifier); }
    std::size_t registrationCount() const { return m_registrations.size(); }

private:
    struct Registration {
        HotKey hotKey;
        Action action;
    };

    void pressed(const HotKey &hotKey);
    void follow();
    HotKeyGrabber *grabber();

    std::unique_ptr<HotKeyGrabber> m_grabber;
    bool m_opensDesktopGrabber;
    std::map<Identifier, Registration> m_registrations;
    Identifier m_nextIdentifier = 1;
};

// Global hot keys through X11 passive grabs on the root window of a connection of their
// own. Command maps to Super, since Ctrl+Shift+V is a terminal's paste.
class X11HotKeyGrabber : public QObject, public HotKeyGrabber {
    Q_OBJECT

public:
    // Absent when there is no X11 display.
    static std::unique_ptr<X11HotKeyGrabber> open();
    ~X11HotKeyGrabber() override;

    bool grab(const HotKey &hotKey) override;
    void release(const HotKey &hotKey) override;

    // The key symbol name of a key ("v"); empty for `other`.
    static const char *keysymName(Key key);

private:
    struct Private;
    explicit X11HotKeyGrabber(std::unique_ptr<Private> d);
    void readEvents();
    void readQueuedEventsLater();

    std::unique_ptr<Private> d;
};

} // namespace morvane
