#pragma once

// A private X11 desktop for a test process: its own Xvfb server and an EWMH window
// manager (openbox), so tests that own the clipboard, move the focus or type keys never
// meet another test run's windows. Stopped at exit.

namespace morvane::test {

// Starts the server and the window manager, waits until the window manager runs and
// points DISPLAY at the server. Called by the test main before the application exists.
void startDesktopSession();

// Whether the desktop came up; tests assert it first.
bool desktopSessionRuns();

// Starts a system tray host (trayer) on the desktop once; false where none can run.
bool startTrayHost();

} // namespace morvane::test
