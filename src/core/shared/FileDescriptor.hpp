#pragma once

// The one owning handle of a POSIX file descriptor: closed when it goes out of scope,
// moved but never copied.

#include <string_view>

namespace morvane {

class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int descriptor) : m_descriptor(descriptor) {}
    FileDescriptor(FileDescriptor &&other) noexcept;
    FileDescriptor &operator=(FileDescriptor &&other) noexcept;
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;
    ~FileDescriptor();

    int get() const { return m_descriptor; }
    explicit operator bool() const { return m_descriptor >= 0; }

    // Closes now and returns what close returned (0 when nothing was open): on some file
    // systems a failed close is the first sign of a failed write.
    int reset();
    // Gives the descriptor up without closing it.
    int release();

    // Writes every byte, retrying short and interrupted writes. False with errno set when
    // a write fails.
    bool writeAll(std::string_view data) const;

private:
    int m_descriptor = -1;
};

} // namespace morvane
