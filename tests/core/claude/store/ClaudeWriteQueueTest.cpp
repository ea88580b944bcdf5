/*
 * Checks how pending store writes are condensed before they are carried out.
 * `ClaudeWriteQueue::append` either adds a write, folds it into one already waiting, or first
 * removes waiting writes that a deletion or clear makes pointless. The table gives the queue
 * before, the write added and the exact queue after, so order is checked as well as content.
 * `affectedSessions` is tested beside it and tells which sessions a write names, or nothing when a
 * write is not tied to named sessions.
 */
#include "core/claude/store/ClaudeStoreWrite.hpp"

#include <ostream>

#include <gtest/gtest.h>

#include "support/ClaudeStoreValues.hpp"

using namespace morvane;
using namespace morvane::test;
using W = ClaudeStoreWrite;

namespace morvane {
// Readable failures: a write by its case and what it names.
inline void PrintTo(const ClaudeStoreWrite &write, std::ostream *out)
{
    if (const auto *w = write.as<W::UpsertSession>()) {
        *out << "upsertSession(" << w->session.id.rawValue << ", " << w->session.projectPath << ")";
    } else if (const auto *w = write.as<W::AppendEvents>()) {
        *out << "appendEvents(";
        for (const auto &event : w->events)
            *out << event.dedupeKey << " ";
        *out << ")";
    } else if (const auto *w = write.as<W::DeleteSessions>()) {
        *out << "deleteSessions(";
        for (const auto &id : w->ids)
            *out << id.rawValue << " ";
        *out << ")";
    } else {
        *out << "write #" << write.value.index();
    }
}
} // namespace morvane

namespace {

// The project path serves as a marker for the state, so a test can tell which of two writes for
// the same session survived.
ClaudeSession session(const std::string &id, const std::string &state = "older")
{
    auto s = bareSession(id);
    s.projectPath = state;
    return s;
}

W events(std::initializer_list<std::pair<const char *, int>> list)
{
    std::vector<ClaudeEvent> out;
    for (const auto &[sessionID, sequence] : list)
        out.push_back(storeEvent(sessionID, sequence));
    return W::appendEvents(std::move(out));
}

W deletion(std::initializer_list<const char *> ids)
{
    std::vector<ClaudeSessionID> out;
    for (const auto *id : ids)
        out.push_back({id});
    return W::deleteSessions(std::move(out));
}

// One step of the queue: `added` is appended to `pending`, and the result must equal `expected` in
// content and order.
struct MergeCase {
    const char *name;
    std::vector<W> pending;
    W added;
    std::vector<W> expected;
};

} // namespace

