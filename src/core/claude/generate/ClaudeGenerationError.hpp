#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace morvane {

// Why a generator gave no answer. The sentence a user sees for each case is chosen by
// whoever shows the failure; `description()` is for the rest of the program.
class ClaudeGenerationError {
public:
    enum class Case { failed, binaryNotFound, timedOut, notPermitted };

    // The tool ran and ended with a non-zero status; `message` is the start of its error
    // output.
    static ClaudeGenerationError failed(std::int32_t status, std::string message)
    {
        return ClaudeGenerationError(Case::failed, status, std::move(message));
    }
    static ClaudeGenerationError binaryNotFound()
    {
        return ClaudeGenerationError(Case::binaryNotFound);
    }
    static ClaudeGenerationError timedOut() { return ClaudeGenerationError(Case::timedOut); }
    static ClaudeGenerationError notPermitted()
    {
        return ClaudeGenerationError(Case::notPermitted);
    }

    Case tag() const { return m_case; }
    bool is(Case c) const { return m_case == c; }
    // The values of `failed`; 0 and empty for every other case.
    std::int32_t status() const { return m_status; }
    const std::string &message() const { return m_message; }

    bool operator==(const ClaudeGenerationError &) const = default;

    std::string description() const;

private:
    explicit ClaudeGenerationError(Case c, std::int32_t status = 0, std::string message = {})
        : m_case(c), m_status(status), m_message(std::move(message))
    {
    }

    Case m_case;
    std::int32_t m_status;
    std::string m_message; // kept empty unless failed, so == compares by case
};

} // namespace morvane
