/*
 * Checks when the engine asks for a session summary and what it does with the answer. A test
 * passes events and a session state to consider, a scripted generator supplies the reply, and the
 * fixture collects accepted summaries through onSummary. Requests run after consider has returned,
 * so the event loop must turn before results are read. The cases cover the fingerprint check, the
 * wait between requests, the cache and failures.
 */
#include "app/claude/summary/ClaudeSummaryEngine.hpp"

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <QTest>

#include <gtest/gtest.h>

#include "core/claude/summary/ClaudeSummaryPrompt.hpp"
#include "core/claude/summary/SummaryStates.hpp"
#include "support/ScriptedGenerator.hpp"

namespace morvane::claude_summary_engine_test {
namespace {

using namespace morvane::test;
using K = ClaudeEventKind;

// The null blocker must come out as an absent value, not as a text.
const std::string goodAnswer =
    R"({"goal": "Add the checkout page.", "progress": "The form renders.", "nextStep": "Wire up payment.", "blocker": null})";

// The clock passed to the engine reads acceptedAt on each call, so a test can move the time of
// acceptance by assigning to it. That time is separate from the one given to consider.
class ClaudeSummaryEngineTest : public ::testing::Test {
protected:
    std::shared_ptr<ScriptedGenerator> generator = std::make_shared<ScriptedGenerator>();
    Date acceptedAt = at(summaryT + 5000);
    ClaudeSummaryEngine engine{generator, claudeGenerationModel, [this] { return acceptedAt; }};
    std::vector<ClaudeSummary> summaries;

    void SetUp() override
    {
        engine.onSummary = [this](const ClaudeSummary &s) { summaries.push_back(s); };
    }

    // A state of the session whose fingerprint differs by `version`.
    static ClaudeSessionState state(int version, std::string session = "s1")
    {
        auto s = summaryState(std::move(session));
        // The number of compactions is part of the fingerprint, so equal versions give equal
        // fingerprints and different versions differ.
        s.compactions.resize(static_cast<std::size_t>(version));
        return s;
    }

    // Considers a turn's end at `seconds` after the session's start and lets any request
    // it starts run to its end.
    void turn(const ClaudeSessionState &after, double seconds,
              std::vector<ClaudeEvent> arriving = {summaryEvent(K::turnEnded)})
    {
        engine.consider(arriving, std::nullopt, after, at(summaryT + seconds));
        settle(after.session.id);
    }

