#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace morvane::test {

// Stands in for the application's socket listener: a real Unix socket whose connections are
// read to their end on a thread of its own.
class FakeListener {
public:
    enum class Mode {
        read,   // reads every connection to its end
        stall,  // accepts, reads nothing, and closes each connection once released
        once,   // reads the first connection to its end, then stops listening (the socket
                // file stays, refusing every later connection)
        silent, // reads every connection to its end but closes it without a receipt
    };

    explicit FakeListener(std::string path, Mode mode = Mode::read);
    ~FakeListener();
    FakeListener(const FakeListener &) = delete;
    FakeListener &operator=(const FakeListener &) = delete;

    // The bytes of every connection read to its end, in the order they were accepted.
    std::vector<std::string> connections() const;
    bool waitForConnections(std::size_t count,
                            std::chrono::milliseconds limit = std::chrono::seconds(5)) const;
    bool waitForAccepted(std::size_t count,
                         std::chrono::milliseconds limit = std::chrono::seconds(5)) const;
    // Lets stalled connections go: they are closed unread.
    void release();

private:
    void run();
    bool waitUntil(const std::function<bool()> &condition, std::chrono::milliseconds limit) const;

    std::string m_path;
    Mode m_mode;
    int m_socket = -1;
    int m_stop[2] = {-1, -1};
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::vector<std::string> m_connections;
    std::size_t m_accepted = 0;
    bool m_released = false;
    bool m_stopping = false;
    std::thread m_thread;
};

// Leaves a socket file at `path` that nobody listens on.
void makeStaleSocket(const std::string &path);

} // namespace morvane::test
