/*
 * Checks how a session's recorded events are turned into one state value: the session's facts and
 * status, its tasks, instruction files, context samples and compactions. Most tests build a
 * history with a chained builder whose times are seconds after T, pass it to the reducer with an
 * explicit "now", and compare the resulting state. Because the clock is an argument, a status test
 * can place "now" on either side of a limit. The last test feeds a history in batches to the
 * incremental fold and demands the state that a full replay gives, so both routes must change
 * together.
 */
#include "core/claude/reduce/ClaudeSessionReducer.hpp"

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/claude/ClaudeSessionEvents.hpp"

using namespace morvane;
using morvane::test::at;
using morvane::test::SessionEvents;
using morvane::test::withPath;
using Kind = ClaudeEventKind;

namespace {

// Offsets given to the builder are counted from this second: an event added at 5 is expected at T
// + 5, so absolute expectations must add T and offsets must not.
constexpr double T = SessionEvents::T;
// Decides what counts as user-wide: /home/u/.claude/CLAUDE.md does, the same file under /home/user
// does not.
const std::string home = "/home/u";

// nowSeconds is counted from T like the event offsets, so reduce(events, 100) after a last event
// at 41 looks at the session 59 seconds later. It passes the builder's own session ID, so tests
// with foreign events call the reducer directly.
ClaudeSessionState reduce(const SessionEvents &events, double nowSeconds)
{
    return ClaudeSessionReducer::reduce(events.sessionID(), events.events(), at(T + nowSeconds),
                                        home);
}

// Keeps the order of state.tasks, so a comparison checks the sorting as well as which tasks exist.
std::vector<std::string> taskIDs(const ClaudeSessionState &state)
{
    std::vector<std::string> ids;
    for (const auto &task : state.tasks) {
        ids.push_back(task.id);
    }
    return ids;
}

// Returns a payload editor for add. An empty label does not clear a title the task already has.
// Without a status the event kind decides: a created task starts in progress, a completed one is
// completed.
std::function<void(ClaudeEventPayload &)> task(std::string id, std::string label = {},
                                               std::optional<ClaudeTaskStatus> status = {})
{
    // Captures by copy, because the editor runs after the parameters of task are gone.
    return [=](ClaudeEventPayload &p) {
        p.taskID = id;
        p.label = label;
        p.taskStatus = status;
    };
}

} // namespace

// With nothing of its own to fold, a session still gets the requested ID, and both times fall back
// to the given now.
TEST(ClaudeSessionReducer, EmptyOrForeignHistoryGivesAnUnknownSessionStartedNow)
{
    SessionEvents other("someone-else");
    other.add(Kind::sessionStarted, 0, withPath("/w/app"));
    // The second history is not empty but belongs to someone-else. Its start at 0 and its path
    // /w/app must both be ignored, which startedAt at T + 50 and the empty projectPath show.
    for (const auto &events : {std::vector<ClaudeEvent>{}, other.events()}) {
        const auto state = ClaudeSessionReducer::reduce({"session-1"}, events, at(T + 50), home);
        EXPECT_EQ(state.session.id.rawValue, "session-1");
        EXPECT_EQ(state.session.projectPath, "");
        EXPECT_EQ(state.session.startedAt, at(T + 50));
        EXPECT_EQ(state.session.lastActivityAt, at(T + 50));
        EXPECT_EQ(state.session.status, ClaudeSessionStatus::unknown());
        EXPECT_TRUE(state.tasks.empty() && state.events.empty() && state.instructions.empty() &&
                    state.contextSamples.empty() && state.compactions.empty());
    }
}

