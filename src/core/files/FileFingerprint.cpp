#include "core/files/FileFingerprint.hpp"

#include <sys/stat.h>

#include "core/files/OwnedFile.hpp"

namespace morvane {

std::optional<FileFingerprint> FileFingerprint::read(const std::filesystem::path &url)
{
    // The item itself, as the file manager reports it; a symbolic link is not followed.
    struct stat status {};
    if (::lstat(url.c_str(), &status) != 0) {
        return std::nullopt;
    }
    FileFingerprint fingerprint;
    // A time a date cannot hold leaves the date out rather than wrapping round to another.
    fingerprint.modifiedAt = OwnedFile::modificationDate(status);
    fingerprint.size = static_cast<std::int64_t>(status.st_size);
    fingerprint.inode = static_cast<std::uint64_t>(status.st_ino);
    return fingerprint;
}

} // namespace morvane
