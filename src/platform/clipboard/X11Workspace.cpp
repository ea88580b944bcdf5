/*
 * Answers questions about the active window over an X11 connection and reports activations as a
 * signal. The connection's descriptor wakes readEvents, which takes a pending active-window
 * change, asks again which window is in front, names it through the desktop entries and emits.
 * Queries share that connection and can swallow the wake-up for an event, so they check afterwards
 * for queued events. Without a display each query returns its negative answer.
 */
#include "platform/clipboard/X11Workspace.hpp"

#include <QSocketNotifier>
#include <QTimer>

#include "platform/x11/X11Display.hpp"
#include "platform/x11/XTestKeyboard.hpp"

namespace morvane {

X11Workspace::X11Workspace(QObject *parent)
    : DesktopWorkspace(parent), m_display(X11Display::open())
{
    if (!m_display) {
        return;
    }
    m_display->watchActiveWindow();
    m_notifier = new QSocketNotifier(m_display->descriptor(), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &X11Workspace::readEvents);
}

// Defined here because the header only declares X11Display, and destroying the unique_ptr needs
// the complete type.
X11Workspace::~X11Workspace() = default;

const DesktopEntries &X11Workspace::entries()
{
    // The folders are read once and the result is kept, so a program installed later is not found
    // by this object.
    if (!m_entries) {
        m_entries = DesktopEntries::installed();
    }
    return *m_entries;
}

std::optional<RunningApplication> X11Workspace::application(std::uint64_t window)
{
    if (!m_display) {
        return std::nullopt;
    }
    const auto identity = m_display->identity(window);
    // Comes before the early return, so that events queued by a failed query are handled too.
    scheduleQueuedEvents();
    if (!identity) {
        return std::nullopt;
    }
    RunningApplication application{window, identity->pid, std::nullopt, std::nullopt,
                                   identity->wmClassClass};
    const DesktopEntries::Entry *entry = nullptr;
    // Tried from the most specific name to the least: the GTK id, then the class part of WM_CLASS,
    // then its instance part. Each step runs only if the ones before found no entry.
    if (identity->gtkApplicationId) {
        entry = entries().byId(*identity->gtkApplicationId);
    }
    if (!entry && identity->wmClassClass) {
        entry = entries().byWindowClass(*identity->wmClassClass);
    }
    if (!entry && identity->wmClassInstance) {
        entry = entries().byWindowClass(*identity->wmClassInstance);
    }
    if (entry) {
        application.bundleIdentifier = entry->id;
        application.localizedName = entry->name;
    } else {
        // With no entry the window's own names have to do: a window with only the class "XTerm"
        // gets "XTerm" as both identifier and name.
        application.bundleIdentifier =
            identity->gtkApplicationId ? identity->gtkApplicationId : identity->wmClassClass;
        application.localizedName = identity->wmClassClass;
    }
    return application;
}

std::optional<RunningApplication> X11Workspace::frontmostApplication()
{
    if (!m_display) {
        return std::nullopt;
    }
    const auto window = m_display->activeWindow();
    scheduleQueuedEvents();
    return window ? application(*window) : std::nullopt;
}

bool X11Workspace::isTerminated(const RunningApplication &application)
{
    if (!m_display) {
        // With no display no window can be reached, so the application counts as gone.
        return true;
    }
    const bool gone = !m_display->exists(application.window);
    scheduleQueuedEvents();
    return gone;
}

bool X11Workspace::activate(const RunningApplication &application)
{
    if (!m_display) {
        return false;
    }
    const bool requested = m_display->requestActivation(application.window);
    scheduleQueuedEvents();
    return requested;
}

bool X11Workspace::isActive(const RunningApplication &application)
{
    if (!m_display) {
        return false;
    }
    const auto active = m_display->activeWindow();
    scheduleQueuedEvents();
    // An absent active window compares unequal to any window number, so the answer is then false.
    return active == application.window;
}

bool X11Workspace::canTypeKeys()
{
    return m_display && XTestKeyboard::isAvailable(*m_display);
}

bool X11Workspace::typePasteKey(PasteKey key)
{
    // This check also guarantees that the display dereferenced below exists.
    if (!canTypeKeys()) {
        return false;
    }
    bool typed = false;
    switch (key) {
    case PasteKey::controlV:
        typed = XTestKeyboard::pressChord(*m_display, {"Control_L", "v"});
        break;
    case PasteKey::controlShiftV:
        typed = XTestKeyboard::pressChord(*m_display, {"Control_L", "Shift_L", "v"});
        break;
    case PasteKey::shiftInsert:
        typed = XTestKeyboard::pressChord(*m_display, {"Shift_L", "Insert"});
        break;
    }
    scheduleQueuedEvents();
    return typed;
}

void X11Workspace::readEvents()
{
    if (!m_display || !m_display->takeActiveWindowChange()) {
        return;
    }
    // The window is queried afresh, so the signal names the application in front now, which may no
    // longer be the one that caused the event. A window that cannot be identified sends nothing.
    if (auto front = frontmostApplication()) {
        emit applicationActivated(*front);
    }
}

void X11Workspace::scheduleQueuedEvents()
{
    // A round trip may have pulled events into Xlib's queue, where the descriptor no
    // longer announces them.
    if (m_display && m_display->hasQueuedEvents()) {
        // Goes through the event loop instead of calling directly: readEvents itself runs queries
        // that end up here, and a direct call would nest and emit the signal in the middle of a
        // caller's query. The timer is dropped if this object is destroyed first.
        QTimer::singleShot(0, this, &X11Workspace::readEvents);
    }
}

} // namespace morvane
