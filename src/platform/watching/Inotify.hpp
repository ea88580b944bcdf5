#pragma once

// Linux file-system events. Every inotify call of the program lives in this file pair.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace morvane {

class Inotify {
public:
    enum Events : std::uint32_t {
        // The entries of a folder changed: created, deleted, renamed in or out.
        entriesChanged = 1u << 0,
        // A file was written (during a write and when closed after writing).
        contentChanged = 1u << 1,
        // The watched item itself went away or was renamed.
        selfGone = 1u << 2,
        // An entry's owner, permissions or times changed (or the watched item's own).
        attributesChanged = 1u << 3,
    };

    struct Event {
        int watch = -1; // -1: events were lost (the queue overflowed); look at everything
        std::uint32_t events = 0;
        std::string name; // the entry inside a watched folder, empty for the folder itself
    };

    // Absent when the kernel refuses an instance (too many open).
    static std::optional<Inotify> create();
    Inotify(Inotify &&other) noexcept;
    Inotify &operator=(Inotify &&other) noexcept;
    Inotify(const Inotify &) = delete;
    Inotify &operator=(const Inotify &) = delete;
    ~Inotify();

    // A descriptor that becomes readable when events wait; non-blocking.
    int descriptor() const { return m_fd; }

    // Watches the item itself, never a link's target; absent when it cannot be watched.
    std::optional<int> watch(const std::filesystem::path &path, std::uint32_t events);
    void unwatch(int watch);
    // Every event that waits now (none when nothing does).
    std::vector<Event> readEvents();

private:
    explicit Inotify(int fd) : m_fd(fd) {}
    int m_fd;
};

} // namespace morvane
