/*
 * Covers the rule that decides which task status wins when a new one is proposed, the exact
 * spelling of the statuses, and the encoding of a task. The transition rule is written out as a
 * complete table of present against proposed status. The encoding test works from one small valid
 * task: it is extended, reordered or damaged in copies, so each check differs from the original in
 * a known way.
 */
#include "core/claude/domain/ClaudeTask.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/claude/ClaudeTestEvents.hpp"

using namespace morvane;
using morvane::test::decodingError;
using morvane::test::roundTrip;

// An inferred proposal changes nothing, whatever the present status. A finished task, completed or
// abandoned, moves only between those two: completed <- blocked stays completed, but completed <-
// abandoned becomes abandoned. An unfinished task takes the other proposals, even a step back such
// as inProgress <- pending.
TEST(ClaudeTaskTransition, NeverReopensAFinishedTask)
{
    using S = ClaudeTaskStatus;
    // Each row's results are matched to this list by index, so a change of order or length here
    // must be made in every row.
    const std::vector<S> proposed{S::pending,   S::inProgress, S::blocked,
                                  S::completed, S::abandoned,  S::inferred};
    // Rows: present status in case order; columns: `proposed` above.
    const struct {
        S present;
        std::vector<S> results;
    } table[] = {
        {S::pending,
         {S::pending, S::inProgress, S::blocked, S::completed, S::abandoned, S::pending}},
        {S::inProgress,
         {S::pending, S::inProgress, S::blocked, S::completed, S::abandoned, S::inProgress}},
        {S::blocked,
         {S::pending, S::inProgress, S::blocked, S::completed, S::abandoned, S::blocked}},
        {S::completed,
         {S::completed, S::completed, S::completed, S::completed, S::abandoned, S::completed}},
        {S::abandoned,
         {S::abandoned, S::abandoned, S::abandoned, S::completed, S::abandoned, S::abandoned}},
        {S::inferred,
         {S::pending, S::inProgress, S::blocked, S::completed, S::abandoned, S::inferred}},
    };
    for (const auto &row : table) {
        for (std::size_t i = 0; i < proposed.size(); ++i) {
            EXPECT_EQ(ClaudeTaskTransition::resolve(row.present, proposed[i]), row.results[i])
                << rawValue(row.present) << " <- " << rawValue(proposed[i]);
        }
    }
}

TEST(ClaudeTaskStatus, BuildsOnlyFromExactRawValues)
{
    const std::vector<std::string_view> raws{"pending",   "inProgress", "blocked",
                                             "completed", "abandoned",  "inferred"};
    const auto all = allCases<ClaudeTaskStatus>();
    // Must stop the test on a mismatch, since the loop indexes raws by the positions of all.
    ASSERT_EQ(all.size(), raws.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(rawValue(all[i]), raws[i]);
        EXPECT_EQ(fromRawValue<ClaudeTaskStatus>(raws[i]), all[i]);
    }
    EXPECT_FALSE(fromRawValue<ClaudeTaskStatus>("in_progress"));
    EXPECT_FALSE(fromRawValue<ClaudeTaskStatus>("InProgress"));
}

TEST(ClaudeTask, EncodesOnlyPresentFieldsAndDecodesStrictly)
{
    ClaudeTask task;
    task.id = "7";
    task.sessionID = {"s-1"};
    task.title = "Write tests";
    task.status = ClaudeTaskStatus::inProgress;
    // Deliberately not in alphabetical order: the files must come out in the order given, and a
    // swap makes the tasks unequal.
    task.relatedFiles = {"/w/b.c", "/w/a.c"};
    task.createdAt = dateFromReferenceSecondsUnchecked(1);
    task.lastActivityAt = dateFromReferenceSecondsUnchecked(2.5);
    task.confidence = ClaudeConfidence::observed;
    EXPECT_EQ(
        codable::encodeText(task),
        R"({"id":"7","sessionID":"s-1","title":"Write tests","status":"inProgress","relatedFiles":["/w/b.c","/w/a.c"],"createdAt":1.0,"lastActivityAt":2.5,"confidence":1})");
    EXPECT_EQ(roundTrip(task), task);

    auto full = task;
    full.detail = "d";
    full.blocker = "waiting on review";
    full.startedAt = dateFromReferenceSecondsUnchecked(1.5);
    full.completedAt = dateFromReferenceSecondsUnchecked(2);
    EXPECT_EQ(roundTrip(full), full);

    auto reordered = task;
    std::swap(reordered.relatedFiles[0], reordered.relatedFiles[1]);
    EXPECT_NE(reordered, task);

    auto json = codable::encode(task);
    json["detail"] = nullptr;
    json["unknown"] = "ignored";
    EXPECT_EQ(codable::decode<ClaudeTask>(json), task);

    // Returns the valid task as JSON text with one key replaced or removed. It encodes afresh on
    // each call, so damage does not add up between samples.
    const auto broken = [&](const char *key, Json value) {
        auto copy = codable::encode(task);
        if (value.is_discarded()) {
            copy.erase(key);
        } else {
            copy[key] = std::move(value);
        }
        return codable::dump(copy);
    };
    // A marker that tells broken to erase the key. Null cannot serve for this, because a null
    // value is itself one of the samples.
    const Json missing(Json::value_t::discarded);
    // Required keys fail when missing or null, and optional ones such as blocker and completedAt
    // fail when they hold the wrong type. A confidence of 3 has the right type but matches no
    // case.
    for (const auto &json : {
             broken("status", "in_progress"),
             broken("status", "InProgress"),
             broken("id", missing),
             broken("sessionID", nullptr),
             broken("title", missing),
             broken("relatedFiles", missing),
             broken("relatedFiles", Json::array({1})),
             broken("createdAt", missing),
             broken("lastActivityAt", "now"),
             broken("confidence", missing),
             broken("confidence", 3),
             broken("blocker", 1),
             broken("completedAt", "later"),
         }) {
        EXPECT_FALSE(decodingError<ClaudeTask>(json).empty()) << json;
    }
}
