#pragma once

// Files that Claude Code leaves where another local user might plant one (the shared
// temporary folder, a projects folder with loose permissions): only what the current user's
// own private folders hold is trusted.

#include <filesystem>
#include <optional>

#include <sys/stat.h>

#include "core/shared/Date.hpp"
#include "core/shared/FileDescriptor.hpp"

namespace morvane::OwnedFile {

// A folder that belongs to the user and that neither group nor others may write.
bool isPrivateFolder(const struct stat &status);
// A regular file that belongs to the user.
bool isOwnRegularFile(const struct stat &status);
// The modification date; absent when it lies outside the range a date holds, so that a file
// stamped centuries away is refused rather than taken for one of another date.
std::optional<Date> modificationDate(const struct stat &status);

struct Opened {
    FileDescriptor descriptor;
    struct stat status;
};

// Opens the file for reading through its folder, so that the folder checked is the one read
// from: the folder must be private (and not a link), the file one of the user's own regular
// files (not a link, FIFO or device). Never blocks on a FIFO. Absent with errno set when a
// check or the opening fails (EACCES for a check).
std::optional<Opened> open(const std::filesystem::path &file);

} // namespace morvane::OwnedFile