// The recorded interactive session: started in the project folder, loaded its CLAUDE.md,
// ran one turn and ended.
TEST(ClaudeSessionReducer, ReducesTheRecordedSession)
{
    const auto events = test::fixtureSession();
    const ClaudeSessionID id{"3d5f2ba2-f1fc-44e8-9808-67ef0151f152"};
    auto shuffled = events;
    // The reducer has to restore the order itself, whatever order it is given. The fixed seed
    // keeps a failure repeatable with the same standard library.
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
    const auto last = events.back().occurredAt;

    const auto state = ClaudeSessionReducer::reduce(id, shuffled, last, "/home/dev");
    EXPECT_EQ(state, ClaudeSessionReducer::reduce(id, events, last, "/home/dev"));
    // Compared with the unshuffled list, so the ordered history is part of the result and not just
    // a working copy.
    EXPECT_EQ(state.events, events);
    EXPECT_EQ(state.session.projectPath, "/home/dev/projects/shop");
    EXPECT_EQ(state.session.projectName(), "shop");
    EXPECT_EQ(state.session.startedAt, events.front().occurredAt);
    EXPECT_EQ(state.session.endedAt, last);
    EXPECT_TRUE(state.session.status.is(ClaudeSessionStatus::Case::ended));
    // The reason is held twice, in the status and in the session, and the two must agree.
    EXPECT_EQ(state.session.status.reason(), state.session.endReason);
    EXPECT_FALSE(state.session.model.has_value()); // no event carries it

    ASSERT_EQ(state.instructions.size(), 1u);
    EXPECT_EQ(state.instructions[0].path, "/home/dev/projects/shop/CLAUDE.md");
    EXPECT_EQ(state.instructions[0].kind, ClaudeInstructionKind::project);
    EXPECT_EQ(state.instructions[0].loadReason, "session_start");
    EXPECT_EQ(state.instructions[0].byteCount, 0);
    // The record takes its identity from the load event: its id and, as contentHash, its dedupe
    // key. Nothing is generated, so a replay gives an equal record.
    EXPECT_EQ(state.instructions[0].id, events[2].id);
    EXPECT_EQ(state.instructions[0].contentHash, events[2].dedupeKey);

    ASSERT_EQ(state.contextSamples.size(), 3u);
    EXPECT_EQ(state.contextSamples[1].contextWindowSize, 1'000'000);
    EXPECT_EQ(state.contextSamples[1].totalInputTokens, 1200);
    EXPECT_EQ(state.contextSamples[1].totalOutputTokens, 40);
    // Comparing doubles exactly works as long as the cost is carried over without arithmetic.
    EXPECT_EQ(state.contextSamples[2].costUSD, 0.0112);
    EXPECT_TRUE(state.tasks.empty());
    EXPECT_EQ(state.compactUrgency(), CompactUrgency::none);

    // Before the end arrived the session was active, then idle two minutes on.
    const std::vector<ClaudeEvent> running(events.begin(), events.end() - 1);
    // Now is still the time of the dropped end event, at most 120 seconds after the last remaining
    // one, so the session is active. Another 200 seconds push it past that limit.
    EXPECT_EQ(ClaudeSessionReducer::reduce(id, running, last, "/home/dev").session.status,
              ClaudeSessionStatus::active());
    EXPECT_EQ(
        ClaudeSessionReducer::reduce(id, running, last + std::chrono::seconds(200), "/home/dev")
            .session.status,
        ClaudeSessionStatus::idle());
}

// Claude Code took the two samples after the answer 347 ms apart, often within one second of
// the clock: both are kept, so the session shows the later cost, and only a second delivery
// of one sample collapses onto it.
TEST(ClaudeSessionReducer, KeepsEverySampleOfOneSecondAndOneOfEachRedelivery)
{
    auto events = test::fixtureSession(0.347);
    const ClaudeSessionID id{"3d5f2ba2-f1fc-44e8-9808-67ef0151f152"};
    const auto last = events.back().occurredAt;
    // A precondition, not a result: the two samples must share a whole second, or code that keeps
    // one sample per second would pass unnoticed. They stand just before the end event, hence the
    // offsets 3 and 2.
    ASSERT_EQ(std::chrono::floor<std::chrono::seconds>(events[events.size() - 3].occurredAt),
              std::chrono::floor<std::chrono::seconds>(events[events.size() - 2].occurredAt));

    // The copy gets a new id, the next sequence number and a time 100 ms later, but keeps its
    // dedupe key. The unchanged key is what makes both count as one sample.
    auto again = events[events.size() - 2];
    again.id = Uuid::generate();
    again.sequence = events.back().sequence + 1;
    again.occurredAt += std::chrono::milliseconds(100);
    events.push_back(again);

    const auto state = ClaudeSessionReducer::reduce(id, events, last, "/home/dev");
    ASSERT_EQ(state.contextSamples.size(), 3u);
    EXPECT_EQ(state.contextSamples[1].costUSD, 0.0056);
    EXPECT_EQ(state.contextSamples[2].costUSD, 0.0112);
    // events now includes the extra copy, so one less means the redelivery was dropped from the
    // history too, not just from the samples.
    EXPECT_EQ(state.events.size(), events.size() - 1);
}

