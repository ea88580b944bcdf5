#include "core/files/FileOpenError.hpp"

#include <cstdio>

namespace morvane {

std::string FileOpenError::message() const
{
    switch (kind) {
    case Kind::missing:
        return "Could not find " + name + ".";
    case Kind::notAFile:
        return name + " is a folder, not a file.";
    case Kind::tooLarge: {
        char size[64];
        std::snprintf(size, sizeof size, "%.1f MB", static_cast<double>(bytes) / 1048576.0);
        return name + " is " + size + ", larger than Morvane opens.";
    }
    case Kind::unreadable:
        return "Could not read " + name + ".";
    case Kind::notText:
        return name + " is not text Morvane can read.";
    }
    return {};
}

} // namespace morvane
