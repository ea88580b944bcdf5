#pragma once

// Where this build keeps the programs and files that the tests and benchmarks start or read.
// CMake writes the values into a source of the build folder (BuildPaths.cpp there), so that no
// compile flag names a path of the checkout: every checkout of the same code, wherever it
// lies, then shares the compiler cache.
namespace morvane::build {

const char *sourceDirectory();   // the checkout
const char *fixturesDirectory(); // tests/fixtures of the checkout
const char *programPath();       // the built morvane ("" when this build has none)
const char *bridgePath();        // the built morvane-bridge
const char *x11PeerPath();       // the desktop program the X11 tests copy from
const char *bareWindowPath();    // the bare Qt window the program's benchmark starts as anchor

} // namespace morvane::build
