#include "core/files/FileFingerprint.hpp"

#include <chrono>

#include <sys/stat.h>

namespace morvane {

std::optional<FileFingerprint> FileFingerprint::read(const std::filesystem::path &url)
{
    // The item itself, as the file manager reports it; a symbolic link is not followed.
    struct stat status {};
    if (::lstat(url.c_str(), &status) != 0) {
        return std::nullopt;
    }
    const auto sinceEpoch = std::chrono::seconds(status.st_mtim.tv_sec) +
                            std::chrono::nanoseconds(status.st_mtim.tv_nsec);
    FileFingerprint fingerprint;
    fingerprint.modifiedAt = Date(std::chrono::duration_cast<Clock::duration>(sinceEpoch));
    fingerprint.size = static_cast<std::int64_t>(status.st_size);
    fingerprint.inode = static_cast<std::uint64_t>(status.st_ino);
    return fingerprint;
}

} // namespace morvane
