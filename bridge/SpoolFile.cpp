/*
 * Opens, locks, checks, reads and writes files that several processes share. A lock belongs to the
 * open file and not to its name, so openLocked takes the lock first and only then asks namesFile
 * whether the path still leads there. The returned LockedFile must live as long as the work on the
 * file, because closing its descriptor gives up the lock.
 */
#include "SpoolFile.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace morvane::SpoolFile {

LockedFile openLocked(const std::string &path, int flags)
{
    LockedFile result;
    // O_NONBLOCK keeps a FIFO under a spool name from hanging the open; regular files ignore it.
    result.file.reset(::open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
    // A missing file counts as moved only without O_CREAT; with it, ENOENT points to a missing
    // folder, which opening again would not cure.
    if (!result.file.isOpen()) {
        result.outcome =
            (errno == ENOENT && (flags & O_CREAT) == 0) ? LockOutcome::moved : LockOutcome::failed;
        return result;
    }
    while (::flock(result.file.get(), LOCK_EX) != 0) {
        if (errno != EINTR) {
            return result;
        }
    }
    // The status is read after the wait for the lock, so st_size includes what earlier holders
    // appended.
    if (::fstat(result.file.get(), &result.status) != 0 || !S_ISREG(result.status.st_mode)) {
        return result;
    }
    result.outcome = namesFile(path, result.file.get()) ? LockOutcome::locked : LockOutcome::moved;
    return result;
}

bool ownedPrivately(int fd, const struct stat &status)
{
    if (status.st_uid != ::geteuid()) {
        return false;
    }
    // A mode of 0644 has bits within 077 and is cut to 0600; a mode that is already private needs
    // no fchmod.
    return (status.st_mode & 077) == 0 || ::fchmod(fd, status.st_mode & 07700) == 0;
}

bool ownedPrivateFolder(const std::string &folder)
{
    FileDescriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat status = {};
    return directory.isOpen() && ::fstat(directory.get(), &status) == 0 &&
           S_ISDIR(status.st_mode) && ownedPrivately(directory.get(), status);
}

bool namesFile(const std::string &path, int fd)
{
    struct stat named = {};
    struct stat held = {};
    // Inode numbers are unique only within one device, so both must match.
    return ::lstat(path.c_str(), &named) == 0 && ::fstat(fd, &held) == 0 &&
           named.st_dev == held.st_dev && named.st_ino == held.st_ino;
}

bool readAll(int fd, std::string &content)
{
    content.clear();
    char buffer[65536];
    off_t offset = 0;
    for (;;) {
        // pread takes its own offset, so reading starts at byte 0 wherever the descriptor stands.
        const ssize_t count = ::pread(fd, buffer, sizeof buffer, offset);
        if (count == 0) {
            return true;
        }
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        content.append(buffer, static_cast<std::size_t>(count));
        offset += count;
    }
}

bool writeAll(int fd, std::string_view bytes)
{
    std::size_t offset = 0;
    while (offset < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.data() + offset, bytes.size() - offset);
        if (written > 0) {
            offset += static_cast<std::size_t>(written);
        } else if (written == 0 || errno != EINTR) {
            // Bytes written before the failure stay in the file; undoing them is left to the
            // caller.
            return false;
        }
    }
    return true;
}

} // namespace morvane::SpoolFile