TEST(ClaudeSessionReducer, ReducesTheWorkedExample)
{
    SessionEvents events;
    events.add(Kind::sessionStarted, 0, withPath("/w/app"))
        .add(Kind::instructionsLoaded, 1,
             [](ClaudeEventPayload &p) {
                 p.path = "/w/app/CLAUDE.md";
                 p.tokens = 1200;
             })
        .add(Kind::promptSubmitted, 5)
        .add(Kind::taskCreated, 6, task("1", "Write tests"))
        .add(Kind::taskUpdated, 30,
             [](ClaudeEventPayload &p) {
                 p.taskID = "1";
                 p.taskStatus = ClaudeTaskStatus::completed;
                 p.path = "/w/app/tests.txt";
             })
        .add(Kind::notification, 40)
        .add(
            Kind::contextSampled, 41,
            [](ClaudeEventPayload &p) {
                // For a sample these general fields take other meanings: durationMs holds the size
                // of the context window, tokens the input total and outputTokens the output total.
                // The expected snapshot below has 200000, 90000 and 10000 in those places.
                p.durationMs = 200000;
                p.tokens = 90000;
                p.outputTokens = 10000;
            },
            ClaudeEventOrigin::statusLine());
    const auto state = reduce(events, 100);

    EXPECT_EQ(state.session.projectPath, "/w/app");
    EXPECT_EQ(state.session.startedAt, at(T));
    EXPECT_EQ(state.session.lastActivityAt, at(T + 41));
    // The sample at 41 moves the last activity but does not answer the notification at 40, so the
    // session still waits.
    EXPECT_EQ(state.session.status, ClaudeSessionStatus::waiting());

    ASSERT_EQ(state.tasks.size(), 1u);
    // Members are given by position, so reordering ClaudeTask shifts the values here. Of the
    // times, 6 is the creation, and 30 is both the completion and the last activity, since a plain
    // update that carries the completed status also completes the task.
    const ClaudeTask expected{"1",
                              {"session-1"},
                              "Write tests",
                              std::nullopt,
                              ClaudeTaskStatus::completed,
                              {"/w/app/tests.txt"},
                              std::nullopt,
                              at(T + 6),
                              std::nullopt,
                              at(T + 30),
                              at(T + 30),
                              ClaudeConfidence::observed};
    EXPECT_EQ(state.tasks[0], expected);

    ASSERT_EQ(state.instructions.size(), 1u);
    EXPECT_EQ(state.instructions[0].kind, ClaudeInstructionKind::project);
    EXPECT_EQ(state.instructions[0].loadReason, "session_start");
    // byteCount is filled from the payload's tokens value.
    EXPECT_EQ(state.instructions[0].byteCount, 1200);

    ASSERT_EQ(state.contextSamples.size(), 1u);
    // Index 6 is the sample, the seventh event added, and its id becomes the snapshot's id. Values
    // the event did not carry come out as zero or absent.
    const ClaudeContextSnapshot sample{
        events.events()[6].id, {"session-1"}, at(T + 41), 200000, 90000, 10000, 0, 0, std::nullopt};
    EXPECT_EQ(state.contextSamples[0], sample);
    EXPECT_TRUE(state.compactions.empty());

    EXPECT_EQ(state.taskCounts(),
              (std::map<ClaudeTaskStatus, std::int64_t>{{ClaudeTaskStatus::completed, 1}}));
    EXPECT_FALSE(state.activeTask().has_value());
    // The fill is (90000 + 10000) / 200000 = 0.5, under the 0.55 at which advice starts, and a
    // single sample gives no growth.
    EXPECT_EQ(state.compactUrgency(), CompactUrgency::none);
}

