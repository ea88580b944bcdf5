#pragma once

#include <string>
#include <string_view>

namespace morvane {

// The text typed into another program when a clip is pasted.
namespace PasteText {

// The text without control characters (C0, DEL and C1) other than tab, line feed and
// carriage return: a terminal would act on them (an 8-bit terminal takes U+0085 for a line
// break), and a copied end of bracketed paste
// (ESC [ 2 0 1 ~) would turn the rest of the text into typed commands. Invalid UTF-8 bytes,
// which a terminal may read as C1 controls, go too.
std::string forTerminal(std::string_view text);

} // namespace PasteText
} // namespace morvane
