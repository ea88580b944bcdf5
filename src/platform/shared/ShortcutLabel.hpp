#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace morvane {

// How a key combination is written for the user on Linux: "Ctrl+V", "Ctrl+Shift+V",
// "Super+Shift+V". The one place that spells shortcuts in messages.
namespace ShortcutLabel {

enum class Modifier { super, control, alt, shift };

// Modifiers in a fixed order (Super, Ctrl, Alt, Shift) whatever order they are given in,
// then the key.
std::string label(std::initializer_list<Modifier> modifiers, std::string_view key);

} // namespace ShortcutLabel
} // namespace morvane
