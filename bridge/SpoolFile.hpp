#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>

#include "FileDescriptor.hpp"

namespace morvane::SpoolFile {

enum class LockOutcome {
    locked, // the path still names the locked file
    moved,  // the path was claimed, deleted or replaced meanwhile; open it again
    failed,
};

struct LockedFile {
    FileDescriptor file;
    LockOutcome outcome = LockOutcome::failed;
    struct stat status = {}; // of the locked file
};

// Opens `path` (never through a symbolic link, created 0600 when `flags` holds O_CREAT) and
// waits for its exclusive lock. A drain may have claimed or deleted the file while this
// waited, so the lock counts only when the path still names the same regular file.
LockedFile openLocked(const std::string &path, int flags);

// Whether this user owns the file open as `fd`, whose status is `status`. In a folder others
// could write to, a file of another user may hold planted lines or read ours. A file this
// user owns is made private (0600) when it was found looser.
bool ownedPrivately(int fd, const struct stat &status);

// Whether `folder` (followed when a link) is a folder this user owns, made private (0700)
// when it was found looser.
bool ownedPrivateFolder(const std::string &folder);

// Whether `path` (not followed when it is a symbolic link) names the file open as `fd`.
bool namesFile(const std::string &path, int fd);

// Reads the file from its start to its end.
bool readAll(int fd, std::string &content);

// Writes every byte; an interrupted write resumes.
bool writeAll(int fd, std::string_view bytes);

} // namespace morvane::SpoolFile
