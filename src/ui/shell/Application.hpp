#pragma once

namespace morvane {

// Runs Morvane: builds the application objects and the main window, and returns the
// exit status when the event loop ends.
int runApplication(int argc, char **argv);

} // namespace morvane
