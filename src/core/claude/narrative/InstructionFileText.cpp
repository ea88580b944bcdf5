/*
 * Opens a path without blocking, checks what was opened and reads it into a string up to a byte
 * limit. read makes the system calls and calls withoutCutSequence only when the buffer came back
 * full, since only then can the limit have split a character. sequenceLength tells that function
 * how many bytes the last lead byte calls for.
 */
#include "core/claude/narrative/InstructionFileText.hpp"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/shared/FileDescriptor.hpp"

namespace morvane::InstructionFileText {

namespace {

// The length of the sequence a lead byte opens; 0 for a continuation or invalid byte.
std::size_t sequenceLength(unsigned char lead)
{
    if (lead < 0x80) {
        return 1;
    }
    if ((lead & 0xE0) == 0xC0) {
        return 2;
    }
    if ((lead & 0xF0) == 0xE0) {
        return 3;
    }
    if ((lead & 0xF8) == 0xF0) {
        return 4;
    }
    return 0;
}

} // namespace

std::string_view withoutCutSequence(std::string_view text)
{
    // Look back over at most three continuation bytes for the lead of the last sequence.
    std::size_t start = text.size();
    // A text ending in the bytes E2 82 passes over 82 and stops at E2, which calls for 3 bytes
    // where 2 remain, so both go. An invalid lead has length 0 and is kept.
    for (std::size_t back = 0; back < 4 && start > 0; ++back) {
        const auto byte = static_cast<unsigned char>(text[start - 1]);
        --start;
        if ((byte & 0xC0) != 0x80) {
            const std::size_t length = sequenceLength(byte);
            if (length > text.size() - start) {
                return text.substr(0, start);
            }
            return text;
        }
    }
    return text;
}

std::optional<std::string> read(const std::string &path, Links links, std::size_t limit)
{
    int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    if (links == Links::refuse) {
        flags |= O_NOFOLLOW;
    }
    FileDescriptor fd(::open(path.c_str(), flags));
    struct stat info {};
    // The type is checked on the open descriptor, not the path, so the file checked is the file
    // read.
    if (!fd || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    std::string text(limit, '\0');
    std::size_t filled = 0;
    while (filled < limit) {
        const ssize_t got = ::read(fd.get(), text.data() + filled, limit - filled);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return std::nullopt;
        }
        if (got == 0) {
            break;
        }
        filled += static_cast<std::size_t>(got);
    }
    text.resize(filled);
    if (filled == limit) {
        text.resize(withoutCutSequence(text).size());
    }
    return text;
}

} // namespace morvane::InstructionFileText
