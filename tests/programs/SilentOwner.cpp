/*
 * Takes the X11 clipboard on a connection of its own and counts the requests for its content
 * without answering them. The constructor claims the selection and ties the connection's socket to
 * Qt's event loop; from then on the notifier drains events and asked() reads the tally.
 */
#include "programs/SilentOwner.hpp"

#include <QObject>
#include <QSocketNotifier>

// After Qt's headers: Xlib's macros would rename Qt's own names.
#include <X11/Xlib.h>

struct SilentOwner::Connection {
    Display *display = XOpenDisplay(nullptr);
    std::unique_ptr<QSocketNotifier> events;
    int asked = 0;

    ~Connection()
    {
        // The notifier watches the connection's descriptor, so it must go before XCloseDisplay
        // closes that descriptor.
        events.reset();
        XCloseDisplay(display);
    }
};

SilentOwner::SilentOwner() : m_connection(std::make_unique<Connection>())
{
    Connection &connection = *m_connection;
    Display *display = connection.display;
    const Window window =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(display, XInternAtom(display, "CLIPBOARD", False), window, CurrentTime);
    XSync(display, False);
    connection.events =
        std::make_unique<QSocketNotifier>(ConnectionNumber(display), QSocketNotifier::Read);
    QObject::connect(connection.events.get(), &QSocketNotifier::activated, [&connection] {
        while (XPending(connection.display) > 0) {
            XEvent event;
            XNextEvent(connection.display, &event);
            connection.asked += event.type == SelectionRequest ? 1 : 0;
        }
    });
}

SilentOwner::~SilentOwner() = default;

int SilentOwner::asked() const
{
    return m_connection->asked;
}
