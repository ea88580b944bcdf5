#pragma once

#include "app/claude/store/ClaudeSessionStore.hpp"
#include "app/persistence/SerialStoreWriter.hpp"
#include "core/claude/store/ClaudeStoreWrite.hpp"

namespace morvane {

// The session monitor's writer. A rejected write is reported (as the store's own
// Failure<ClaudeSessionStoreError>) and dropped: the session's next batch writes its
// records again.
using ClaudeStoreWriter =
    SerialStoreWriter<ClaudeSessionStore, ClaudeWriteQueue, RejectedWrite::dropped>;

} // namespace morvane
