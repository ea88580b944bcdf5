/*
 * Makes, probes and reads Unix domain stream sockets for both ends of a local connection, and
 * waits on them with poll. On the listening side the folder must exist first; the device and inode
 * numbers that listen returns are kept for removeIfSame, which uses them to tell this socket from
 * a later one at the same path. The connecting side uses a blocking socket with a send timeout. A
 * Poller is refilled with clear and add, then wait stores the results that ready looks up by
 * index.
 */
#include "platform/claude/ingest/LocalSocket.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

#include "core/shared/Error.hpp"
#include "platform/claude/ingest/ClaudeSocketListenerError.hpp"

namespace morvane::LocalSocket {
namespace {

constexpr std::size_t readChunk = 16 * 1024;

using ListenerFailure = Failure<ClaudeSocketListenerError>;

// Callers check the length first.
sockaddr_un addressOf(const std::string &path)
{
    // Zeroing supplies the terminator that memcpy does not write: with at most 103 bytes of path
    // in Linux's 108-byte sun_path, at least five zero bytes follow.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.data(), path.size());
    return address;
}

// A socket at `path` that refuses connections was left by a run that ended; one that
// accepts (or is too busy to) belongs to a live listener.
bool isStaleSocket(const std::string &path)
{
    const FileDescriptor probe(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!probe) {
        return false;
    }
    const auto address = addressOf(path);
    if (::connect(probe.get(), reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0) {
        return false;
    }
    // Only a refusal shows that nobody listens. A live listener with a full queue gives EAGAIN on
    // this non-blocking probe, and an error such as EACCES proves nothing, so both count as not
    // stale and the file stays.
    return errno == ECONNREFUSED;
}

} // namespace

void createFolders(const std::filesystem::path &folder)
{
    if (folder.empty()) {
        return;
    }
    std::filesystem::path current;
    // For /a/b the loop tries /, /a and /a/b in turn. EEXIST is the normal answer for parts
    // already there, but mkdir gives it for a plain file too, which is why the whole path is
    // checked with stat afterwards.
    for (const auto &component : folder) {
        current /= component;
        if (::mkdir(current.c_str(), 0700) == 0 || errno == EEXIST) {
            continue;
        }
        const int error = errno;
        throw std::filesystem::filesystem_error("cannot create folder", current,
                                                std::error_code(error, std::generic_category()));
    }
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        throw std::filesystem::filesystem_error("cannot create folder", folder,
                                                std::make_error_code(std::errc::not_a_directory));
    }
}

BoundSocket listen(const std::string &path, int backlog)
{
    if (path.size() > maxPathBytes) {
        throw ListenerFailure(ClaudeSocketListenerError::pathTooLong(path));
    }
    struct stat existing {};
    // lstat does not follow a symbolic link, so a link at this path is not taken for a socket and
    // stays; bind then fails because the name is in use.
    if (::lstat(path.c_str(), &existing) == 0 && S_ISSOCK(existing.st_mode) &&
        isStaleSocket(path)) {
        ::unlink(path.c_str());
    }

    BoundSocket bound;
    bound.descriptor =
        FileDescriptor(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!bound.descriptor) {
        throw ListenerFailure(ClaudeSocketListenerError::socketUnavailable(errno));
    }
    const auto address = addressOf(path);
    if (::bind(bound.descriptor.get(), reinterpret_cast<const sockaddr *>(&address),
               sizeof address) != 0) {
        throw ListenerFailure(ClaudeSocketListenerError::bindFailed(path, errno));
    }
    // The folder is private already; the socket's own mode keeps it private should the
    // folder's mode ever change.
    ::chmod(path.c_str(), 0600);
    struct stat made {};
    if (::lstat(path.c_str(), &made) == 0) {
        bound.device = made.st_dev;
        bound.inode = made.st_ino;
    }
    if (::listen(bound.descriptor.get(), backlog) != 0) {
        // removeIfSame makes system calls of its own, which could overwrite the errno of the
        // failed listen.
        const int error = errno;
        removeIfSame(path, bound.device, bound.inode);
        throw ListenerFailure(ClaudeSocketListenerError::bindFailed(path, error));
    }
    return bound;
}

void removeIfSame(const std::string &path, dev_t device, ino_t inode)
{
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode) && info.st_dev == device &&
        info.st_ino == inode) {
        ::unlink(path.c_str());
    }
}

