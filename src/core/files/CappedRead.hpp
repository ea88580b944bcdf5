#pragma once

// Reading a whole file without trusting its size: never more than a limit plus one
// byte, so a file that holds more than it said (or grew meanwhile) is noticed, not held.

#include <cstddef>
#include <optional>
#include <string>

namespace morvane {

// Reads from the descriptor until its end or until `limit + 1` bytes are in; a result
// longer than `limit` means there was more. `expectedSize` only sizes the first buffer.
// Absent when a read fails.
std::optional<std::string> readCapped(int fd, std::size_t limit, std::size_t expectedSize = 0);

} // namespace morvane
