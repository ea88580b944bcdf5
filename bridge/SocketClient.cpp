/*
 * Carries bytes to a listener on a Unix domain socket without waiting past a deadline by more than
 * a short poll. Both send and deliver go through connected, which opens a non-blocking socket,
 * connects it and checks the peer's uid before any payload leaves, and then through writeAll.
 * deliver goes on to close its writing side and wait for a one-byte receipt. Each call has its own
 * socket, closed on every return by FileDescriptor, and one deadline covers all its stages, turned
 * into a poll time-out afresh before each wait.
 */
#include "SocketClient.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include "FileDescriptor.hpp"
#include "SupportFolder.hpp"

namespace morvane {

Deadline Deadline::fromNow(std::int64_t milliseconds)
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    // From 10 s and 900000000 ns, 1500 ms gives 11 s and 1400000000 ns, which the carry below
    // turns into 12 s and 400000000 ns. One carry is enough, as both nanosecond parts are under a
    // second.
    Deadline deadline{now.tv_sec + milliseconds / 1000,
                      now.tv_nsec + (milliseconds % 1000) * 1000000};
    if (deadline.nanoseconds >= 1000000000) {
        deadline.seconds += 1;
        deadline.nanoseconds -= 1000000000;
    }
    return deadline;
}

namespace SocketClient {
namespace {

// Polls one descriptor for writability. An interrupted poll is resumed with the same time-out.
bool waitWritable(int fd, int timeoutMilliseconds)
{
    pollfd entry{fd, POLLOUT, 0};
    int result;
    do {
        entry.revents = 0;
        result = ::poll(&entry, 1, timeoutMilliseconds);
    } while (result < 0 && errno == EINTR);
    if (result <= 0) {
        return false;
    }
    // A socket can be reported writable and broken at once, so an error or hang-up outweighs
    // POLLOUT.
    return (entry.revents & (POLLERR | POLLHUP | POLLNVAL)) == 0;
}

// Polls one descriptor for something to read (or its end).
bool waitReadable(int fd, int timeoutMilliseconds)
{
    pollfd entry{fd, POLLIN, 0};
    int result;
    do {
        entry.revents = 0;
        result = ::poll(&entry, 1, timeoutMilliseconds);
    } while (result < 0 && errno == EINTR);
    // Unlike in waitWritable, a hang-up counts as success here: the recv that follows tells a
    // receipt from a plain close.
    return result > 0;
}

bool connect(int fd, const sockaddr_un &address, std::optional<Deadline> deadline)
{
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0) {
        return true;
    }
    // A connect cut short by a signal goes on in the background just like one in progress, so both
    // are waited for instead of being called again.
    if (errno != EINPROGRESS && errno != EINTR) {
        return false;
    }
    const int timeout = deadline ? connectWaitMilliseconds(remainingMilliseconds(*deadline)) : -1;
    if (!waitWritable(fd, timeout)) {
        return false;
    }
    // Writable only says that the attempt has ended; SO_ERROR says whether it succeeded.
    int error = 0;
    socklen_t length = sizeof error;
    return ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
}

// A socket file in a folder someone else can write to could be anyone's listener; only one
// run by this user may read the payloads.
bool peerIs(int fd, uid_t expectedPeerUid)
{
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 ||
        length != sizeof credentials) {
        return false;
    }
    return credentials.uid == expectedPeerUid;
}

bool writeAll(int fd, std::string_view bytes, std::optional<Deadline> deadline)
{
    std::size_t offset = 0;
    // Empty input skips the loop and succeeds without touching the socket.
    while (offset < bytes.size()) {
        // MSG_NOSIGNAL keeps a vanished reader an error code even where SIGPIPE is not ignored.
        const ssize_t written =
            ::send(fd, bytes.data() + offset, bytes.size() - offset, MSG_NOSIGNAL);
        if (written > 0) {
            offset += static_cast<std::size_t>(written);
            continue;
        }
        if (written == 0) {
            return false;
        }
        if (errno == EINTR) {
            continue;
        }
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            return false;
        }
        // The deadline is consulted only when the socket buffer is full. After a time-out, the
        // listener may already hold the first `offset` bytes.
        const int timeout = deadline ? writeWaitMilliseconds(remainingMilliseconds(*deadline)) : -1;
        if (!waitWritable(fd, timeout)) {
            return false;
        }
    }
    return true;
}

} // namespace

