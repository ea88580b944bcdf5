/*
 * Gives each generation failure a plain sentence, adding the tool's status and message when it
 * failed.
 */
#include "core/claude/generate/ClaudeGenerationError.hpp"

namespace morvane {

std::string ClaudeGenerationError::description() const
{
    switch (m_case) {
    case Case::failed:
        // Status 1 with message "boom" ends in "status 1: boom", with no full stop added; an empty
        // message gives "status 1."
        return "The claude tool ended with status " + std::to_string(m_status) +
               (m_message.empty() ? std::string(".") : ": " + m_message);
    case Case::binaryNotFound:
        return "The claude tool could not be found or started.";
    case Case::timedOut:
        return "The claude tool did not answer in time.";
    case Case::notPermitted:
        return "Generation is not permitted by the privacy settings.";
    }
    return {};
}

} // namespace morvane
