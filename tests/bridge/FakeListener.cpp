/*
 * Runs a real Unix socket listener for tests on one background thread, which takes connections one
 * after another and records what it read from them. Tests wait on the state this thread updates;
 * m_mutex guards it and m_changed announces changes. A pipe serves as the stop signal: the
 * thread's polls watch its read end, so closing the write end wakes them.
 */
#include "FakeListener.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <utility>

namespace morvane::test {
namespace {

int boundSocket(const std::string &path)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    sockaddr_un address{};
    // The strict limit keeps a byte for the terminating zero, which the zeroed address supplies:
    // with the 108 bytes Linux gives sun_path, 107 is the longest path.
    if (path.size() >= sizeof address.sun_path) {
        throw std::runtime_error("socket path too long for a test listener: " + path);
    }
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.data(), path.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        throw std::runtime_error("cannot bind a test socket at " + path);
    }
    return fd;
}

} // namespace

FakeListener::FakeListener(std::string path, Mode mode) : m_path(std::move(path)), m_mode(mode)
{
    m_socket = boundSocket(m_path);
    if (::listen(m_socket, 64) != 0 || ::pipe2(m_stop, O_CLOEXEC) != 0) {
        throw std::runtime_error("cannot listen at " + m_path);
    }
    // Started last, since run() uses the socket and the pipe at once. Clients can connect as soon
    // as the constructor returns.
    m_thread = std::thread([this] { run(); });
}

FakeListener::~FakeListener()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    // Needed for a stalled connection, whose wait does not watch the pipe.
    m_changed.notify_all();
    ::close(m_stop[1]);
    // The thread may still poll the pipe's read end and the socket, so both stay open until it has
    // finished.
    m_thread.join();
    ::close(m_stop[0]);
    if (m_socket >= 0) {
        ::close(m_socket);
    }
    ::unlink(m_path.c_str());
}

void FakeListener::run()
{
    for (;;) {
        pollfd waiting[2] = {{m_socket, POLLIN, 0}, {m_stop[0], POLLIN, 0}};
        if (::poll(waiting, 2, -1) < 0 && errno == EINTR) {
            continue;
        }
        if (waiting[1].revents != 0) {
            return;
        }
        const int connection = ::accept4(m_socket, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) {
            continue;
        }
        {
            std::lock_guard lock(m_mutex);
            ++m_accepted;
        }
        m_changed.notify_all();
        // m_released stays set, so connections after a release are closed at once. Stalled ones
        // count in m_accepted but never reach m_connections.
        if (m_mode == Mode::stall) {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return m_released || m_stopping; });
            ::close(connection);
            continue;
        }
        std::string bytes;
        for (;;) {
            pollfd reading[2] = {{connection, POLLIN, 0}, {m_stop[0], POLLIN, 0}};
            if (::poll(reading, 2, -1) < 0 && errno == EINTR) {
                continue;
            }
            // Only the stop pipe woke the poll. Input ready at the same time is read first.
            if (reading[0].revents == 0) {
                break;
            }
            char buffer[65536];
            const ssize_t count = ::read(connection, buffer, sizeof buffer);
            if (count > 0) {
                bytes.append(buffer, static_cast<std::size_t>(count));
            } else if (count == 0 || errno != EINTR) {
                break;
            }
        }
        if (m_mode != Mode::silent) {
            // The application's receipt: the bytes are taken.
            [[maybe_unused]] const auto sent = ::send(connection, "\n", 1, MSG_NOSIGNAL);
        }
        ::close(connection);
        {
            // In Mode::once the socket closes under the same lock that records the connection, so
            // a test that sees the connection knows later ones are refused.
            std::lock_guard lock(m_mutex);
            m_connections.push_back(std::move(bytes));
            if (m_mode == Mode::once) {
                ::close(std::exchange(m_socket, -1));
            }
        }
        m_changed.notify_all();
        if (m_mode == Mode::once) {
            return;
        }
    }
}

std::vector<std::string> FakeListener::connections() const
{
    std::lock_guard lock(m_mutex);
    return m_connections;
}

bool FakeListener::waitUntil(const std::function<bool()> &condition,
                             std::chrono::milliseconds limit) const
{
    // The condition runs with m_mutex held, so it must read the members directly: calling
    // connections() from it would lock the mutex twice.
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, limit, condition);
}

bool FakeListener::waitForConnections(std::size_t count, std::chrono::milliseconds limit) const
{
    return waitUntil([&] { return m_connections.size() >= count; }, limit);
}

bool FakeListener::waitForAccepted(std::size_t count, std::chrono::milliseconds limit) const
{
    return waitUntil([&] { return m_accepted >= count; }, limit);
}

void FakeListener::release()
{
    {
        std::lock_guard lock(m_mutex);
        m_released = true;
    }
    m_changed.notify_all();
}

void makeStaleSocket(const std::string &path)
{
    ::close(boundSocket(path));
}

} // namespace morvane::test
