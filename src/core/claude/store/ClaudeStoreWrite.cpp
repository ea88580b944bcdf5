/*
 * Builds the changes that wait for the session store and folds a new one into the queue as it
 * arrives. A write enters through append, which replaces, joins or adds it according to the case
 * its variant holds; the deletion cases go to helpers that first drop waiting writes the deletion
 * makes pointless. Those helpers ask affectedSessions which sessions a write touches. The order of
 * pending is the order of execution, so anything that is not a repeated session upsert goes to the
 * end, either as a new write or merged into the last one.
 */
#include "core/claude/store/ClaudeStoreWrite.hpp"

#include <algorithm>
#include <utility>

#include "core/shared/Overloaded.hpp"

namespace morvane {

// The case type named inside the braces selects the variant's alternative; the other factories
// work the same way.
ClaudeStoreWrite ClaudeStoreWrite::upsertSession(ClaudeSession session)
{
    return {UpsertSession{std::move(session)}};
}

ClaudeStoreWrite ClaudeStoreWrite::appendEvents(std::vector<ClaudeEvent> events)
{
    return {AppendEvents{std::move(events)}};
}

ClaudeStoreWrite ClaudeStoreWrite::upsertTask(ClaudeTask task)
{
    return {UpsertTask{std::move(task)}};
}

ClaudeStoreWrite ClaudeStoreWrite::appendContextSample(ClaudeContextSnapshot sample)
{
    return {AppendContextSample{std::move(sample)}};
}

ClaudeStoreWrite ClaudeStoreWrite::upsertCompaction(ClaudeCompactSummary compaction)
{
    return {UpsertCompaction{std::move(compaction)}};
}

ClaudeStoreWrite ClaudeStoreWrite::upsertInstruction(ClaudeInstructionSource instruction)
{
    return {UpsertInstruction{std::move(instruction)}};
}

ClaudeStoreWrite ClaudeStoreWrite::deleteSessions(std::vector<ClaudeSessionID> ids)
{
    return {DeleteSessions{std::move(ids)}};
}

ClaudeStoreWrite ClaudeStoreWrite::pruneBefore(Date date)
{
    return {PruneBefore{date}};
}

ClaudeStoreWrite ClaudeStoreWrite::deleteAllSessions()
{
    return {DeleteAllSessions{}};
}

std::optional<std::unordered_set<ClaudeSessionID>> ClaudeStoreWrite::affectedSessions() const
{
    using Sessions = std::unordered_set<ClaudeSessionID>;
    // There is no catch-all branch, so a new alternative in the variant needs its own lambda here
    // before this compiles. The return types are spelled out because std::visit needs the same one
    // from each branch.
    return std::visit(
        Overloaded{
            [](const UpsertSession &w) -> std::optional<Sessions> {
                return Sessions{w.session.id};
            },
            [](const AppendEvents &w) -> std::optional<Sessions> {
                // A batch may mix sessions, and repeats collapse in the set: events of A, B and A
                // give {A, B}. An empty batch gives an empty set, which is still a present value,
                // unlike the result for a prune.
                Sessions sessions;
                for (const auto &event : w.events) {
                    sessions.insert(event.sessionID);
                }
                return sessions;
            },
            [](const UpsertTask &w) -> std::optional<Sessions> {
                return Sessions{w.task.sessionID};
            },
            [](const AppendContextSample &w) -> std::optional<Sessions> {
                return Sessions{w.sample.sessionID};
            },
            [](const UpsertCompaction &w) -> std::optional<Sessions> {
                return Sessions{w.compaction.sessionID};
            },
            [](const UpsertInstruction &w) -> std::optional<Sessions> {
                return Sessions{w.instruction.sessionID};
            },
            [](const DeleteSessions &w) -> std::optional<Sessions> {
                return Sessions(w.ids.begin(), w.ids.end());
            },
            [](const PruneBefore &) -> std::optional<Sessions> { return std::nullopt; },
            [](const DeleteAllSessions &) -> std::optional<Sessions> { return std::nullopt; },
        },
        value);
}

void ClaudeWriteQueue::append(ClaudeStoreWrite write)
{
    if (const auto *upsert = write.as<ClaudeStoreWrite::UpsertSession>()) {
        const auto &id = upsert->session.id;
        // Replacing in place cannot carry an upsert back across a DeleteSessions naming its
        // session, since appendDeletion has already erased the older upsert by then. An upsert
        // that follows such a deletion therefore finds no match and is queued behind it.
        const auto same = std::find_if(pending.begin(), pending.end(), [&](const auto &w) {
            const auto *old = w.template as<ClaudeStoreWrite::UpsertSession>();
            return old && old->session.id == id;
        });
        if (same != pending.end()) {
            // The newest state takes the earlier write's place in line.
            *same = std::move(write);
        } else {
            pending.push_back(std::move(write));
        }
    } else if (auto *batch = write.as<ClaudeStoreWrite::AppendEvents>()) {
        if (batch->events.empty()) {
            return;
        }
        // Only the last waiting write may absorb the batch. Joining an earlier batch would move
        // these events ahead of whatever was queued in between, such as a deletion of their
        // session.
        if (!pending.empty()) {
            if (auto *last = pending.back().as<ClaudeStoreWrite::AppendEvents>()) {
                last->events.insert(last->events.end(),
                                    std::make_move_iterator(batch->events.begin()),
                                    std::make_move_iterator(batch->events.end()));
                return;
            }
        }
        pending.push_back(std::move(write));
    } else if (auto *deletion = write.as<ClaudeStoreWrite::DeleteSessions>()) {
        appendDeletion(std::move(deletion->ids));
    } else if (write.is<ClaudeStoreWrite::DeleteAllSessions>()) {
        appendDeleteAll(std::move(write));
    } else {
        pending.push_back(std::move(write));
    }
}

std::vector<ClaudeStoreWrite> ClaudeWriteQueue::separated(ClaudeStoreWrite write)
{
    std::vector<ClaudeStoreWrite> writes;
    // A batch of three events becomes three writes in the same order. An empty batch or a single
    // event falls through and comes back as one write.
    if (auto *batch = write.as<ClaudeStoreWrite::AppendEvents>(); batch && batch->events.size() > 1) {
        writes.reserve(batch->events.size());
        for (auto &event : batch->events) {
            writes.push_back(ClaudeStoreWrite::appendEvents({std::move(event)}));
        }
        return writes;
    }
    writes.push_back(std::move(write));
    return writes;
}

void ClaudeWriteQueue::appendDeletion(std::vector<ClaudeSessionID> ids)
{
    if (ids.empty()) {
        return;
    }
    // Copied into a set before the identifiers are moved from below, and used for the lookups
    // while pending is filtered.
    const std::unordered_set<ClaudeSessionID> deleted(ids.begin(), ids.end());
    std::erase_if(pending, [&](const ClaudeStoreWrite &w) {
        // Earlier deletions and prunes stay in line, because they act on sessions beyond the
        // waiting writes. The last two cases must also be excluded here because they have no
        // affected set, and the code below dereferences it without a check.
        if (w.is<ClaudeStoreWrite::DeleteSessions>() || w.is<ClaudeStoreWrite::PruneBefore>() ||
            w.is<ClaudeStoreWrite::DeleteAllSessions>()) {
            return false;
        }
        const auto affected = w.affectedSessions();
        // A write goes only if all its sessions are being deleted. Deleting A drops an event batch
        // of A alone but keeps a batch of A and B whole, so A's events there are still written
        // before the deletion runs.
        return std::all_of(affected->begin(), affected->end(),
                           [&](const ClaudeSessionID &id) { return deleted.contains(id); });
    });
    // Tested after the erasure, which may have brought an earlier deletion to the end. With
    // pending as delete A, upsert B, a new deletion of B removes the upsert and leaves one
    // deletion of A and B.
    if (!pending.empty()) {
        if (auto *last = pending.back().as<ClaudeStoreWrite::DeleteSessions>()) {
            const std::unordered_set<ClaudeSessionID> earlier(last->ids.begin(), last->ids.end());
            for (auto &id : ids) {
                // Only identifiers the earlier deletion lacks; a repeat within the new
                // list itself is kept as given.
                if (!earlier.contains(id)) {
                    last->ids.push_back(std::move(id));
                }
            }
            return;
        }
    }
    pending.push_back(ClaudeStoreWrite::deleteSessions(std::move(ids)));
}

void ClaudeWriteQueue::appendDeleteAll(ClaudeStoreWrite write)
{
    // Having a value marks the writes tied to particular sessions, DeleteSessions included, and
    // those are dropped. Prunes and earlier full clears report none and keep their place ahead of
    // this one.
    std::erase_if(pending,
                  [](const ClaudeStoreWrite &w) { return w.affectedSessions().has_value(); });
    pending.push_back(std::move(write));
}

} // namespace morvane