// An end decides first, even when a prompt follows it. Otherwise an unanswered notification or
// permission request means waiting, however old it is. Failing both, the age of the last activity
// chooses between active and idle.
TEST(ClaudeSessionReducer, StatusFollowsEndThenAttentionThenTime)
{
    using Status = ClaudeSessionStatus;
    struct Case {
        const char *name;
        std::vector<std::pair<Kind, double>> events;
        double now;
        Status expected;
    };
    // A prompt or a turn end answers the requests made before it, not later ones: with requests at
    // 0, 2 and 3 and a turn end at 1, two stay open. The limit of 120 seconds is inclusive, so 120
    // is active and 120.5 is idle. An event stamped after now has a negative age and counts as
    // active.
    const std::vector<Case> cases{
        {"end without reason", {{Kind::sessionEnded, 0}}, 10, Status::ended("other")},
        {"events after the end",
         {{Kind::sessionEnded, 0}, {Kind::promptSubmitted, 5}},
         6,
         Status::ended("other")},
        {"answered notification",
         {{Kind::notification, 0}, {Kind::promptSubmitted, 1}},
         3600,
         Status::idle()},
        {"open permission request, an hour old",
         {{Kind::promptSubmitted, 0}, {Kind::permissionRequested, 1}},
         3601,
         Status::waiting()},
        {"two requests, one turn end",
         {{Kind::notification, 0},
          {Kind::turnEnded, 1},
          {Kind::notification, 2},
          {Kind::permissionRequested, 3}},
         4,
         Status::waiting()},
        {"exactly 120 s", {{Kind::toolStarted, 0}}, 120, Status::active()},
        {"120.5 s", {{Kind::toolStarted, 0}}, 120.5, Status::idle()},
        {"activity after now", {{Kind::toolStarted, 10}}, 0, Status::active()},
    };
    for (const auto &c : cases) {
        SessionEvents events;
        for (const auto &[kind, seconds] : c.events) {
            events.add(kind, seconds);
        }
        EXPECT_EQ(reduce(events, c.now).session.status, c.expected) << c.name;
    }
}

TEST(ClaudeSessionReducer, LastStartEndAndPathWinAndEveryEventMovesActivity)
{
    // Later events overwrite repeated facts, but a missing path is not a value: the start at 5
    // renews startedAt and leaves /w/two in place.
    SessionEvents events;
    events.add(Kind::sessionStarted, 0, withPath("/w/one"))
        .add(Kind::cwdChanged, 2, withPath("/w/two"))
        .add(Kind::cwdChanged, 3) // no path: nothing changes
        .add(Kind::sessionEnded, 4, [](ClaudeEventPayload &p) { p.trigger = "clear"; })
        .add(Kind::sessionStarted, 5) // a resumed start without a path
        .add(Kind::sessionEnded, 6, [](ClaudeEventPayload &p) { p.trigger = "logout"; })
        .add(Kind::contextSampled, 9, {}, ClaudeEventOrigin::statusLine()) // no window
        .add(Kind::contextSampled, 8, [](ClaudeEventPayload &p) { p.durationMs = 0; });
    const auto state = reduce(events, 10);
    EXPECT_EQ(state.session.projectPath, "/w/two");
    EXPECT_EQ(state.session.startedAt, at(T + 5));
    EXPECT_EQ(state.session.endedAt, at(T + 6));
    EXPECT_EQ(state.session.endReason, "logout");
    EXPECT_EQ(state.session.status, ClaudeSessionStatus::ended("logout"));
    // A later event with an earlier time does not move activity back.
    EXPECT_EQ(state.session.lastActivityAt, at(T + 9));
    // A sample without a window and one with a window of 0 make no snapshot, as neither could give
    // a fill. The one at 9 still counted as activity above.
    EXPECT_TRUE(state.contextSamples.empty());
}

TEST(ClaudeSessionReducer, DeduplicatesAndIgnoresOtherSessionsBeforeFolding)
{
    SessionEvents events;
    events.add(Kind::promptSubmitted, 0).add(Kind::notification, 1);
    // A copy, so that events keeps the history without the additions to compare with.
    auto input = events.events();
    // A redelivery of the notification, a later prompt of another session.
    auto again = input[1];
    // With a new id and a higher sequence, the dedupe key still links the two deliveries, and the
    // first one is kept.
    again.id = test::uuid(50);
    again.sequence = 50;
    input.push_back(again);
    auto foreign = input[0];
    foreign.id = test::uuid(60);
    foreign.sequence = 60;
    foreign.sessionID = {"session-2"};
    // Time 30 lies beyond now and the session's own events, so a leak would show twice:
    // lastActivityAt would move to T + 30, and the prompt would answer the notification and end
    // the waiting.
    foreign.occurredAt = at(T + 30);
    input.push_back(foreign);

    const auto state = ClaudeSessionReducer::reduce({"session-1"}, input, at(T + 2), home);
    EXPECT_EQ(state.events, events.events());
    EXPECT_EQ(state.session.lastActivityAt, at(T + 1));
    EXPECT_EQ(state.session.status, ClaudeSessionStatus::waiting());
}