std::optional<std::string> defaultPath()
{
    if (auto path = SupportFolder::overridePath("MORVANE_BRIDGE_SOCKET")) {
        return path;
    }
    if (auto folder = SupportFolder::path()) {
        return SupportFolder::joined(*folder, "bridge.sock");
    }
    return std::nullopt;
}

namespace {

FileDescriptor connected(const std::string &path, std::optional<Deadline> deadline,
                         uid_t expectedPeerUid)
{
    if (path.size() > maximumPathBytes) {
        return FileDescriptor();
    }
    // The zeroed address keeps the path terminated: at most 103 bytes are copied into the 108 of
    // Linux's sun_path.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.data(), path.size());

    FileDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!socket.isOpen()) {
        return FileDescriptor();
    }
    // In non-blocking mode connect, send and recv return at once, which leaves the waiting to poll
    // and its time-out.
    const int flags = ::fcntl(socket.get(), F_GETFL);
    if (flags < 0 || ::fcntl(socket.get(), F_SETFL, flags | O_NONBLOCK) < 0) {
        return FileDescriptor();
    }
    if (!connect(socket.get(), address, deadline) || !peerIs(socket.get(), expectedPeerUid)) {
        return FileDescriptor();
    }
    return socket;
}

} // namespace

bool send(std::string_view bytes, const std::string &path, std::optional<Deadline> deadline)
{
    return send(bytes, path, deadline, ::geteuid());
}

bool send(std::string_view bytes, const std::string &path, std::optional<Deadline> deadline,
          uid_t expectedPeerUid)
{
    FileDescriptor socket = connected(path, deadline, expectedPeerUid);
    // True means that the kernel took the bytes, not that the listener has read them; deliver is
    // the call that waits for that.
    return socket.isOpen() && writeAll(socket.get(), bytes, deadline);
}

bool deliver(std::string_view bytes, const std::string &path, Deadline deadline)
{
    return deliver(bytes, path, deadline, ::geteuid());
}

bool deliver(std::string_view bytes, const std::string &path, Deadline deadline,
             uid_t expectedPeerUid)
{
    FileDescriptor socket = connected(path, deadline, expectedPeerUid);
    // Shutting down only the writing side shows the listener the end of the input while the
    // receipt can still come back.
    if (!socket.isOpen() || !writeAll(socket.get(), bytes, deadline) ||
        ::shutdown(socket.get(), SHUT_WR) != 0) {
        return false;
    }
    for (;;) {
        char receipt = 0;
        const ssize_t count = ::recv(socket.get(), &receipt, 1, 0);
        if (count == 1) {
            return true;
        }
        // A count of 0 is a close without a receipt. errno is meaningful only for a negative
        // count, so 0 is tested first.
        if (count == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)) {
            return false;
        }
        if (errno == EINTR) {
            continue;
        }
        const int timeout = writeWaitMilliseconds(remainingMilliseconds(deadline));
        if (!waitReadable(socket.get(), timeout)) {
            return false;
        }
    }
}

std::int64_t remainingMilliseconds(const Deadline &deadline)
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    // The nanosecond part may be negative: from 11 s and 900000000 ns to 12 s and 400000000 ns is
    // 1000 - 500 = 500 ms.
    return (deadline.seconds - now.tv_sec) * 1000 + (deadline.nanoseconds - now.tv_nsec) / 1000000;
}

int connectWaitMilliseconds(std::int64_t remaining)
{
    if (remaining > 60) {
        return 50;
    }
    // 60 ms left gives 50 and 30 gives 20. A passed deadline still gives 1, because poll takes a
    // negative time-out as no limit.
    return static_cast<int>(std::max<std::int64_t>(remaining, 11) - 10);
}

int writeWaitMilliseconds(std::int64_t remaining)
{
    const auto wait = std::max<std::int64_t>(remaining, 11) - 10;
    // 5000 ms left gives 4990. The upper bound keeps a far deadline from turning negative in the
    // cast to int.
    return static_cast<int>(std::min<std::int64_t>(wait, std::numeric_limits<int>::max()));
}

} // namespace SocketClient
} // namespace morvane
