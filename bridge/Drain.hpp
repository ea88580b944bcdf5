#pragma once

namespace morvane {

// Sends every spool file to the application and deletes each one that arrived whole. Prints
// nothing.
void drain();

} // namespace morvane