TEST(ClaudeSessionReducer, ClassifiesInstructionFiles)
{
    struct Case {
        const char *project; // empty: no working folder known yet
        const char *path;
        ClaudeInstructionKind expected;
    };
    using K = ClaudeInstructionKind;
    // Where a path fits several kinds, its name or special folder wins over its place in the
    // project: MEMORY.md inside /p is memory, and a skill inside /p is a skill. CLAUDE.md is
    // project when it lies directly in the working folder, with or without a trailing slash there,
    // or when no folder is known. Deeper, elsewhere or relative it is nested, except in the home's
    // own .claude folder.
    const std::vector<Case> cases{
        {"/p/", "/p/CLAUDE.md", K::project},
        {"/p", "/p/CLAUDE.md", K::project},
        {"/p/", "/p/src/CLAUDE.md", K::nested},
        {"", "/p/src/CLAUDE.md", K::project},
        {"/p", "/elsewhere/CLAUDE.md", K::nested},
        {"/p", "CLAUDE.md", K::nested},
        {"/p", "/home/u/.claude/skills/x/SKILL.md", K::skill},
        {"/p", "/home/u/.claude/MEMORY.md", K::memory},
        {"/p", "/p/notes/MEMORY.md", K::memory},
        {"/p", "/home/u/.claude/CLAUDE.md", K::userGlobal},
        {"/p", "/home/user/.claude/CLAUDE.md", K::nested}, // another home beginning with ours
        {"/p", "/p/.claude/rules/api.md", K::pathScopedRule},
        {"/p", "/p/.claude/skills/s/SKILL.md", K::skill},
        {"/P", "/p/CLAUDE.md", K::nested}, // exact, case-sensitive
    };
    for (const auto &c : cases) {
        SessionEvents events;
        // An empty project adds no folder event at all, so the load at 1 comes first and is
        // classified without a working folder.
        if (*c.project != '\0') {
            events.add(Kind::cwdChanged, 0, withPath(c.project));
        }
        events.add(Kind::instructionsLoaded, 1, withPath(c.path));
        events.add(Kind::instructionsLoaded, 2); // without a path: no record
        const auto state = reduce(events, 3);
        // Two loads must give one record; the assertion also guards the index below.
        ASSERT_EQ(state.instructions.size(), 1u) << c.path;
        EXPECT_EQ(state.instructions[0].kind, c.expected) << c.project << " " << c.path;
    }
}

