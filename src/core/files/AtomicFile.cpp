#include "core/files/AtomicFile.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "core/shared/Uuid.hpp"

namespace morvane {
namespace {

// As many links as the kernel follows before it reports a loop.
constexpr int maximumLinkHops = 40;

// The file a chain of links ends at; the file itself when it is no link. A link whose
// target does not exist yet resolves to that target, so the write creates it.
std::filesystem::path linkTarget(const std::filesystem::path &path, std::error_code &error)
{
    std::filesystem::path current = path;
    for (int hop = 0; hop < maximumLinkHops; ++hop) {
        struct stat status {};
        if (::lstat(current.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
            return current;
        }
        const auto next = std::filesystem::read_symlink(current, error);
        if (error) {
            return current;
        }
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
    error = std::make_error_code(std::errc::too_many_symbolic_link_levels);
    return current;
}

} // namespace

AtomicFile::AtomicFile(std::filesystem::path target, Options options)
    : m_target(std::move(target)), m_durable(options.durable)
{
    if (options.throughSymbolicLink) {
        m_target = linkTarget(m_target, m_error);
        if (m_error) {
            return;
        }
    }
    std::string prefix = std::move(options.temporaryPrefix);
    if (prefix.empty()) {
        prefix = "." + m_target.filename().string() + ".";
    }
    m_temporary = m_target.parent_path() / (prefix + Uuid::generate().toString());

    struct stat original {};
    const bool exists = ::stat(m_target.c_str(), &original) == 0;
    // A replacement starts private and takes the original's mode before any content goes
    // in.
    const mode_t createMode = exists ? 0600 : options.newFileMode;
    m_descriptor = FileDescriptor(::open(
        m_temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, createMode));
    if (!m_descriptor) {
        m_error = std::error_code(errno, std::generic_category());
        m_temporary.clear(); // not ours: nothing to remove
        return;
    }
    if (!exists) {
        setMode(options.mode);
        return;
    }
    // Owner first: changing it may clear set-id bits that the mode then restores. Compared
    // with what the new file got, not with our own ids: a folder with the set-group-id bit
    // hands its group to new files. Only the superuser may give a file away, so a refusal
    // is expected; the group alone may still be allowed.
    struct stat created {};
    if (::fstat(m_descriptor.get(), &created) == 0 &&
        (created.st_uid != original.st_uid || created.st_gid != original.st_gid) &&
        ::fchown(m_descriptor.get(), original.st_uid, original.st_gid) != 0) {
        [[maybe_unused]] const int ignored =
            ::fchown(m_descriptor.get(), static_cast<uid_t>(-1), original.st_gid);
    }
    setMode(options.mode.value_or(original.st_mode & 07777));
}

void AtomicFile::setMode(std::optional<mode_t> mode)
{
    if (mode && ::fchmod(m_descriptor.get(), *mode) != 0) {
        fail(errno);
    }
}

AtomicFile::~AtomicFile()
{
    if (!m_committed && !m_temporary.empty()) {
        m_descriptor.reset();
        ::unlink(m_temporary.c_str());
    }
}

void AtomicFile::fail(int errorNumber)
{
    if (!m_error) {
        m_error = std::error_code(errorNumber, std::generic_category());
    }
}

bool AtomicFile::append(std::string_view data)
{
    if (!m_error && !m_descriptor.writeAll(data)) {
        fail(errno);
    }
    return !m_error;
}

std::error_code AtomicFile::targetChanged()
{
    return std::make_error_code(std::errc::operation_canceled);
}

std::error_code AtomicFile::commit()
{
    return finish(true, {});
}

std::error_code AtomicFile::commit(const std::function<bool()> &stillCurrent)
{
    return finish(true, stillCurrent);
}

std::error_code AtomicFile::commitWithoutReplacing()
{
    return finish(false, {});
}

std::error_code AtomicFile::finish(bool replacing, const std::function<bool()> &stillCurrent)
{
    if (m_error || m_committed) {
        return m_error;
    }
    if ((m_durable && ::fsync(m_descriptor.get()) != 0) || m_descriptor.reset() != 0) {
        fail(errno);
        return m_error;
    }
    if (stillCurrent && !stillCurrent()) {
        m_error = targetChanged();
        return m_error;
    }
    if (replacing) {
        if (::rename(m_temporary.c_str(), m_target.c_str()) != 0) {
            fail(errno);
            return m_error;
        }
    } else if (::renameat2(AT_FDCWD, m_temporary.c_str(), AT_FDCWD, m_target.c_str(),
                           RENAME_NOREPLACE) != 0) {
        if (errno != EINVAL && errno != ENOSYS) {
            fail(errno);
            return m_error;
        }
        // A file system without the no-replace rename: a hard link is never made over an
        // existing name either.
        if (::link(m_temporary.c_str(), m_target.c_str()) != 0) {
            fail(errno);
            return m_error;
        }
        ::unlink(m_temporary.c_str());
    }
    m_committed = true;
    if (!m_durable) {
        return {};
    }
    auto folderPath = m_target.parent_path();
    if (folderPath.empty()) {
        folderPath = ".";
    }
    const FileDescriptor folder(::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder) {
        ::fsync(folder.get());
    }
    return {};
}

std::error_code AtomicFile::write(const std::filesystem::path &target, std::string_view data,
                                  const Options &options)
{
    AtomicFile file(target, options);
    file.append(data);
    return file.commit();
}

} // namespace morvane
