#pragma once

#include <cstdint>
#include <string>

namespace morvane {

// Why the socket listener could not start; `description()` is the text the user sees.
struct ClaudeSocketListenerError {
    enum class Case { socketUnavailable, pathTooLong, bindFailed };

    Case kind = Case::socketUnavailable;
    std::string path;             // pathTooLong, bindFailed
    std::int32_t errorNumber = 0; // socketUnavailable, bindFailed

    static ClaudeSocketListenerError socketUnavailable(std::int32_t errorNumber);
    static ClaudeSocketListenerError pathTooLong(std::string path);
    static ClaudeSocketListenerError bindFailed(std::string path, std::int32_t errorNumber);

    std::string description() const;

    bool operator==(const ClaudeSocketListenerError &) const = default;
};

} // namespace morvane
