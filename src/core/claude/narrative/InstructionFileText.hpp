#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace morvane {

// Reads the head of an instruction file a hook payload named, for its headings. The path
// comes from outside, so only a regular file is read, never waited on: a FIFO or device
// in its place gives nothing instead of blocking.
namespace InstructionFileText {

inline constexpr std::size_t byteLimit = 65536;

enum class Links {
    follow, // the path is the user's own choice, such as their global instructions
    refuse, // a link in the last component is not opened
};

// At most `limit` bytes of the file, ending on a whole UTF-8 sequence; absent when the
// path is not a regular file or cannot be read.
std::optional<std::string> read(const std::string &path, Links links,
                                std::size_t limit = byteLimit);

// The text without an incomplete UTF-8 sequence at its very end, as a byte cut leaves it;
// bytes before the cut are kept as they are.
std::string_view withoutCutSequence(std::string_view text);

} // namespace InstructionFileText

} // namespace morvane
