#pragma once

#include <string>
#include <string_view>

#include "core/parsing/TerminalCleanupOptions.hpp"

namespace morvane {

// Cleans text copied out of a terminal: escape sequences, prompt and status glyphs,
// lines broken at the terminal width, alignment spaces and stacks of blank lines.
// Fenced code blocks are left as they are by every step but the escape step.
namespace TerminalTextNormalizer {

std::string normalize(std::string_view text, const TerminalCleanupOptions &options);

// One line without its escape sequences (CSI, OSC, escapes with intermediate bytes and
// two-scalar escapes); a sequence cut off by the line end takes the rest of the line.
std::string stripANSI(std::string_view line);

} // namespace TerminalTextNormalizer
} // namespace morvane
