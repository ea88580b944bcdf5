/*
 * Checks the record types that hold sessions, events and their details as plain columns, with
 * structured values kept as JSON text. Tests build a record from a value, compare the columns
 * literally, then convert back and expect an equal value. The literal texts pin the stored format,
 * so a changed key, key order or case name shows up here even if the round trip still works.
 * Reading back yields an optional: damage to a required column gives nothing, while some session
 * columns can be lost on their own.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "core/claude/store/StoredClaudeDetails.hpp"
#include "core/claude/store/StoredClaudeEvent.hpp"
#include "core/claude/store/StoredClaudeSession.hpp"
#include "support/ClaudeStoreValues.hpp"

using namespace morvane;
using namespace morvane::test;

TEST(StoredClaudeSession, KeepsEveryFieldAndWritesTheJsonColumns)
{
    const auto session = fullSession("s-1");
    const StoredClaudeSession stored(session);
    EXPECT_EQ(stored.sessionID, "s-1");
    EXPECT_EQ(stored.worktreeData,
              R"({"name":"wt","path":"/work/wt","branch":"feature","originalBranch":"main"})");
    EXPECT_EQ(stored.repositoryData, R"({"host":"github.com","owner":"owner","name":"repo"})");
    // The origin is an object whose one key names the case, with the unnamed value under "_0". The
    // observation time is stored as a number, not as date text.
    EXPECT_EQ(stored.modelData,
              R"({"value":{"id":"claude-opus-4-1","displayName":"Opus 4.1"},)"
              R"("origin":{"hook":{"_0":"SessionStart"}},"observedAt":800000001.5})");
    EXPECT_EQ(stored.statusData, R"({"ended":{"reason":"logout"}})");
    EXPECT_EQ(stored.lineageParentID, "parent-session");
    EXPECT_EQ(stored.lineageReason, "resume");
    // The conversion returns an optional, so this comparison also fails if the record could not be
    // read at all.
    EXPECT_EQ(stored.session(), session);
}

TEST(StoredClaudeSession, StoresAbsentValuesAsJsonNull)
{
    auto session = bareSession("s-2", 30);
    const StoredClaudeSession stored(session);
    // Absent structured values are written as the JSON text null, whereas absent plain values such
    // as the lineage parent leave their column unset.
    EXPECT_EQ(stored.worktreeData, "null");
    EXPECT_EQ(stored.repositoryData, "null");
    EXPECT_EQ(stored.modelData, "null");
    EXPECT_EQ(stored.statusData, R"({"active":{}})");
    EXPECT_FALSE(stored.lineageParentID);
    const auto back = stored.session();
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, session);
    EXPECT_EQ(back->lastActivityAt, storeDate(30));
    EXPECT_EQ(back->startedAt, storeDate(0));
}

TEST(StoredClaudeSession, ApplyingClearsWhatTheNewStateLacks)
{
    StoredClaudeSession stored(fullSession("s-3"));
    // The bare state must overwrite the full one completely. If absent values were skipped, the
    // old transcript path, end time and model would survive the update.
    stored.apply(bareSession("s-3"));
    EXPECT_FALSE(stored.transcriptPath);
    EXPECT_FALSE(stored.endedAt);
    EXPECT_EQ(stored.modelData, "null");
    EXPECT_EQ(stored.session(), bareSession("s-3"));
}

TEST(StoredClaudeSession, ReadsBackStrictlyOnlyByItsStatus)
{
    const auto full = fullSession("s-4");

    StoredClaudeSession noStatus(full);
    noStatus.statusData.clear();
    EXPECT_FALSE(noStatus.session());
    // A status must have exactly one case key; two are ambiguous and make the whole session
    // unreadable.
    noStatus.statusData = R"({"active":{},"idle":{}})";
    EXPECT_FALSE(noStatus.session());

    // A damaged structured value loses only itself.
    StoredClaudeSession badModel(full);
    // Three kinds of damage are tried together: text that is not JSON, an object lacking required
    // keys, and a column with no value. The rest of the session must still come back unchanged.
    badModel.modelData = "not json";
    badModel.worktreeData = R"({"name":"only"})";
    badModel.repositoryData.reset();
    auto expected = full;
    expected.model.reset();
    expected.worktree.reset();
    expected.repository.reset();
    EXPECT_EQ(badModel.session(), expected);

    // Half a lineage is none.
    StoredClaudeSession halfLineage(full);
    // Parent and reason are separate columns but form one value, so the lineage needs both. The
    // session itself stays readable.
    halfLineage.lineageReason.reset();
    ASSERT_TRUE(halfLineage.session());
    EXPECT_FALSE(halfLineage.session()->lineage);
}

TEST(StoredClaudeEvent, KeepsEveryFieldAndWritesTheJsonColumns)
{
    auto event = storeEvent("s-1", 7);
    event.promptID = "prompt-1";
    event.agentID = "agent-1";
    event.agentType = "explorer";
    // Parsed from lower case but expected in upper case below, so the stored spelling is
    // independent of the input's.
    event.payload.clipID = *Uuid::parse("0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9");
    event.payload.taskStatus = ClaudeTaskStatus::blocked;
    event.payload.costUSD = 0.5;
    event.origin = ClaudeEventOrigin::hook("SessionStart");

    const StoredClaudeEvent stored(event);
    EXPECT_EQ(stored.kindRawValue, "fileEdited");
    EXPECT_EQ(stored.originData, R"({"hook":{"_0":"SessionStart"}})");
    // Looks for fragments instead of comparing the whole text, because the payload also carries
    // the fields set by `storeEvent`.
    EXPECT_NE(stored.payloadData.find(R"("clipID":"0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9")"),
              std::string::npos)
        << stored.payloadData;
    EXPECT_NE(stored.payloadData.find(R"("taskStatus":"blocked")"), std::string::npos);
    EXPECT_EQ(stored.event(), event);

    auto bare = storeEvent("s-1", 8);
    // With a fresh payload just the label is left. Absent payload fields are omitted from the
    // JSON, not written as null.
    bare.payload = ClaudeEventPayload{};
    bare.payload.label = "Stopped";
    bare.origin = ClaudeEventOrigin::statusLine();
    const StoredClaudeEvent bareStored(bare);
    EXPECT_EQ(bareStored.payloadData, R"({"label":"Stopped"})");
    EXPECT_EQ(bareStored.originData, R"({"statusLine":{}})");
    EXPECT_EQ(bareStored.event(), bare);
}

TEST(StoredClaudeEvent, ApplyingOverwritesEveryField)
{
    // Both events share a dedupe key while sequence and kind differ, as when a stored event is
    // replaced by a later form of itself.
    StoredClaudeEvent stored(storeEvent("s-1", 3, "key"));
    auto later = storeEvent("s-1", 9, "key");
    later.kind = ClaudeEventKind::fileWritten;
    stored.apply(later);
    EXPECT_EQ(stored.eventID, later.id);
    EXPECT_EQ(stored.sequence, 9);
    EXPECT_EQ(stored.event(), later);
}

TEST(StoredClaudeEvent, YieldsNothingForAnUnreadableRecord)
{
    // Serves as the readable starting point, so each failure below comes from the single column
    // that was damaged.
    const StoredClaudeEvent good(storeEvent("s-1", 1));
    struct Case {
        const char *name;
        void (*damage)(StoredClaudeEvent &);
    };
    const Case cases[] = {
        {"kind in other letter case", [](StoredClaudeEvent &r) { r.kindRawValue = "FileEdited"; }},
        {"unknown kind", [](StoredClaudeEvent &r) { r.kindRawValue = "teleported"; }},
        {"empty payload", [](StoredClaudeEvent &r) { r.payloadData.clear(); }},
        {"payload without label", [](StoredClaudeEvent &r) { r.payloadData = R"({"path":"/a"})"; }},
        {"unknown task status",
         [](StoredClaudeEvent &r) { r.payloadData = R"({"label":"x","taskStatus":"Done"})"; }},
        {"origin with two cases",
         [](StoredClaudeEvent &r) { r.originData = R"({"derived":{},"transcript":{}})"; }},
        {"hook origin without name", [](StoredClaudeEvent &r) { r.originData = R"({"hook":{}})"; }},
    };
    for (const auto &c : cases) {
        // Works on a copy, so one case's damage does not carry over into the next.
        auto record = good;
        c.damage(record);
        EXPECT_FALSE(record.event()) << c.name;
    }
    EXPECT_FALSE(StoredClaudeEvent().event()) << "a record never filled";
}

TEST(StoredClaudeEvent, StoresAPayloadThatCannotBeEncodedAsEmptyBytes)
{
    auto event = storeEvent("s-1", 1);
    // JSON has no way to write a number that is not a number, so encoding the payload fails. The
    // record is still built, but with an empty payload column it cannot be turned back into an
    // event.
    event.payload.costUSD = std::numeric_limits<double>::quiet_NaN();
    const StoredClaudeEvent stored(event);
    EXPECT_EQ(stored.payloadData, "");
    EXPECT_FALSE(stored.event());
}

TEST(StoredClaudeDetails, MapTasksToTheirColumnsAndBack)
{
    const auto task = storeTask("s-1", "t-1");
    const StoredClaudeTask stored(task);
    EXPECT_EQ(stored.statusRawValue, "inProgress");
    EXPECT_EQ(stored.relatedFilesData, R"(["a.cpp","b.hpp"])");
    // Confidence is stored as a number: 2 for this task and 1 for `observed` below. Renumbering
    // the values would change the meaning of records already stored.
    EXPECT_EQ(stored.confidenceRawValue, 2);
    EXPECT_EQ(stored.task(), task);

    ClaudeTask bare;
    bare.id = "t-2";
    bare.sessionID = {"s-1"};
    bare.confidence = ClaudeConfidence::observed;
    const StoredClaudeTask bareStored(bare);
    // An empty file list is stored as an empty JSON array, not as null or an empty text.
    EXPECT_EQ(bareStored.relatedFilesData, "[]");
    EXPECT_EQ(bareStored.confidenceRawValue, 1);
    EXPECT_FALSE(bareStored.detail || bareStored.blocker || bareStored.startedAt ||
                 bareStored.completedAt);
    EXPECT_EQ(bareStored.task(), bare);

    auto unknownStatus = stored;
    // Neither an unknown status name nor an unknown confidence number is replaced by a default;
    // the task is dropped as a whole.
    unknownStatus.statusRawValue = "done";
    EXPECT_FALSE(unknownStatus.task());
    auto unknownConfidence = stored;
    unknownConfidence.confidenceRawValue = 7;
    EXPECT_FALSE(unknownConfidence.task());
}

TEST(StoredClaudeDetails, MapSamplesCompactionsInstructionsAndLinksBack)
{
    const auto sample = storeSample("s-1", 4);
    EXPECT_EQ(StoredClaudeContextSample(sample).sample(), sample);
    auto noCost = sample;
    noCost.costUSD.reset();
    // An absent cost must stay absent in the column, since a stored 0 would read as a known cost
    // of nothing.
    EXPECT_FALSE(StoredClaudeContextSample(noCost).costUSD);

    const auto compaction = storeCompaction("s-1", 2);
    const StoredClaudeCompaction storedCompaction(compaction);
    EXPECT_EQ(storedCompaction.discoveredToolsData, R"(["Read","Edit"])");
    EXPECT_EQ(storedCompaction.compaction(), compaction);
    auto bare = compaction;
    bare.preTokens.reset();
    bare.durationMs.reset();
    const StoredClaudeCompaction storedBare(bare);
    EXPECT_FALSE(storedBare.preTokens || storedBare.durationMs);

    const auto instruction = storeInstruction("s-1", 3);
    const StoredClaudeInstruction storedInstruction(instruction);
    EXPECT_EQ(storedInstruction.kindRawValue, "pathScopedRule");
    EXPECT_EQ(storedInstruction.instruction(), instruction);

    const ClipSessionLink link{storeUuid(9), {"s-1"}, storeDate(3)};
    EXPECT_EQ(StoredClipSessionLink(link).link(), link);
}