TEST(ClaudeSessionReducer, FoldsTaskEventsThroughTheTransitionRule)
{
    // An update or completion for an unknown id creates the task, as b, c and d show, while a
    // creation without an id leaves no trace. Tasks e and f share a time so that the tie has to be
    // settled too.
    SessionEvents events;
    events.add(Kind::taskCreated, 1, task("a", "Plan"))
        .add(Kind::taskCreated, 2, [](ClaudeEventPayload &p) { p.label = "no id"; })
        .add(Kind::taskUpdated, 3, task("b", "", ClaudeTaskStatus::pending),
             ClaudeEventOrigin::derived())
        .add(Kind::taskCompleted, 4, task("c", "Done at once"))
        .add(Kind::taskUpdated, 5,
             [](ClaudeEventPayload &p) {
                 task("d", "Blocked from birth", ClaudeTaskStatus::blocked)(p);
                 p.errorMessage = "ignored on creation";
             })
        .add(Kind::taskCompleted, 6, task("a"))
        .add(Kind::taskUpdated, 7, task("a", "Reopen?", ClaudeTaskStatus::inProgress))
        .add(Kind::taskCompleted, 8, task("a"))
        .add(Kind::taskUpdated, 9,
             [](ClaudeEventPayload &p) {
                 p.taskID = "b";
                 p.taskStatus = ClaudeTaskStatus::blocked;
                 p.errorMessage = "waiting for review";
                 p.path = "/w/x.txt";
             })
        .add(Kind::taskUpdated, 10,
             [](ClaudeEventPayload &p) {
                 p.taskID = "b";
                 p.taskStatus = ClaudeTaskStatus::blocked;
                 p.path = "/w/x.txt";
             })
        .add(Kind::taskCreated, 11, task("e", "Newest"))
        .add(Kind::taskCreated, 11, task("f", "Same time"));
    events.add(Kind::taskUpdated, 2, task("a")); // late: delivered last, stamped early
    const auto state = reduce(events, 12);

    // In progress (by creation), blocked, pending, completed.
    EXPECT_EQ(taskIDs(state), (std::vector<std::string>{"e", "f", "b", "d", "a", "c"}));
    // Returns a copy and dereferences the search result without a check, so it must be given an id
    // that is in the list.
    const auto find = [&](const std::string &id) {
        return *std::find_if(state.tasks.begin(), state.tasks.end(),
                             [&](const ClaudeTask &t) { return t.id == id; });
    };
    const auto a = find("a");
    EXPECT_EQ(a.status, ClaudeTaskStatus::completed);
    // The update at 7 cannot reopen a completed task, but its label still replaces "Plan". The
    // completion at 8 has an empty label and leaves the title alone.
    EXPECT_EQ(a.title, "Reopen?");
    EXPECT_EQ(a.completedAt, at(T + 6));    // the first completion is kept
    EXPECT_EQ(a.lastActivityAt, at(T + 8)); // the late update does not move it back
    EXPECT_EQ(a.createdAt, at(T + 1));

    const auto b = find("b");
    EXPECT_EQ(b.title, "");
    // b first appeared in a derived event, and the two later updates with the default origin do
    // not raise it to observed.
    EXPECT_EQ(b.confidence, ClaudeConfidence::inferred);
    // The updates at 9 and 10 name the same file, which is listed once.
    EXPECT_EQ(b.relatedFiles, std::vector<std::string>{"/w/x.txt"});
    EXPECT_EQ(b.blocker, std::nullopt); // the last update carried no message

    const auto c = find("c");
    EXPECT_EQ(c.status, ClaudeTaskStatus::completed);
    // A completion for an unknown task supplies both ends of its life, so creation and completion
    // fall together at 4.
    EXPECT_EQ(c.createdAt, at(T + 4));
    EXPECT_EQ(c.completedAt, at(T + 4));

    const auto d = find("d");
    EXPECT_EQ(d.blocker, std::nullopt); // created blocked: no blocker
    EXPECT_FALSE(d.startedAt.has_value());

    EXPECT_EQ(state.activeTask()->id, "e"); // same time as f, created first
    // A status without tasks has no entry rather than a zero: b was the one pending task and has
    // since become blocked.
    EXPECT_EQ(state.taskCounts(),
              (std::map<ClaudeTaskStatus, std::int64_t>{{ClaudeTaskStatus::inProgress, 2},
                                                        {ClaudeTaskStatus::blocked, 2},
                                                        {ClaudeTaskStatus::completed, 2}}));
    // The newest time wins, not the last delivery: the update stamped 2 was added after the events
    // at 11.
    EXPECT_EQ(state.session.lastActivityAt, at(T + 11));
}

TEST(ClaudeSessionReducer, BuildsCompactionRecordsFromTheirEvents)
{
    // A start alone makes no record, and each finish makes one. Three events therefore give two
    // records, the first with the id of event 1 and not that of the start.
    SessionEvents events;
    events.add(Kind::compactStarted, 0)
        .add(Kind::compactFinished, 1)
        .add(Kind::compactFinished, 2, [](ClaudeEventPayload &p) {
            p.trigger = "manual";
            p.tokens = 150000;
            p.durationMs = 900;
        });
    const auto state = reduce(events, 3);
    ASSERT_EQ(state.compactions.size(), 2u);
    // Without a payload the trigger is auto, and the other details are left absent, empty or zero.
    EXPECT_EQ(state.compactions[0], (ClaudeCompactSummary{events.events()[1].id,
                                                          {"session-1"},
                                                          at(T + 1),
                                                          "auto",
                                                          std::nullopt,
                                                          std::nullopt,
                                                          {},
                                                          0}));
    EXPECT_EQ(state.compactions[1].trigger, "manual");
    // The payload's tokens value is stored as preTokens.
    EXPECT_EQ(state.compactions[1].preTokens, 150000);
    EXPECT_EQ(state.compactions[1].durationMs, 900);
    // Same events, same record identifiers.
    EXPECT_EQ(reduce(events, 99).compactions, state.compactions);
}

