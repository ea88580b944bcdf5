#pragma once

namespace morvane {

// Prints where the socket and the spool are, whether a connection can be made and what the
// spool holds. Makes no folder and changes no file.
void doctor();

} // namespace morvane
