/*
 * Reads, replaces, creates and removes files for the installer, and turns failed system calls and
 * error codes into exceptions that carry a sentence. Both writing functions make the parent folder
 * first, hand the bytes to an AtomicFile and then interpret the result of its commit. Two outcomes
 * are kept apart from plain failure: a target that changed has its own exception type, and a name
 * already taken comes back as false. No state is kept between calls.
 */
#include "platform/claude/install/InstallFiles.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/files/AtomicFile.hpp"
#include "core/files/CappedRead.hpp"
#include "core/shared/Error.hpp"
#include "core/shared/FileDescriptor.hpp"

namespace morvane::InstallFiles {
namespace {

[[noreturn]] void fail(std::string_view action, const std::filesystem::path &path, int error)
{
    throw Failure<InstallFileError>(InstallFileError{describe(action, path, error)});
}

void makeFolders(const std::filesystem::path &folder)
{
    // The error code decides, not the return value: create_directories also returns false when the
    // folder was already there.
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        fail("create the folder", folder, error.value());
    }
}

} // namespace

std::string byteCount(std::size_t bytes)
{
    // Only a unit that divides the count evenly is used, so nothing is rounded: 65536 gives "64
    // KiB", but 1536 stays "1536 bytes". Zero divides evenly and gives "0 MiB".
    constexpr std::size_t mebibyte = 1024 * 1024;
    if (bytes % mebibyte == 0) {
        return std::to_string(bytes / mebibyte) + " MiB";
    }
    if (bytes % 1024 == 0) {
        return std::to_string(bytes / 1024) + " KiB";
    }
    return std::to_string(bytes) + " bytes";
}

std::string describe(std::string_view action, const std::filesystem::path &path, int error)
{
    // The lookup returns null for a number it does not know, and a null pointer must not reach the
    // string concatenation.
    const char *reason = ::strerrordesc_np(error);
    return "Could not " + std::string(action) + " " + path.string() + ": " +
           (reason != nullptr ? reason : "Unknown error") + ".";
}

std::optional<std::string> read(const std::filesystem::path &path, std::size_t limit)
{
    // Without O_NONBLOCK, opening a FIFO that has no writer would hang here, before the check for
    // a regular file below could refuse it.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) {
        if (errno == ENOENT) {
            return std::nullopt;
        }
        fail("read", path, errno);
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) {
        fail("read", path, errno);
    }
    if (!S_ISREG(info.st_mode)) {
        fail("read", path, S_ISDIR(info.st_mode) ? EISDIR : EINVAL);
    }
    // st_size is signed, so it is clamped at zero before the cast; a negative value would
    // otherwise become a huge size.
    const auto stated = static_cast<std::size_t>(std::max<off_t>(info.st_size, 0));
    auto bytes = readCapped(fd.get(), limit, std::min(stated, limit));
    if (!bytes) {
        fail("read", path, errno);
    }
    if (bytes->size() > limit) {
        throw Failure<InstallFileError>(InstallFileError{
            "Could not read " + path.string() + ": it is larger than " + byteCount(limit) +
            ", more than such a file ever holds."});
    }
    return bytes;
}

void replace(const std::filesystem::path &path, std::string_view bytes, ReplaceOptions options,
             const std::function<bool()> &stillCurrent)
{
    makeFolders(path.parent_path());
    AtomicWriteOptions atomic;
    atomic.newFileMode = 0666; // the usual mode of new files: the umask applies
    atomic.throughSymbolicLink = options.throughSymlink;
    atomic.mode = options.mode;
    AtomicFile file(path, atomic);
    file.append(bytes);
    const auto error = file.commit(stillCurrent);
    // This must be tested before the general branch, which would report the refusal as an ordinary
    // write failure.
    if (error == AtomicFile::targetChanged()) {
        throw Failure<InstallFileChanged>(InstallFileChanged{path});
    }
    if (error) {
        fail("write", path, error.value());
    }
}

bool createExclusive(const std::filesystem::path &path, std::string_view bytes, mode_t mode)
{
    makeFolders(path.parent_path());
    // The content goes under a temporary name first and takes the real one only when it is
    // complete and synced: a full disk or a crash never leaves a cut file under a name that
    // says it is whole.
    AtomicWriteOptions options;
    options.temporaryPrefix = "." + path.filename().string() + ".";
    options.mode = mode; // exactly this mode, the umask aside
    AtomicFile file(path, options);
    file.append(bytes);
    if (const auto error = file.commitWithoutReplacing()) {
        // A taken name is an answer, not an error, so the caller can tell it from a failed write.
        if (error == std::errc::file_exists) {
            return false;
        }
        fail("write", path, error.value());
    }
    return true;
}

void removeIfPresent(const std::filesystem::path &path)
{
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
        fail("remove", path, errno);
    }
}

} // namespace morvane::InstallFiles
