#pragma once

// The file work of the integration installer, in one place: whole reads, atomic
// replacement, exclusive creation and removal. Every failure is thrown as
// Failure<InstallFileError> with a readable sentence.

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace morvane {

struct InstallFileError {
    std::string detail;
    std::string description() const { return detail; }
    bool operator==(const InstallFileError &) const = default;
};

// A replacement refused because the file changed after it was read.
struct InstallFileChanged {
    std::filesystem::path path;
    std::string description() const { return path.string() + " changed while it was replaced."; }
    bool operator==(const InstallFileChanged &) const = default;
};

namespace InstallFiles {

struct ReplaceOptions {
    // Replace the file a symbolic link at the location points to, keeping the link.
    bool throughSymlink = false;
    // The new file's mode; none keeps the mode of the file replaced (a new file gets the
    // usual mode for new files).
    std::optional<mode_t> mode;
};

// The whole file, or none when nothing exists at the path. Throws when it cannot be read,
// and when it holds more than `limit` bytes (read no further than that).
std::optional<std::string> read(const std::filesystem::path &path,
                                std::size_t limit = std::numeric_limits<std::size_t>::max() - 1);

// Writes the bytes to a temporary sibling (created exclusively, never through a link),
// keeps the old file's owner and mode or sets `mode`, fsyncs, and renames it over the
// location, so a reader sees the old file or the whole new one. Missing folders are made.
// With `stillCurrent`, that is asked once the new content is complete and synced, just
// before the rename; when it says no, nothing is replaced and Failure<InstallFileChanged>
// is thrown.
void replace(const std::filesystem::path &path, std::string_view bytes, ReplaceOptions options = {},
             const std::function<bool()> &stillCurrent = {});

// Creates the file, which must not exist yet, with `mode`, writes and fsyncs it. Returns
// false when a file of that name exists already; throws on any other failure.
bool createExclusive(const std::filesystem::path &path, std::string_view bytes, mode_t mode);

// Removes the file; a missing file is no error.
void removeIfPresent(const std::filesystem::path &path);

// "1 MiB", "64 KiB" or "1000 bytes".
std::string byteCount(std::size_t bytes);

// An errno as a sentence about the path: "Could not write /x: Permission denied."
std::string describe(std::string_view action, const std::filesystem::path &path, int error);

} // namespace InstallFiles
} // namespace morvane