std::optional<FileDescriptor> accept(const FileDescriptor &listening)
{
    for (;;) {
        const int connection =
            ::accept4(listening.get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (connection >= 0) {
            return FileDescriptor(connection);
        }
        if (errno != EINTR) {
            return std::nullopt;
        }
    }
}

std::optional<uid_t> peerUid(const FileDescriptor &connection)
{
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (::getsockopt(connection.get(), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 ||
        length != sizeof credentials) {
        return std::nullopt;
    }
    return credentials.uid;
}

uid_t currentUid()
{
    return ::geteuid();
}

std::optional<FileDescriptor> connectTo(const std::string &path, std::chrono::milliseconds timeout)
{
    if (path.size() > maxPathBytes) {
        return std::nullopt;
    }
    FileDescriptor connection(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!connection) {
        return std::nullopt;
    }
    // The seconds are split off because tv_usec must stay below one million: 1500 ms becomes 1 s
    // and 500000 µs. The kernel takes a zero limit as no limit, so callers need a positive
    // timeout.
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(timeout);
    const timeval limit{static_cast<time_t>(seconds.count()),
                        static_cast<suseconds_t>(
                            std::chrono::duration_cast<std::chrono::microseconds>(timeout - seconds)
                                .count())};
    // On a local socket the send timeout bounds a connect to a listener whose queue is full.
    if (::setsockopt(connection.get(), SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit) != 0) {
        return std::nullopt;
    }
    // An interrupted connect goes on without us: the caller tries again with a new socket.
    const auto address = addressOf(path);
    if (::connect(connection.get(), reinterpret_cast<const sockaddr *>(&address),
                  sizeof address) != 0) {
        return std::nullopt;
    }
    return connection;
}

bool sendAll(const FileDescriptor &connection, std::string_view bytes)
{
    while (!bytes.empty()) {
        // A send may take only part: if 4 of 10 bytes go, the next round starts at the fifth. The
        // timeout applies to each send, so a slow peer can hold the whole call for longer.
        const auto sent = ::send(connection.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

void acknowledge(const FileDescriptor &connection)
{
    const char receipt = '\n';
    while (::send(connection.get(), &receipt, 1, MSG_NOSIGNAL | MSG_DONTWAIT) < 0 &&
           errno == EINTR) {
    }
}

ReadStatus readAvailable(const FileDescriptor &connection, std::string &bytes, std::size_t limit)
{
    std::array<char, readChunk> buffer;
    // The limit is checked before a read, not within it, so `bytes` can overshoot: with a limit of
    // 20000 and 19999 held, a full read leaves 36383. What was appended stays there whatever
    // status is returned.
    while (bytes.size() < limit) {
        const auto count = ::read(connection.get(), buffer.data(), buffer.size());
        if (count > 0) {
            bytes.append(buffer.data(), static_cast<std::size_t>(count));
            continue;
        }
        if (count == 0) {
            return ReadStatus::endOfFile;
        }
        if (errno == EINTR) {
            continue;
        }
        return errno == EAGAIN || errno == EWOULDBLOCK ? ReadStatus::wouldBlock
                                                       : ReadStatus::failed;
    }
    return ReadStatus::limitReached;
}

WakeSignal::WakeSignal() : m_descriptor(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

void WakeSignal::notify()
{
    const std::uint64_t one = 1;
    // The write gives EAGAIN only when the counter would overflow, and then the descriptor is
    // readable anyway, so the result can be dropped. Once notified, the descriptor stays ready
    // until someone reads it.
    [[maybe_unused]] const auto written = ::write(m_descriptor.get(), &one, sizeof one);
}

void Poller::clear()
{
    m_descriptors.clear();
    m_events.clear();
}

std::size_t Poller::add(const FileDescriptor &descriptor)
{
    m_descriptors.push_back(descriptor.get());
    // Both vectors grow together, so the returned index fits either. Just the raw number is kept:
    // the FileDescriptor must stay open until wait has returned.
    m_events.push_back(0);
    return m_descriptors.size() - 1;
}

void Poller::wait(std::optional<std::chrono::milliseconds> timeout)
{
    std::vector<pollfd> entries(m_descriptors.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        entries[i] = pollfd{m_descriptors[i], POLLIN, 0};
    }
    // A negative timeout is raised to 0, which polls without waiting, because poll reads a
    // negative value as no limit; -1 is kept for an absent timeout.
    const int milliseconds =
        timeout ? static_cast<int>(std::max<std::chrono::milliseconds::rep>(timeout->count(), 0))
                : -1;
    if (::poll(entries.data(), entries.size(), milliseconds) < 0) {
        // After a failure, an interruption by a signal included, nothing counts as ready, so
        // callers must be prepared to wait again.
        entries.assign(entries.size(), pollfd{});
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        m_events[i] = entries[i].revents;
    }
}

bool Poller::ready(std::size_t index) const
{
    // poll reports the last three without being asked for them; counting them as ready sends the
    // caller on to read, where the end or error shows.
    return (m_events[index] & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) != 0;
}

} // namespace morvane::LocalSocket
