#pragma once

#include <memory>
#include <optional>

#include "platform/clipboard/DesktopEntries.hpp"
#include "platform/clipboard/DesktopWorkspace.hpp"

class QSocketNotifier;

namespace morvane {

class X11Display;

// The desktop as an EWMH window manager on X11 shows it: the active window from
// _NET_ACTIVE_WINDOW, activation by its client message, keys typed with XTest. Without an
// X11 display nothing is in front, nothing comes forward and no key can be typed.
class X11Workspace : public DesktopWorkspace {
    Q_OBJECT

public:
    explicit X11Workspace(QObject *parent = nullptr);
    ~X11Workspace() override;

    std::optional<RunningApplication> frontmostApplication() override;
    bool isTerminated(const RunningApplication &application) override;
    bool activate(const RunningApplication &application) override;
    bool isActive(const RunningApplication &application) override;
    bool canTypeKeys() override;
    bool typePasteKey(PasteKey key) override;

    // The application that owns a window, named through the desktop entries.
    std::optional<RunningApplication> application(std::uint64_t window);

private:
    void readEvents();
    void scheduleQueuedEvents();
    const DesktopEntries &entries();

    std::unique_ptr<X11Display> m_display;
    QSocketNotifier *m_notifier = nullptr;
    // Read when an application is first named, not while the program starts.
    std::optional<DesktopEntries> m_entries;
};

} // namespace morvane
