#pragma once

namespace morvane {

// Sets how the program's process meets signals that would otherwise end it in the middle of
// its work. Called once, first thing at start-up.
void prepareProcessSignals();

} // namespace morvane
