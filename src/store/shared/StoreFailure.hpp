#pragma once

#include <exception>

#include "core/shared/Error.hpp"

namespace morvane {

// Runs one store operation and reports whatever SQLite or the file system throws as the
// store's own error, naming the operation; the store's own failures pass through as they are.
template <typename Error, typename Body> auto failingAs(const char *operation, Body &&body)
{
    try {
        return body();
    } catch (const Failure<Error> &) {
        throw;
    } catch (const std::exception &error) {
        throw Failure(Error::operationFailed(operation, error.what()));
    }
}

} // namespace morvane
