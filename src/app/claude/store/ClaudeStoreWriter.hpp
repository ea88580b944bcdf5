#pragma once

#include "app/claude/store/ClaudeSessionStore.hpp"
#include "app/persistence/SerialStoreWriter.hpp"
#include "core/claude/store/ClaudeStoreWrite.hpp"

namespace morvane {

// The session monitor's writer: everything waiting goes to the store as one list, in one
// transaction. A list the store rejects is reported (as the store's own
// Failure<ClaudeSessionStoreError>) and stays first in the queue, whole, tried again with
// the next change or at quit: dropped, the events it held would be lost.
using ClaudeStoreWriter =
    SerialStoreWriter<ClaudeSessionStore, ClaudeWriteQueue, RejectedWrite::retried>;

} // namespace morvane
