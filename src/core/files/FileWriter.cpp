#include "core/files/FileWriter.hpp"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/files/FileTextCodec.hpp"
#include "core/shared/Error.hpp"
#include "core/shared/Uuid.hpp"

namespace morvane {

std::string FileWriteError::message() const
{
    switch (kind) {
    case Kind::cannotEncode:
        return "Could not save " + name + " in its own text encoding.";
    case Kind::failed:
        return "Could not save " + name + ". " + reason;
    }
    return {};
}

namespace FileWriter {
namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() { reset(); }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;
    int get() const { return m_fd; }
    // Closes now and reports the error of close, which may be the first sign of a
    // failed write on some file systems.
    int reset()
    {
        int result = 0;
        if (m_fd >= 0) {
            result = ::close(m_fd);
            m_fd = -1;
        }
        return result;
    }

private:
    int m_fd;
};

std::string withLineEnding(const std::string &buffer, FileLineEnding ending)
{
    if (ending == FileLineEnding::lf) {
        return buffer;
    }
    const std::string_view replacement = ending == FileLineEnding::crlf ? "\r\n" : "\r";
    std::string text;
    text.reserve(buffer.size() + buffer.size() / 16);
    for (const char c : buffer) {
        if (c == '\n') {
            text.append(replacement);
        } else {
            text.push_back(c);
        }
    }
    return text;
}

bool writeAll(int fd, std::string_view data)
{
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Writes the bytes to the temporary path and renames it over the target. Returns 0 or
// the errno of the step that failed.
int writeAndRename(const std::filesystem::path &target, const std::filesystem::path &temporary,
                   std::string_view data)
{
    struct stat original {};
    const bool exists = ::stat(target.c_str(), &original) == 0;

    // A new file gets the usual mode for new files (umask applies); a replacement starts
    // private and takes the original's mode before any content goes in.
    const mode_t createMode = exists ? 0600 : 0666;
    FileDescriptor fd(::open(temporary.c_str(),
                             O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, createMode));
    if (fd.get() < 0) {
        return errno;
    }
    // From here on the temporary file is ours; a failure removes it.
    const auto failed = [&temporary](int error) {
        ::unlink(temporary.c_str());
        return error;
    };
    if (exists) {
        // Owner first: changing it may clear set-id bits that the mode then restores.
        // Compared with what the new file got, not with our own ids: a folder with the
        // set-group-id bit hands its group to new files. Only the superuser may give a
        // file away, so a refusal is expected; the group alone may still be allowed.
        struct stat created {};
        if (::fstat(fd.get(), &created) == 0 &&
            (created.st_uid != original.st_uid || created.st_gid != original.st_gid) &&
            ::fchown(fd.get(), original.st_uid, original.st_gid) != 0) {
            [[maybe_unused]] const int ignored =
                ::fchown(fd.get(), static_cast<uid_t>(-1), original.st_gid);
        }
        if (::fchmod(fd.get(), original.st_mode & 07777) != 0) {
            return failed(errno);
        }
    }
    if (!writeAll(fd.get(), data) || ::fsync(fd.get()) != 0 || fd.reset() != 0) {
        return failed(errno);
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        return failed(errno);
    }
    // Make the rename itself durable. The save has happened whatever this reports.
    FileDescriptor folder(::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() >= 0) {
        ::fsync(folder.get());
    }
    return 0;
}

} // namespace

std::string bytes(const TextFile &file)
{
    const auto &decoded = file.decoded;
    const std::string text = file.isChangedSinceRead()
                                 ? withLineEnding(file.buffer, decoded.lineEnding)
                                 : decoded.source;
    auto encoded = FileTextCodec::encode(text, decoded.encoding, decoded.hasByteOrderMark);
    if (!encoded) {
        throw Failure<FileWriteError>(FileWriteError::cannotEncode(file.displayName));
    }
    return std::move(*encoded);
}

std::string describe(int errorNumber)
{
    // The untranslated description: the rest of the message is English, and strerror
    // would follow the user's locale once Qt has set it.
    const char *description = ::strerrordesc_np(errorNumber);
    std::string reason = description != nullptr ? description : "Unknown error";
    if (!reason.empty() && reason.back() != '.') {
        reason.push_back('.');
    }
    return reason;
}

std::optional<FileFingerprint> writeSynchronously(const TextFile &file)
{
    const std::string data = bytes(file);
    const auto temporary =
        file.url.parent_path() / (std::string(temporaryPrefix) + Uuid::generate().toString());
    const int error = writeAndRename(file.url, temporary, data);
    if (error != 0) {
        throw Failure<FileWriteError>(FileWriteError::failed(file.displayName, describe(error)));
    }
    return FileFingerprint::read(file.url);
}

} // namespace FileWriter
} // namespace morvane
