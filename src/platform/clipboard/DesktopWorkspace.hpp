#pragma once

#include <optional>

#include <QObject>

#include "platform/clipboard/RunningApplication.hpp"

namespace morvane {

// The key that pastes into a program: Ctrl+V in ordinary programs, Ctrl+Shift+V in most
// terminals, Shift+Insert (the primary selection) in xterm and its kin.
enum class PasteKey { controlV, controlShiftV, shiftInsert };

// The desktop's side of switching programs: which one is in front, bringing one forward,
// and typing the paste key into it. The X11 form is `X11Workspace`; tests drive a fake.
class DesktopWorkspace : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    virtual std::optional<RunningApplication> frontmostApplication() = 0;
    // True once the application's window is gone.
    virtual bool isTerminated(const RunningApplication &application) = 0;
    // Asks for the application to come forward; false when the request cannot be made.
    // Coming forward takes effect later: see `isActive`.
    virtual bool activate(const RunningApplication &application) = 0;
    virtual bool isActive(const RunningApplication &application) = 0;
    // Whether keys can be typed into other programs (an X11 display with XTest).
    virtual bool canTypeKeys() = 0;
    // Types the paste key into whatever is active; false when nothing could be typed.
    virtual bool typePasteKey(PasteKey key) = 0;

signals:
    // An application was activated (not sent for a window the desktop cannot name).
    void applicationActivated(const morvane::RunningApplication &application);
};

} // namespace morvane
