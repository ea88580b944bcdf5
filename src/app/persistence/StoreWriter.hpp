#pragma once

#include "app/persistence/ClipboardStore.hpp"
#include "app/persistence/SerialStoreWriter.hpp"
#include "core/persistence/StoreWrite.hpp"

namespace morvane {

// The clip library's writer. A rejected write stays first in the queue and is tried again
// with the next change or at quit: dropped, a deletion or a save would undo itself at the
// next start.
using StoreWriter = SerialStoreWriter<ClipboardStore, WriteQueue, RejectedWrite::retried>;

} // namespace morvane
