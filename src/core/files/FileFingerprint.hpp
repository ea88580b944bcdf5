#pragma once

// The small summary of a file's on-disk state that tells when another program changed it.

#include <cstdint>
#include <filesystem>
#include <optional>

#include "core/shared/Date.hpp"

namespace morvane {

struct FileFingerprint {
    std::optional<Date> modifiedAt;
    std::int64_t size = 0;
    std::optional<std::uint64_t> inode;

    // Any difference, one side absent and the other present included, makes two unequal.
    bool operator==(const FileFingerprint &) const = default;

    // The item's attributes, or absent when they cannot be read (a missing path too).
    static std::optional<FileFingerprint> read(const std::filesystem::path &url);
};

} // namespace morvane
