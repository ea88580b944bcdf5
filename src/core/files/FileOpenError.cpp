#include "core/files/FileOpenError.hpp"

#include <charconv>

namespace morvane {

std::string FileOpenError::message() const
{
    switch (kind) {
    case Kind::missing:
        return "Could not find " + name + ".";
    case Kind::notAFile:
        return name + " is a folder, not a file.";
    case Kind::tooLarge: {
        // Like "%.1f" in the C locale, whatever locale the process runs in: Qt sets the
        // user's, which could turn the point into a comma.
        char size[64];
        const auto written =
            std::to_chars(size, size + sizeof size, static_cast<double>(bytes) / 1048576.0,
                          std::chars_format::fixed, 1);
        return name + " is " + std::string(size, written.ptr) + " MB, larger than Morvane opens.";
    }
    case Kind::unreadable:
        return "Could not read " + name + ".";
    case Kind::notText:
        return name + " is not text Morvane can read.";
    }
    return {};
}

} // namespace morvane
