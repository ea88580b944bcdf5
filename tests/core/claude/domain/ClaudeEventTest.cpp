/*
 * Pins down how Claude events are named, keyed, encoded and grouped. The dedupe key has two forms:
 * one built from session, kind, whole second and a discriminator out of the payload, the other
 * from session, kind and tool-use id. Expected keys are written out by hand, with contentHash
 * standing in where free text would go. The codec tests start from one event with its optional
 * fields filled in, encode it, compare the key order, read it back, and then spoil single fields
 * to see decoding refuse them.
 */
#include "core/claude/domain/ClaudeEvent.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/claude/ClaudeTestEvents.hpp"
#include "core/shared/ContentHash.hpp"

namespace claude_event_test {

using namespace morvane;
using morvane::test::at;
using morvane::test::decodingError;
using morvane::test::roundTrip;

namespace {

// Shared by the fixtures and the key tests, so the expected keys below begin with "s-1".
const ClaudeSessionID session{"s-1"};

// Sets only the label, the one payload field that decoding demands; callers add the fields their
// case is about.
ClaudeEventPayload labelled(std::string label)
{
    ClaudeEventPayload payload;
    payload.label = std::move(label);
    return payload;
}

// Fills the optional fields with values that differ from one another, so a codec that swaps two
// fields or drops one fails the round trip. A new field should get a value here too, or the round
// trip compares only its default.
ClaudeEvent fullEvent()
{
    ClaudeEvent event;
    // The UUIDs are given in lower case on purpose: the encoding tests expect them back in upper
    // case. The dereference relies on the literal being a valid UUID.
    event.id = *Uuid::parse("e621e1f8-c36c-495a-93fc-0c247a3e6e5f");
    event.sessionID = session;
    event.promptID = "66c8ca3e";
    event.sequence = 42;
    // These seconds count from the reference date, not from 1970. The stamp in dedupeKey below is
    // the same moment counted from 1970: 700000000 + 978307200 = 1678307200, with the half second
    // dropped.
    event.occurredAt = dateFromReferenceSecondsUnchecked(700000000.5);
    event.kind = ClaudeEventKind::contextSampled;
    event.payload.label = "Opus";
    event.payload.toolName = "Bash";
    event.payload.path = "/w/a.c";
    event.payload.command = "make";
    event.payload.taskID = "3";
    event.payload.taskStatus = ClaudeTaskStatus::blocked;
    event.payload.errorMessage = "boom";
    event.payload.durationMs = 200000;
    event.payload.tokens = 1234;
    event.payload.trigger = "auto";
    event.payload.clipID = *Uuid::parse("0a0b0c0d-0000-4000-8000-00000000000f");
    event.payload.outputTokens = 56;
    event.payload.cacheReadTokens = 7;
    event.payload.cacheCreationTokens = 8;
    // An eighth is exact in binary, so comparing for equality after the round trip involves no
    // rounding.
    event.payload.costUSD = 0.125;
    event.origin = ClaudeEventOrigin::statusLine();
    event.agentID = "agent-1";
    event.agentType = "Explore";
    // Stored as plain text; the fixture does not compute it. The last piece, "3", matches the
    // payload's taskID.
    event.dedupeKey = "s-1|contextSampled|1678307200|3";
    return event;
}

// Returns the keys in iteration order. The expected lists are not alphabetical, so these
// comparisons also check that fields are written in a fixed order.
std::vector<std::string> keysOf(const Json &json)
{
    std::vector<std::string> keys;
    for (auto it = json.begin(); it != json.end(); ++it)
        keys.push_back(it.key());
    return keys;
}

} // namespace

// Fixes the number of cases and three positions, so adding, removing or moving a case may need
// changes here. The loop then takes each kind through its raw value and through JSON text and
// expects the same kind back.
TEST(ClaudeEventKind, HasTwentyEightCasesBuiltFromTheirExactNames)
{
    const auto all = allCases<ClaudeEventKind>();
    ASSERT_EQ(all.size(), 28u);
    EXPECT_EQ(all.front(), ClaudeEventKind::sessionStarted);
    EXPECT_EQ(all[24], ClaudeEventKind::contextSampled);
    EXPECT_EQ(all.back(), ClaudeEventKind::apiError);
    for (const auto kind : all) {
        EXPECT_EQ(fromRawValue<ClaudeEventKind>(rawValue(kind)), kind);
        EXPECT_EQ(codable::decodeText<ClaudeEventKind>(codable::encodeText(kind)), kind);
    }
    // Raw values match letter for letter: neither another capital nor a snake_case spelling is
    // accepted, whether directly or through the decoder.
    EXPECT_FALSE(fromRawValue<ClaudeEventKind>("ContextSampled"));
    EXPECT_FALSE(fromRawValue<ClaudeEventKind>("context_sampled"));
    EXPECT_FALSE(decodingError<ClaudeEventKind>(R"("ContextSampled")").empty());
}

// The discriminator is the first field present in the order taskID, path, command, label. Task ids
// and paths stand in the key as they are, while commands and labels are hashed.
TEST(ClaudeEvent, TimeFormKeyUsesWholeSecondsAndTheFirstPresentDiscriminator)
{
    const auto key = [](ClaudeEventKind kind, double seconds, const ClaudeEventPayload &payload) {
        return ClaudeEvent::makeDedupeKey(session, kind, at(seconds), payload);
    };
    const auto turnEnded = ClaudeEventKind::turnEnded;

    // The label is free text: it stands in the key as its hash, never in the clear.
    EXPECT_EQ(key(turnEnded, 90.75, labelled("Done")), "s-1|turnEnded|90|" + contentHash("Done"));
    // Seconds round down rather than towards zero, so -0.5 becomes -1; truncating would put it in
    // second 0 along with 0.5. An empty label leaves the last piece empty instead of hashing the
    // empty text.
    EXPECT_EQ(key(turnEnded, -0.5, labelled("")), "s-1|turnEnded|-1|");

    // With taskID, path, command and label all set, the task id wins.
    auto withTask = labelled("Fix");
    withTask.taskID = "t-9";
    withTask.path = "/w/a.c";
    withTask.command = "make";
    EXPECT_EQ(key(ClaudeEventKind::taskUpdated, 5, withTask), "s-1|taskUpdated|5|t-9");

    // Present but empty still counts as present: the empty path is chosen and "make" is not used
    // as a fallback.
    auto emptyPath = labelled("x");
    emptyPath.path = "";
    emptyPath.command = "make";
    EXPECT_EQ(key(ClaudeEventKind::commandRun, 5, emptyPath), "s-1|commandRun|5|");

    auto withPath = labelled("x");
    withPath.path = "/w/a.c";
    withPath.command = "cat /w/a.c";
    EXPECT_EQ(key(ClaudeEventKind::fileRead, 5, withPath), "s-1|fileRead|5|/w/a.c");

    // The command goes before the label, so the hash is of "echo hi" and not of "hi".
    auto withCommand = labelled("hi");
    withCommand.command = "echo hi";
    EXPECT_EQ(key(ClaudeEventKind::commandRun, 5, withCommand),
              "s-1|commandRun|5|" + contentHash("echo hi"));

    // Same second, same message: one key; across a whole-second boundary: two.
    const auto note = ClaudeEventKind::notification;
    EXPECT_EQ(key(note, 100.1, labelled("Waiting")), key(note, 100.4, labelled("Waiting")));
    // Only 0.3 seconds apart, but the times round down to 100 and 101. Nearness in time does not
    // merge events; sharing a whole second does.
    EXPECT_NE(key(note, 100.8, labelled("Waiting")), key(note, 101.1, labelled("Waiting")));
}

// Covers both hashed sources, the label of a prompt and the command of a run. Hiding the text must
// not cost the key its power to tell events apart, so the second half compares keys for equal and
// for slightly different texts.
TEST(ClaudeEvent, TimeFormKeyHoldsNoPromptAnswerOrCommandTextYetStaysDistinct)
{
    const std::string prompt = "deploy with password hunter2";
    const std::string secretCommand = "curl -H 'Authorization: Bearer abc' https://x";
    const auto promptKey = ClaudeEvent::makeDedupeKey(session, ClaudeEventKind::promptSubmitted,
                                                      at(10), labelled(prompt));
    auto commandPayload = labelled("");
    commandPayload.command = secretCommand;
    const auto commandKey =
        ClaudeEvent::makeDedupeKey(session, ClaudeEventKind::commandRun, at(10), commandPayload);
    EXPECT_EQ(promptKey.find("hunter2"), std::string::npos);
    EXPECT_EQ(commandKey.find("Bearer"), std::string::npos);

    // Keys stay equal exactly when the texts are equal.
    EXPECT_EQ(promptKey, ClaudeEvent::makeDedupeKey(session, ClaudeEventKind::promptSubmitted,
                                                    at(10.9), labelled(prompt)));
    // One trailing space gives another key, so the text is not trimmed before hashing.
    EXPECT_NE(promptKey, ClaudeEvent::makeDedupeKey(session, ClaudeEventKind::promptSubmitted,
                                                    at(10), labelled(prompt + " ")));
    // The empty label gives an empty last piece and the single space gives a hash, so the two
    // cannot meet.
    EXPECT_NE(
        ClaudeEvent::makeDedupeKey(session, ClaudeEventKind::turnEnded, at(10), labelled("")),
        ClaudeEvent::makeDedupeKey(session, ClaudeEventKind::turnEnded, at(10), labelled(" ")));
}

// This form takes no time argument, so repeated reports of one tool use share a key however far
// apart they arrive. The kind stays in the key, which keeps toolStarted and commandRun apart for
// the same tool use.
TEST(ClaudeEvent, ToolUseFormKeyIgnoresTheTime)
{
    EXPECT_EQ(ClaudeEvent::makeToolUseDedupeKey(session, ClaudeEventKind::toolStarted, "toolu_01"),
              "s-1|toolStarted|toolu_01");
    EXPECT_NE(ClaudeEvent::makeToolUseDedupeKey(session, ClaudeEventKind::toolStarted, "toolu_01"),
              ClaudeEvent::makeToolUseDedupeKey(session, ClaudeEventKind::commandRun, "toolu_01"));
}

TEST(ClaudeEventPayload, EncodesOnlyPresentFieldsAndDecodesStrictly)
{
    EXPECT_EQ(codable::encodeText(labelled("x")), R"({"label":"x"})");
    // A null optional reads as absent and the unknown key "x" is ignored, while an empty label is
    // a valid label.
    EXPECT_EQ(codable::decodeText<ClaudeEventPayload>(R"({"label":"","tokens":null,"x":1})"),
              labelled(""));

    const auto full = fullEvent().payload;
    const auto json = codable::encode(full);
    EXPECT_EQ(keysOf(json),
              (std::vector<std::string>{"label", "toolName", "path", "command", "taskID",
                                        "taskStatus", "errorMessage", "durationMs", "tokens",
                                        "trigger", "clipID", "outputTokens", "cacheReadTokens",
                                        "cacheCreationTokens", "costUSD"}));
    EXPECT_EQ(json["clipID"], "0A0B0C0D-0000-4000-8000-00000000000F");
    EXPECT_EQ(json["taskStatus"], "blocked");
    EXPECT_EQ(roundTrip(full), full);

    // Samples break one rule at a time: a missing or null label, a wrong JSON type, a fraction
    // where a whole number is needed, an unknown status, a malformed UUID. 9223372036854775808 is
    // one above the largest signed 64-bit value, and 1e300 is whole but far out of range; both are
    // refused, not clamped.
    for (const char *bad : {
             R"({})",
             R"({"label":null})",
             R"({"label":"x","tokens":"12"})",
             R"({"label":"x","tokens":1.5})",
             R"({"label":"x","durationMs":9223372036854775808})",
             R"({"label":"x","outputTokens":1e300})",
             R"({"label":"x","costUSD":"0.1"})",
             R"({"label":"x","taskStatus":"done"})",
             R"({"label":"x","clipID":"not-a-uuid"})",
             R"({"label":"x","path":["a"]})",
         }) {
        EXPECT_FALSE(decodingError<ClaudeEventPayload>(bad).empty()) << bad;
    }
}

TEST(ClaudeEvent, EncodesElevenKeysAndDecodesStrictly)
{
    const auto event = fullEvent();
    const auto json = codable::encode(event);
    EXPECT_EQ(keysOf(json), (std::vector<std::string>{"id", "sessionID", "promptID", "sequence",
                                                      "occurredAt", "kind", "payload", "origin",
                                                      "agentID", "agentType", "dedupeKey"}));
    EXPECT_EQ(json["id"], "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    EXPECT_EQ(json["occurredAt"], 700000000.5);
    EXPECT_EQ(roundTrip(event), event);

    auto bare = event;
    bare.promptID.reset();
    bare.agentID.reset();
    bare.agentType.reset();
    // Three of the eleven keys are optional, and unset ones are left out rather than written as
    // null, which leaves eight.
    EXPECT_EQ(keysOf(codable::encode(bare)).size(), 8u);
    EXPECT_EQ(roundTrip(bare), bare);

    // The same eight keys are required: removing one at a time must fail decoding.
    for (const char *key :
         {"id", "sessionID", "sequence", "occurredAt", "kind", "payload", "origin", "dedupeKey"}) {
        auto missing = json;
        missing.erase(key);
        EXPECT_FALSE(decodingError<ClaudeEvent>(codable::dump(missing)).empty()) << key;
    }
    // An origin is encoded as an object with a single key naming its case. Adding "derived" beside
    // the existing key makes the case ambiguous, and decoding refuses it instead of picking one.
    auto twoOrigins = json;
    twoOrigins["origin"]["derived"] = Json::object();
    EXPECT_NE(decodingError<ClaudeEvent>(codable::dump(twoOrigins))
                  .find("Invalid number of keys found, expected one."),
              std::string::npos);
    auto fractionalSequence = json;
    fractionalSequence["sequence"] = 4.5;
    EXPECT_FALSE(decodingError<ClaudeEvent>(codable::dump(fractionalSequence)).empty());
}

// The group's time is that of the event at the front, not the earliest: with times 50 and 10 the
// answer is 50. An empty group answers Date::min() instead of reading a missing first element.
TEST(ClaudeEventGroup, TakesItsTimeFromItsFirstEvent)
{
    ClaudeEventGroup group;
    EXPECT_EQ(group.occurredAt(), Date::min());

    ClaudeEvent first;
    first.occurredAt = at(50);
    ClaudeEvent second;
    second.occurredAt = at(10);
    group.events = {first, second};
    EXPECT_EQ(group.occurredAt(), at(50));
}

} // namespace claude_event_test
