/*
 * Builds the store's failures and words them for the user. The factories set the kind and the
 * lasting flag together, so the two stay consistent.
 */
#include "core/claude/store/ClaudeSessionStoreError.hpp"

#include <utility>

namespace morvane {

ClaudeSessionStoreError ClaudeSessionStoreError::containerUnavailable(std::string underlying)
{
    // The values follow the struct's field order; the operation stays empty because description()
    // does not use it for this kind.
    return {Kind::containerUnavailable, {}, std::move(underlying), false};
}

ClaudeSessionStoreError ClaudeSessionStoreError::operationFailed(std::string operation,
                                                                 std::string underlying)
{
    return {Kind::operationFailed, std::move(operation), std::move(underlying), false};
}

ClaudeSessionStoreError ClaudeSessionStoreError::lastingRefusal(std::string operation,
                                                                std::string underlying)
{
    // Shares its kind with operationFailed() and reads the same; only the flag differs.
    return {Kind::operationFailed, std::move(operation), std::move(underlying), true};
}

std::string ClaudeSessionStoreError::description() const
{
    if (kind == Kind::containerUnavailable) {
        return "Morvane could not open the sessions store: " + underlying;
    }
    return "Morvane could not " + operation + ": " + underlying;
}

} // namespace morvane
