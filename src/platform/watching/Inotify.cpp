/*
 * Wraps one Linux inotify instance and owns its descriptor. watch translates the class's event
 * bits into kernel masks, and readEvents translates the kernel's answers back. Watch numbers have
 * meaning only within the instance that gave them, and reading removes events from the queue, so
 * two readers of one instance would take events from each other.
 */
#include "platform/watching/Inotify.hpp"

#include <array>
#include <cerrno>
#include <cstring>
#include <utility>

#include <sys/inotify.h>
#include <unistd.h>

namespace morvane {

std::optional<Inotify> Inotify::create()
{
    // Non-blocking, so that readEvents ends at an empty queue instead of waiting there;
    // close-on-exec keeps the descriptor out of programs the process executes.
    const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    return Inotify(fd);
}

// The value -1 marks a moved-from object, whose destructor then closes nothing.
Inotify::Inotify(Inotify &&other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}

Inotify &Inotify::operator=(Inotify &&other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

Inotify::~Inotify()
{
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

std::optional<int> Inotify::watch(const std::filesystem::path &path, std::uint32_t events)
{
    std::uint32_t mask = IN_DONT_FOLLOW;
    if (events & entriesChanged) {
        mask |= IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
    }
    if (events & contentChanged) {
        mask |= IN_MODIFY | IN_CLOSE_WRITE;
    }
    if (events & selfGone) {
        mask |= IN_DELETE_SELF | IN_MOVE_SELF;
    }
    if (events & attributesChanged) {
        mask |= IN_ATTRIB;
    }
    // Adding an item this instance already watches returns its existing descriptor and replaces
    // its mask, so the events of the last call apply.
    const int watch = ::inotify_add_watch(m_fd, path.c_str(), mask);
    if (watch < 0) {
        return std::nullopt;
    }
    return watch;
}

void Inotify::unwatch(int watch)
{
    ::inotify_rm_watch(m_fd, watch);
}

std::vector<Inotify::Event> Inotify::readEvents()
{
    std::vector<Event> events;
    // A read fails if the next event does not fit; the buffer holds many times a header plus the
    // longest file name.
    alignas(inotify_event) std::array<char, 16 * 1024> buffer;
    while (true) {
        const ssize_t n = ::read(m_fd, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return events; // EAGAIN: nothing more waits
        }
        for (ssize_t offset = 0; offset < n;) {
            inotify_event raw;
            std::memcpy(&raw, buffer.data() + offset, sizeof raw);
            Event event;
            event.watch = raw.wd;
            // A queue overflow arrives with descriptor -1 and counts as changed entries.
            if (raw.mask & (IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_Q_OVERFLOW)) {
                event.events |= entriesChanged;
            }
            if (raw.mask & (IN_MODIFY | IN_CLOSE_WRITE)) {
                event.events |= contentChanged;
            }
            // The kernel sends IN_IGNORED by itself when a watch ends, also after unwatch.
            if (raw.mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) {
                event.events |= selfGone;
            }
            if (raw.mask & IN_ATTRIB) {
                event.events |= attributesChanged;
            }
            if (raw.len > 0) {
                const char *name = buffer.data() + offset + sizeof(inotify_event);
                // The kernel pads names with NULs: "a.md" in a 16-byte field must give four
                // characters, not 16.
                event.name.assign(name, ::strnlen(name, raw.len));
            }
            events.push_back(std::move(event));
            // raw.len includes the padding, so a 16-byte header with a 16-byte name field puts the
            // next event 32 bytes on.
            offset += static_cast<ssize_t>(sizeof(inotify_event) + raw.len);
        }
    }
}

} // namespace morvane
