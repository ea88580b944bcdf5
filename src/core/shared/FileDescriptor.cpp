/*
 * Keeps a descriptor owned by one object at a time, with -1 standing for none. Moving, reset and
 * release each leave -1 behind as they take the number, so the destructor closes only what is
 * still held.
 */
#include "core/shared/FileDescriptor.hpp"

#include <unistd.h>

#include <cerrno>
#include <utility>

namespace morvane {

FileDescriptor::FileDescriptor(FileDescriptor &&other) noexcept
    : m_descriptor(std::exchange(other.m_descriptor, -1))
{
}

FileDescriptor &FileDescriptor::operator=(FileDescriptor &&other) noexcept
{
    // Without this test, moving an object onto itself would close its own descriptor.
    if (this != &other) {
        reset();
        m_descriptor = std::exchange(other.m_descriptor, -1);
    }
    return *this;
}

FileDescriptor::~FileDescriptor()
{
    reset();
}

int FileDescriptor::reset()
{
    if (m_descriptor < 0) {
        return 0;
    }
    // Never retried on EINTR: Linux has released the descriptor whatever close reports.
    return ::close(std::exchange(m_descriptor, -1));
}

int FileDescriptor::release()
{
    return std::exchange(m_descriptor, -1);
}

bool FileDescriptor::writeAll(std::string_view data) const
{
    while (!data.empty()) {
        const ssize_t n = ::write(m_descriptor, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        // A write may take fewer bytes than offered; the loop continues with the rest.
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

} // namespace morvane
