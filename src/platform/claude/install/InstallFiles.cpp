#include "platform/claude/install/InstallFiles.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/shared/Error.hpp"
#include "core/shared/Uuid.hpp"

namespace morvane::InstallFiles {
namespace {

class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() { close(); }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_fd; }
    // Close errors can be the first sign of a failed write.
    int close()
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

[[noreturn]] void fail(std::string_view action, const std::filesystem::path &path, int error)
{
    throw Failure<InstallFileError>(InstallFileError{describe(action, path, error)});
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

void makeFolders(const std::filesystem::path &folder)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        fail("create the folder", folder, error.value());
    }
}

void syncFolder(const std::filesystem::path &folder)
{
    Descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() >= 0) {
        ::fsync(fd.get());
    }
}

// The file a chain of symbolic links at `path` ends at (a dangling link gives its target).
std::filesystem::path linkTarget(std::filesystem::path path)
{
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code error;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(path, error))) {
            return path;
        }
        auto target = std::filesystem::read_symlink(path, error);
        if (error) {
            return path;
        }
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    fail("follow the links of", path, ELOOP);
}

} // namespace

std::string describe(std::string_view action, const std::filesystem::path &path, int error)
{
    const char *reason = ::strerrordesc_np(error);
    return "Could not " + std::string(action) + " " + path.string() + ": " +
           (reason != nullptr ? reason : "Unknown error") + ".";
}

std::optional<std::string> read(const std::filesystem::path &path)
{
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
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
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n == 0) {
            return bytes;
        }
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            fail("read", path, errno);
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
}

void replace(const std::filesystem::path &path, std::string_view bytes, ReplaceOptions options)
{
    makeFolders(path.parent_path());
    const auto target = options.throughSymlink ? linkTarget(path) : path;
    struct stat original {};
    const bool exists = ::lstat(target.c_str(), &original) == 0 && S_ISREG(original.st_mode);
    const auto temporary = target.parent_path() / ("." + target.filename().string() + ".morvane-" +
                                                   Uuid::generate().toString());
    const mode_t createMode = options.mode ? 0600 : exists ? 0600 : 0666;
    Descriptor fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                         createMode));
    if (fd.get() < 0) {
        fail("write", path, errno);
    }
    const auto failed = [&](int error) {
        ::unlink(temporary.c_str());
        fail("write", path, error);
    };
    if (exists) {
        // Owner first: changing it may clear set-id bits that the mode then restores. Only
        // the superuser may give a file away; the group alone may still be allowed.
        struct stat created {};
        if (::fstat(fd.get(), &created) == 0 &&
            (created.st_uid != original.st_uid || created.st_gid != original.st_gid) &&
            ::fchown(fd.get(), original.st_uid, original.st_gid) != 0) {
            [[maybe_unused]] const int ignored =
                ::fchown(fd.get(), static_cast<uid_t>(-1), original.st_gid);
        }
    }
    if (options.mode || exists) {
        const mode_t mode = options.mode ? *options.mode : original.st_mode & 07777;
        if (::fchmod(fd.get(), mode) != 0) {
            failed(errno);
        }
    }
    if (!writeAll(fd.get(), bytes) || ::fsync(fd.get()) != 0 || fd.close() != 0) {
        failed(errno);
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        failed(errno);
    }
    syncFolder(target.parent_path());
}

bool createExclusive(const std::filesystem::path &path, std::string_view bytes, mode_t mode)
{
    makeFolders(path.parent_path());
    Descriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode));
    if (fd.get() < 0) {
        if (errno == EEXIST) {
            return false;
        }
        fail("write", path, errno);
    }
    // The umask may have taken bits away; the mode is what was asked for.
    if (::fchmod(fd.get(), mode) != 0 || !writeAll(fd.get(), bytes) || ::fsync(fd.get()) != 0 ||
        fd.close() != 0) {
        fail("write", path, errno);
    }
    syncFolder(path.parent_path());
    return true;
}

void removeIfPresent(const std::filesystem::path &path)
{
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
        fail("remove", path, errno);
    }
}

} // namespace morvane::InstallFiles
