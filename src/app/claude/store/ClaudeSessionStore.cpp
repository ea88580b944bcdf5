/*
 * Turns a write held as data into the matching virtual store operation.
 */
#include "app/claude/store/ClaudeSessionStore.hpp"

#include <utility>

#include "core/shared/Overloaded.hpp"

namespace morvane {

QFuture<void> ClaudeSessionStore::apply(ClaudeStoreWrite write)
{
    using W = ClaudeStoreWrite;
    // Each kind of write needs a handler here, or the visit does not compile. Payloads are moved
    // out of the by-value parameter, so the copy ClaudeStoreWriter keeps in flight stays whole and
    // can still be reclaimed.
    return std::visit(
        Overloaded{
            [&](W::UpsertSession &w) { return upsertSession(std::move(w.session)); },
            [&](W::AppendEvents &w) { return appendEvents(std::move(w.events)); },
            [&](W::UpsertTask &w) { return upsertTask(std::move(w.task)); },
            [&](W::AppendContextSample &w) { return appendContextSample(std::move(w.sample)); },
            [&](W::UpsertCompaction &w) { return upsertCompaction(std::move(w.compaction)); },
            [&](W::UpsertInstruction &w) { return upsertInstruction(std::move(w.instruction)); },
            [&](W::DeleteSessions &w) { return deleteSessions(std::move(w.ids)); },
            [&](W::PruneBefore &w) { return pruneEvents(w.date); },
            [&](W::DeleteAllSessions &) { return deleteAllSessions(); },
        },
        write.value);
}

} // namespace morvane
