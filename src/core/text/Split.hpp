#pragma once

#include <string_view>
#include <vector>

namespace morvane::text {

// The non-empty runs between separators, in order: "/a//b/" at '/' gives {"a", "b"}.
inline std::vector<std::string_view> nonEmptyPieces(std::string_view text, char separator)
{
    std::vector<std::string_view> pieces;
    while (!text.empty()) {
        const auto end = text.find(separator);
        if (const auto piece = text.substr(0, end); !piece.empty()) {
            pieces.push_back(piece);
        }
        if (end == std::string_view::npos) {
            break;
        }
        text.remove_prefix(end + 1);
    }
    return pieces;
}

} // namespace morvane::text