    void settle(const ClaudeSessionID &session)
    {
        // Returns at once when consider started no request; otherwise it turns the event loop for
        // up to ten seconds.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !engine.isInFlight(session); }, 10000));
    }
};

TEST_F(ClaudeSummaryEngineTest, AsksForASummaryAndHandsOverTheAcceptedAnswer)
{
    generator->replies = {goodAnswer};
    const auto after = state(1);
    engine.consider({summaryEvent(K::turnEnded)}, std::nullopt, after, at(summaryT + 10));
    EXPECT_TRUE(engine.isInFlight(after.session.id));
    EXPECT_TRUE(generator->requests.empty()); // the request runs after consider returns
    settle(after.session.id);

    ASSERT_EQ(generator->requests.size(), 1u);
    EXPECT_EQ(generator->requests[0],
              (ClaudeGenerationRequest{ClaudeSummaryPrompt::build(after, at(0)),
                                       claudeGenerationModel, std::chrono::seconds(45)}));
    ASSERT_EQ(summaries.size(), 1u);
    // The summary carries the time of acceptance, summaryT + 5000.
    EXPECT_EQ(summaries[0],
              (ClaudeSummary{after.session.id, "Add the checkout page.", "The form renders.",
                             "Wire up payment.", std::nullopt, ClaudeSummaryFingerprint(after),
                             ClaudeSummaryTrigger::turnEnded, acceptedAt}));
    // The history holds the time passed to consider, summaryT + 10, since the wait between
    // requests is measured from there.
    EXPECT_EQ(engine.history(after.session.id),
              (SummaryTriggerRule::History{ClaudeSummaryFingerprint(after), at(summaryT + 10)}));
}

TEST_F(ClaudeSummaryEngineTest, OneRequestPerSessionAtATimeAndNoneForAnUnchangedFingerprint)
{
    // Holding the replies keeps the first request in flight while the others arrive.
    generator->hold();
    engine.consider({summaryEvent(K::turnEnded)}, std::nullopt, state(1), at(summaryT));
    QTest::qWait(20);
    // The state is new and 500 seconds have passed, so neither an equal fingerprint nor the wait
    // explains the refusal; the open request does.
    engine.consider({summaryEvent(K::sessionEnded)}, std::nullopt, state(2), at(summaryT + 500));
    engine.consider({summaryEvent(K::turnEnded)}, std::nullopt, state(1, "s2"), at(summaryT));
    QTest::qWait(20);
    EXPECT_EQ(generator->requests.size(), 2u); // the second call for s1 was ignored
    // An ignored call must leave the history alone, or state 2 would look as if it had been
    // summarised.
    EXPECT_EQ(engine.history({"s1"}).fingerprint, ClaudeSummaryFingerprint(state(1)));
    generator->release();
    settle({"s1"});
    settle({"s2"});

    // The time is long past the wait, but the fingerprint is that of the last request, so even a
    // refused answer is not asked for again.
    turn(state(1), 1000);
    EXPECT_EQ(generator->requests.size(), 2u);
    EXPECT_TRUE(summaries.empty()); // "{}" was refused
}

TEST_F(ClaudeSummaryEngineTest, WaitsNinetySecondsBetweenRequests)
{
    turn(state(1), 0);
    const auto history = engine.history({"s1"});
    turn(state(2), 60);
    // After 60 seconds the call is held and the history stays equal, so the wait still counts from
    // the first request.
    EXPECT_EQ(generator->requests.size(), 1u);
    EXPECT_EQ(engine.history({"s1"}), history);
    // The limit is inclusive: 89.9 seconds is held, 90 goes through.
    turn(state(2), 89.9);
    EXPECT_EQ(generator->requests.size(), 1u);
    turn(state(2), 90);
    EXPECT_EQ(generator->requests.size(), 2u);
    // A clock that went back is held too.
    turn(state(3), 10);
    EXPECT_EQ(generator->requests.size(), 2u);
}

TEST_F(ClaudeSummaryEngineTest, HandsOverACachedSummaryForAFingerprintSeenBefore)
{
    generator->replies = {goodAnswer, goodAnswer};
    turn(state(1), 0);
    // A different acceptance time makes a summary from the cache distinguishable from one made
    // now.
    acceptedAt = at(summaryT + 6000);
    turn(state(2), 100, {summaryEvent(K::compactFinished)});
    ASSERT_EQ(summaries.size(), 2u);

    turn(state(1), 300);
    EXPECT_EQ(generator->requests.size(), 2u);
    ASSERT_EQ(summaries.size(), 3u);
    EXPECT_EQ(summaries[2], summaries[0]); // its own trigger and time
    // The fingerprint moves back to state 1 while the time stays at 100, because the cached
    // summary cost no request.
    EXPECT_EQ(engine.history({"s1"}), (SummaryTriggerRule::History{
                                          ClaudeSummaryFingerprint(state(1)), at(summaryT + 100)}));
}

TEST_F(ClaudeSummaryEngineTest, RecordsFailuresWithoutRetrying)
{
    // The replies are used up in this order, one per request: a generator error, a foreign
    // exception, an unreadable answer and a good one.
    generator->replies = {ClaudeGenerationError::timedOut(), std::runtime_error("socket closed"),
                          std::string("not an answer"), goodAnswer};
    turn(state(1), 0);
    EXPECT_EQ(engine.lastFailure(), ClaudeGenerationError::timedOut());
    EXPECT_TRUE(summaries.empty());
    // The wait is over after 200 seconds, yet the unchanged fingerprint prevents a second try.
    turn(state(1), 200);
    EXPECT_EQ(generator->requests.size(), 1u);

    turn(state(2), 200);
    // An exception that is not a generation error is wrapped with code -1 and its own text.
    EXPECT_EQ(engine.lastFailure(), ClaudeGenerationError::failed(-1, "socket closed"));

    // A refused answer leaves the failure as it was.
    turn(state(3), 400);
    EXPECT_EQ(generator->requests.size(), 3u);
    EXPECT_EQ(engine.lastFailure(), ClaudeGenerationError::failed(-1, "socket closed"));
    EXPECT_TRUE(summaries.empty());

    // Another session's success clears it: the field is shared.
    turn(state(1, "other"), 400);
    EXPECT_EQ(summaries.size(), 1u);
    EXPECT_EQ(engine.lastFailure(), std::nullopt);
}

TEST_F(ClaudeSummaryEngineTest, EndedSessionGetsASummaryOnlyWhenItNeverHadOne)
{
    // Sets both the end time and the ended status, so the state looks like a finished session.
    const auto ended = [](int version, std::string session) {
        auto s = state(version, std::move(session));
        s.session.endedAt = at(summaryT + 50);
        s.session.status = ClaudeSessionStatus::ended("logout");
        return s;
    };
    generator->replies = {goodAnswer, goodAnswer};
    turn(state(1), 0);
    // State 2 is new and the wait is over, but s1 already has a summary, so its end asks for
    // nothing.
    turn(ended(2, "s1"), 500, {summaryEvent(K::sessionEnded)});
    EXPECT_EQ(generator->requests.size(), 1u);

    // The session "quiet" had no summary before, so its end is the last chance to get one.
    turn(ended(2, "quiet"), 500, {summaryEvent(K::sessionEnded)});
    ASSERT_EQ(generator->requests.size(), 2u);
    ASSERT_EQ(summaries.size(), 2u);
    EXPECT_EQ(summaries[1].trigger, ClaudeSummaryTrigger::sessionEnded);
}

TEST_F(ClaudeSummaryEngineTest, KeepsSummariesWithoutAListener)
{
    // Accepted answers must reach the cache even when nobody is listening.
    engine.onSummary = nullptr;
    generator->replies = {goodAnswer, goodAnswer};
    turn(state(1), 0);
    turn(state(2), 100);
    engine.onSummary = [this](const ClaudeSummary &s) { summaries.push_back(s); };
    // The listener now gets the summary of state 1 from the cache; the count of two requests
    // proves that none was sent.
    turn(state(1), 200);
    ASSERT_EQ(summaries.size(), 1u);
    EXPECT_EQ(summaries[0].fingerprint, ClaudeSummaryFingerprint(state(1)));
    EXPECT_EQ(generator->requests.size(), 2u);
}

} // namespace
} // namespace morvane::claude_summary_engine_test
