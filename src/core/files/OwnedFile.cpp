/*
 * Opens a file through a descriptor of its parent folder and checks owner and permissions on the
 * opened descriptors, not on paths, so a rename between check and use cannot change what was
 * checked. The predicates judge a stat already taken; open applies them to the folder first, then
 * to the file.
 */
#include "core/files/OwnedFile.hpp"

#include "core/shared/DateRange.hpp"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace morvane::OwnedFile {

bool isPrivateFolder(const struct stat &status)
{
    return S_ISDIR(status.st_mode) && status.st_uid == ::geteuid() &&
           (status.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool isOwnRegularFile(const struct stat &status)
{
    return S_ISREG(status.st_mode) && status.st_uid == ::geteuid();
}

std::optional<Date> modificationDate(const struct stat &status)
{
    return dateFromWholeSeconds1970(std::chrono::seconds(status.st_mtim.tv_sec),
                                    std::chrono::nanoseconds(status.st_mtim.tv_nsec));
}

std::optional<Opened> open(const std::filesystem::path &file)
{
    const auto folderPath = file.parent_path();
    // A bare file name has an empty parent path, which stands for the current folder.
    const FileDescriptor folder(::open(folderPath.empty() ? "." : folderPath.c_str(),
                                       O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder) {
        return std::nullopt;
    }
    struct stat folderStatus {};
    if (::fstat(folder.get(), &folderStatus) != 0) {
        return std::nullopt;
    }
    if (!isPrivateFolder(folderStatus)) {
        // fstat succeeded, so errno has to be set by hand.
        errno = EACCES;
        return std::nullopt;
    }
    // Looked up relative to the checked folder's descriptor, so replacing the folder's path in the
    // meantime has no effect.
    Opened opened{FileDescriptor(::openat(folder.get(), file.filename().c_str(),
                                          O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)),
                  {}};
    if (!opened.descriptor || ::fstat(opened.descriptor.get(), &opened.status) != 0) {
        return std::nullopt;
    }
    if (!isOwnRegularFile(opened.status)) {
        errno = EACCES;
        return std::nullopt;
    }
    return opened;
}

} // namespace morvane::OwnedFile
