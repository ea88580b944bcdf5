#pragma once

// A private X11 desktop for a test process: its own Xvfb server and an EWMH window
// manager (openbox), so tests that own the clipboard, move the focus or type keys never
// meet another test's windows. Started once per process; stopped at exit.

namespace morvane::test {

// Starts the desktop (once), points DISPLAY at it and creates the application on it.
// Fails the calling test when the desktop cannot be started.
bool ensureDesktopSession();

} // namespace morvane::test
