#pragma once

// The moments a benchmark or an end-to-end test of the whole program waits for: the main
// window painted, the library loaded, the program started (the clipboard watched from then
// on), a query applied to the list. Each is written as a line
// "<name> <CLOCK_MONOTONIC nanoseconds>" to the file MORVANE_MOMENTS_FILE names; without
// that variable nothing is written and nothing watches for them.

namespace morvane::BenchmarkMoments {

inline constexpr const char *fileVariable = "MORVANE_MOMENTS_FILE";

// True when MORVANE_MOMENTS_FILE names a file that could be opened (read once).
bool enabled();
// Writes the moment with the current time; nothing when not enabled.
void note(const char *name);

} // namespace morvane::BenchmarkMoments