// The live path folds each batch onto the last state; whatever the batches, the state must
// be the one a replay of everything so far gives. The history mixes every kind the fold
// keeps state for, redeliveries that lose, one that wins (a hook after a derived event of
// the same key), late events that sort before earlier ones, and another session's events.
TEST(ClaudeSessionReducer, FoldingBatchesEqualsReplayingEverything)
{
    SessionEvents events;
    // Writes through accessors that return references. The two samples made with it fill the
    // window to 0.25 and 0.45.
    const auto sampled = [](std::int64_t input) {
        return [input](ClaudeEventPayload &p) {
            p.contextWindowSize() = 200'000;
            p.totalInputTokens() = input;
        };
    };
    events.add(Kind::sessionStarted, 0, withPath("/w/app"))
        .add(Kind::instructionsLoaded, 1, withPath("/w/app/CLAUDE.md"))
        .add(Kind::promptSubmitted, 2)
        .add(Kind::taskCreated, 3, task("t1", "first"))
        .add(Kind::taskCreated, 3, task("t2", "second"))
        .add(Kind::fileEdited, 4, withPath("/w/app/a.cpp"))
        .add(Kind::taskUpdated, 5,
             [](ClaudeEventPayload &p) {
                 p.taskID = "t1";
                 p.path = "/w/app/a.cpp";
                 p.taskStatus = ClaudeTaskStatus::blocked;
                 p.errorMessage = "stuck";
             })
        .add(Kind::notification, 6)
        .add(Kind::contextSampled, 7, sampled(50'000))
        .add(Kind::taskCompleted, 8, task("t2"), ClaudeEventOrigin::derived())
        .add(Kind::taskCompleted, 8, task("t2"))
        .add(Kind::compactFinished, 9)
        .add(Kind::cwdChanged, 10, withPath("/w/app/sub"))
        .add(Kind::instructionsLoaded, 11, withPath("/w/app/sub/CLAUDE.md"))
        .add(Kind::turnEnded, 12)
        .add(Kind::contextSampled, 13, sampled(90'000))
        .add(Kind::permissionRequested, 14)
        .add(Kind::sessionEnded, 15);
    auto all = events.events();
    // Redeliveries of the prompt and the first sample with later numbers.
    for (const std::size_t original : {std::size_t{2}, std::size_t{8}}) {
        auto again = all[original];
        // The history has 18 events, so the copies get 19 and 20. The size grows with each push,
        // which keeps the numbers apart, and the id is built from the same number, which must fit
        // in one byte.
        again.sequence = static_cast<std::int64_t>(all.size()) + 1;
        again.id = test::uuid(static_cast<std::uint8_t>(again.sequence));
        all.push_back(again);
    }
    // Keeps the prompt's key, time and number, so nothing but the session tells it apart.
    auto foreign = all[2];
    foreign.sessionID = {"session-2"};
    all.push_back(foreign);

    const ClaudeSessionID id{"session-1"};
    for (unsigned seed = 1; seed <= 40; ++seed) {
        // One generator drives both the shuffle and the batch sizes, so the seed in the failure
        // message is enough to repeat a run with the same standard library.
        std::mt19937 random(seed);
        auto arrival = all;
        // Every other seed lets some events arrive late, out of their numbered order.
        if (seed % 2 == 0) {
            std::shuffle(arrival.begin(), arrival.end(), random);
        }
        // A fresh fold for each seed, because it gathers state across calls to add.
        ClaudeSessionFold fold(id, home);
        std::vector<ClaudeEvent> sofar;
        std::size_t next = 0;
        while (next < arrival.size()) {
            const auto size = std::uniform_int_distribution<std::size_t>(1, 4)(random);
            const auto end = std::min(arrival.size(), next + size);
            std::vector<ClaudeEvent> batch(arrival.begin() + static_cast<std::ptrdiff_t>(next),
                                           arrival.begin() + static_cast<std::ptrdiff_t>(end));
            next = end;
            // Must come before the add, which moves the batch away.
            sofar.insert(sofar.end(), batch.begin(), batch.end());
            const auto earlier = fold.state(at(T + 20));
            // A plain vector, separate from the fold. Comparing with it after the add shows
            // whether the fold wrote into storage that an earlier state still uses.
            const auto earlierEvents = earlier.events.toVector();
            fold.add(std::move(batch));
            // sofar stays in arrival order, so the replay sorts it anew. Checking after each batch
            // and stopping at the first mismatch points to the batch that caused it. Now is fixed
            // at 20, after the end at 15, so the clock cannot make the two sides differ.
            ASSERT_EQ(fold.state(at(T + 20)),
                      ClaudeSessionReducer::reduce(id, sofar, at(T + 20), home))
                << "seed " << seed << " after " << sofar.size() << " events";
            // A state published earlier still holds exactly what it held.
            EXPECT_EQ(earlier.events, earlierEvents);
        }
    }
}
