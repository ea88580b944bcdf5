#pragma once

#include <chrono>
#include <vector>

#include "app/persistence/ClipboardStore.hpp"

namespace morvane::StoreFlush {

// Applies the writes to the store one after another, in order, blocking the calling
// thread until all are done or `timeout` has passed. Returns the writes that were not
// applied: those the store rejected and those it had not finished in time (no further
// write is started after the timeout). The store must outlive its queued work, as an
// actor-backed store does by waiting for its thread when destroyed.
std::vector<StoreWrite> applyWithin(ClipboardStore &store, std::vector<StoreWrite> writes,
                                    std::chrono::milliseconds timeout);

} // namespace morvane::StoreFlush
