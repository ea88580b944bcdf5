#include "platform/shared/ShortcutLabel.hpp"

#include <algorithm>
#include <array>
#include <utility>

namespace morvane::ShortcutLabel {

std::string label(std::initializer_list<Modifier> modifiers, std::string_view key)
{
    static constexpr std::array names{
        std::pair{Modifier::super, std::string_view("Super")},
        std::pair{Modifier::control, std::string_view("Ctrl")},
        std::pair{Modifier::alt, std::string_view("Alt")},
        std::pair{Modifier::shift, std::string_view("Shift")},
    };
    std::string text;
    for (const auto &[modifier, name] : names) {
        if (std::find(modifiers.begin(), modifiers.end(), modifier) != modifiers.end()) {
            text += name;
            text += '+';
        }
    }
    text += key;
    return text;
}

} // namespace morvane::ShortcutLabel
