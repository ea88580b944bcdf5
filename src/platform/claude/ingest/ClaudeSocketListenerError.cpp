/*
 * Builds a start-up failure with just the fields its case uses and words it for the user;
 * description() picks the fields by kind alone, so it and the factories must agree on them.
 */
#include "platform/claude/ingest/ClaudeSocketListenerError.hpp"

#include <utility>

namespace morvane {

ClaudeSocketListenerError ClaudeSocketListenerError::socketUnavailable(std::int32_t errorNumber)
{
    return {Case::socketUnavailable, {}, errorNumber};
}

ClaudeSocketListenerError ClaudeSocketListenerError::pathTooLong(std::string path)
{
    return {Case::pathTooLong, std::move(path), 0};
}

ClaudeSocketListenerError ClaudeSocketListenerError::bindFailed(std::string path,
                                                                std::int32_t errorNumber)
{
    return {Case::bindFailed, std::move(path), errorNumber};
}

std::string ClaudeSocketListenerError::description() const
{
    switch (kind) {
    case Case::socketUnavailable:
        return "Morvane could not open a socket for the Claude Code integration (errno " +
               std::to_string(errorNumber) + ").";
    case Case::pathTooLong:
        return "The Claude Code integration socket path is too long for the system limit: " + path;
    case Case::bindFailed:
        return "Morvane could not listen at " + path + " (errno " + std::to_string(errorNumber) +
               ").";
    }
    // Reached only when kind holds no listed value; leaving out a default label lets the compiler
    // warn about a new case without text.
    return {};
}

} // namespace morvane