TEST(ClaudeWriteQueue, MergesReplacesAndDropsByTheRules)
{
    // Belongs to S2 so that deletions of S1 have a neighbour they must leave alone.
    const auto taskOfS2 = W::upsertTask(storeTask("S2", "t1"));
    // A prune names no session, so neither a deletion nor a clear may remove it.
    const auto prune = W::pruneBefore(storeDate(5));
    // Events join a batch only if it is the very last write, while a session state replaces its
    // older version in place, ahead of events that followed it. A deletion drops first and merges
    // second: with deletion A and session B waiting, deleting B removes the session, which leaves
    // deletion A last and ready to become A, B. New ids are compared with the waiting deletion but
    // not with each other, so S2, S1, S2 added to S1 gives S1, S2, S2.
    const std::vector<MergeCase> cases = {
        {"empty event list changes nothing",
         {W::upsertSession(session("S1"))},
         W::appendEvents({}),
         {W::upsertSession(session("S1"))}},
        {"empty deletion changes nothing",
         {W::upsertSession(session("S1"))},
         deletion({}),
         {W::upsertSession(session("S1"))}},
        {"events join the last event batch",
         {events({{"S1", 1}})},
         events({{"S1", 2}}),
         {events({{"S1", 1}, {"S1", 2}})}},
        {"events behind another write start a new batch",
         {events({{"S1", 1}}), W::upsertSession(session("S1"))},
         events({{"S1", 2}}),
         {events({{"S1", 1}}), W::upsertSession(session("S1")), events({{"S1", 2}})}},
        {"a newer session state takes the older one's place",
         {W::upsertSession(session("S1", "older")), events({{"S1", 1}})},
         W::upsertSession(session("S1", "newer")),
         {W::upsertSession(session("S1", "newer")), events({{"S1", 1}})}},
        {"another session's state goes to the end",
         {W::upsertSession(session("S1"))},
         W::upsertSession(session("S2")),
         {W::upsertSession(session("S1")), W::upsertSession(session("S2"))}},
        {"deletion drops the deleted session's writes only",
         {W::upsertSession(session("S1")), taskOfS2},
         deletion({"S1"}),
         {taskOfS2, deletion({"S1"})}},
        {"deletion drops every detail write of the session",
         {W::upsertTask(storeTask("S1", "t")), W::appendContextSample(storeSample("S1", 1)),
          W::upsertCompaction(storeCompaction("S1", 1)),
          W::upsertInstruction(storeInstruction("S1", 1)), events({{"S1", 1}})},
         deletion({"S1"}),
         {deletion({"S1"})}},
        {"a batch holding another session's event stays whole",
         {events({{"S1", 1}, {"S2", 2}})},
         deletion({"S1"}),
         {events({{"S1", 1}, {"S2", 2}}), deletion({"S1"})}},
        {"deletion merges into the last deletion after dropping",
         {deletion({"A"}), W::upsertSession(session("B"))},
         deletion({"B"}),
         {deletion({"A", "B"})}},
        {"merged deletion adds only new ids, repeats within the new list kept",
         {deletion({"S1"})},
         deletion({"S2", "S1", "S2"}),
         {deletion({"S1", "S2", "S2"})}},
        {"deletion keeps prunes and clears",
         {prune, W::deleteAllSessions()},
         deletion({"S1"}),
         {prune, W::deleteAllSessions(), deletion({"S1"})}},
        {"clear keeps prunes and clears only, and is always added",
         {prune, W::upsertSession(session("S1")), W::deleteAllSessions()},
         W::deleteAllSessions(),
         {prune, W::deleteAllSessions(), W::deleteAllSessions()}},
        {"clear drops pending deletions",
         {deletion({"S1"}), events({{"S2", 1}})},
         W::deleteAllSessions(),
         {W::deleteAllSessions()}},
        {"detail writes never merge", {taskOfS2, prune}, taskOfS2, {taskOfS2, prune, taskOfS2}},
        {"prunes all stay", {prune}, prune, {prune, prune}},
    };
    for (const auto &c : cases) {
        ClaudeWriteQueue queue;
        // Set directly rather than through `append`, so the starting queue is exactly the one
        // written in the table and no rule has acted on it yet.
        queue.pending = c.pending;
        queue.append(c.added);
        EXPECT_EQ(queue.pending, c.expected) << c.name;
    }
}

TEST(ClaudeStoreWrite, NamesTheSessionsItAffects)
{
    using Set = std::unordered_set<ClaudeSessionID>;
    // Sessions are collected into a set, so S1 appears once although two of its events are in the
    // batch.
    EXPECT_EQ(events({{"S1", 1}, {"S2", 2}, {"S1", 3}}).affectedSessions(), (Set{{"S1"}, {"S2"}}));
    // An empty batch gives a set with nothing in it, which is a different answer from the missing
    // set expected below for prunes and clears.
    EXPECT_EQ(W::appendEvents({}).affectedSessions(), Set{});
    EXPECT_EQ(W::upsertInstruction(storeInstruction("S3", 1)).affectedSessions(), Set{{"S3"}});
    EXPECT_EQ(deletion({"A", "B", "A"}).affectedSessions(), (Set{{"A"}, {"B"}}));
    // No set at all: these writes are not limited to sessions that could be listed, so a caller
    // must handle this case apart from an empty set.
    EXPECT_FALSE(W::pruneBefore(storeDate(1)).affectedSessions());
    EXPECT_FALSE(W::deleteAllSessions().affectedSessions());
}
