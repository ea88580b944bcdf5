#pragma once

// The clipboard held on an X11 connection of its own by a program that never answers a
// request for it, as one that hangs does; it counts the requests it leaves unanswered.

#include <memory>

class SilentOwner {
public:
    SilentOwner();
    ~SilentOwner();
    SilentOwner(const SilentOwner &) = delete;
    SilentOwner &operator=(const SilentOwner &) = delete;

    int asked() const;

private:
    struct Connection;
    std::unique_ptr<Connection> m_connection;
};
