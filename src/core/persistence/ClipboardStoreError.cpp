/*
 * Builds the two kinds of store error and turns each into one sentence, putting the underlying
 * description last.
 */
#include "core/persistence/ClipboardStoreError.hpp"

#include <utility>

namespace morvane {

ClipboardStoreError ClipboardStoreError::containerUnavailable(std::string underlying)
{
    // The operation stays empty, as the description of this kind does not read it.
    return {Kind::containerUnavailable, {}, std::move(underlying)};
}

ClipboardStoreError ClipboardStoreError::operationFailed(std::string operation,
                                                         std::string underlying)
{
    return {Kind::operationFailed, std::move(operation), std::move(underlying)};
}

std::string ClipboardStoreError::description() const
{
    if (kind == Kind::containerUnavailable) {
        return "Morvane could not open its library: " + underlying;
    }
    return "Morvane could not " + operation + ": " + underlying;
}

} // namespace morvane
