/*
 * Checks when the compaction advisor starts a run, what it stores afterwards and which status it
 * reports, with a scripted generator in place of a real one. A test passes a made-up session and a
 * made-up time to `consider`, which returns a future when a run starts and nothing when it holds.
 * The run proceeds on the event loop, so `finish` has to spin that loop before status, advice and
 * options are read. Time is just an argument, so spacing rules are tested without waiting.
 * Permission comes from fixture fields that the model reads through callbacks, which lets a test
 * withdraw it midway.
 */
#include <gtest/gtest.h>

#include <QTest>

#include <QCoreApplication>
#include <QSignalSpy>

#include "app/claude/compact/CompactAdvisorModel.hpp"
#include "core/claude/compact/CompactAdvicePrompt.hpp"
#include "support/ScriptedGenerator.hpp"

namespace morvane::compact_advisor_model_test {
namespace {

using Status = CompactAdvisorModel::Status;
using Hold = CompactAdviceTrigger::Hold;
using test::ScriptedGenerator;

constexpr double T0 = 1'750'000'000;

// Turns seconds relative to `T0` into a date: `at(0)` is the base time and `at(-100)` lies 100
// seconds before it. Tests compare such dates for equality, so the same offset has to give the
// same date.
Date at(double seconds)
{
    return Date(
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(T0 + seconds)));
}

// One session whose single context sample fills `percent` of the window.
ClaudeSessionState sessionAt(std::int64_t percent, std::string id = "s-1")
{
    ClaudeSessionState state;
    state.session.id = {std::move(id)};
    state.session.projectPath = "/p";
    ClaudeContextSnapshot sample;
    sample.contextWindowSize = 200000;
    // One percent of the 200000 window is 2000 tokens, so 60 percent gives 120000, the figure that
    // the advice is later expected to be based on.
    sample.totalInputTokens = percent * 2000;
    state.contextSamples.push_back(sample);
    ClaudeEvent read;
    read.kind = ClaudeEventKind::fileRead;
    // The session's one event. Relative to the project path `/p`, this file is the `src/parse.c`
    // that the scripted answers list under `preserves`.
    read.payload.path = "/p/src/parse.c";
    read.occurredAt = at(-100);
    state.events.push_back(read);
    return state;
}

// Builds the JSON a generator would return, one object per pair of strategy and text, with the
// same `preserves` list in each. The strings are inserted without escaping, so a quote or
// backslash in them would break the JSON.
std::string answer(std::vector<std::pair<const char *, const char *>> options)
{
    std::string out = R"({"options":[)";
    for (std::size_t i = 0; i < options.size(); ++i) {
        // The comma goes before an option rather than after it, and the first one gets none, so no
        // trailing comma is left.
        out += std::string(i ? "," : "") + R"({"strategy":")" + options[i].first + R"(","text":")" +
               options[i].second + R"(","preserves":["The failing test","src/parse.c"]})";
    }
    return out + "]}";
}

const std::string threeValid = answer({{"continueThread", "/compact Keep the parser fix."},
                                       {"keepDecisions", "/compact Keep the decisions."},
                                       {"narrowToArea", "/compact Keep src/ only."}});
// Two options are the fewest that are accepted. The second shows that a `clearInstead` text does
// not start with `/compact` as the others do.
const std::string twoValid = answer({{"continueThread", "/compact Keep the parser fix."},
                                     {"clearInstead", "/rename parser /clear"}});
// Both texts could stand alone, but they share a strategy, so the answer as a whole is rejected.
const std::string oneValidOneDuplicate =
    answer({{"continueThread", "/compact Keep the parser fix."},
            {"continueThread", "/compact Keep the fix."}});

// Runs the event loop until the run has stored its outcome. The answer is checked on a worker
// thread, which a loaded machine may start late: the bound is generous.
void finish(const std::optional<QFuture<void>> &run)
{
    // A failed ASSERT leaves this helper but not the calling test, which goes on to its own
    // checks.
    ASSERT_TRUE(run.has_value());
    ASSERT_TRUE(QTest::qWaitFor([&] { return run->isFinished(); }, 60'000));
}

// By default generation is permitted: structured mode with the setting on. The model's callbacks
// capture the fixture and read its fields at the time of the call, so assigning `mode` or
// `enabled` takes effect without a new model. The model is declared last and is therefore
// destroyed first, while the fields its callbacks read still exist.
class CompactAdvisorModelTest : public ::testing::Test {
protected:
    std::shared_ptr<ScriptedGenerator> generator = std::make_shared<ScriptedGenerator>();
    ClaudePrivacyMode mode = ClaudePrivacyMode::structured;
    bool enabled = true;
    // Counts how often the model asks for the setting, so a test can tell whether it was
    // consulted.
    int enabledReads = 0;
    std::unique_ptr<CompactAdvisorModel> model = std::make_unique<CompactAdvisorModel>(
        generator, [this] { return mode; },
        [this] {
            ++enabledReads;
            return enabled;
        });
};

TEST_F(CompactAdvisorModelTest, NoPressureShowsNothing)
{
    const auto state = sessionAt(30);
    EXPECT_FALSE(model->consider(state, at(0)));
    EXPECT_EQ(model->status(state.session.id), Status::held(Hold::noPressure()));
    // Without pressure not even the fallback is offered, unlike the refusal in the next test.
    EXPECT_TRUE(model->options(state).empty());
}

TEST_F(CompactAdvisorModelTest, ForbiddenGenerationHoldsAndOffersTheFallback)
{
    const auto state = sessionAt(60);
    mode = ClaudePrivacyMode::metadataOnly;
    EXPECT_FALSE(model->consider(state, at(0)));
    // The privacy mode is decided first; once it forbids generation, the setting is not read at
    // all.
    EXPECT_EQ(enabledReads, 0);
    EXPECT_EQ(model->status(state.session.id), Status::held(Hold::notPermitted()));
    EXPECT_EQ(model->options(state), CompactAdvisorModel::fallbackOptions());
    EXPECT_EQ(model->privacyMode(), ClaudePrivacyMode::metadataOnly);

    // Now the mode permits and the setting refuses, which has to end in the same hold.
    mode = ClaudePrivacyMode::exactContext;
    enabled = false;
    EXPECT_FALSE(model->consider(state, at(1)));
    EXPECT_EQ(model->status(state.session.id), Status::held(Hold::notPermitted()));
    EXPECT_TRUE(generator->requests.empty());
}

TEST_F(CompactAdvisorModelTest, AValidAnswerBecomesTheAdvice)
{
    const auto state = sessionAt(60);
    generator->replies = {threeValid};
    const auto run = model->consider(state, at(0));
    // `consider` sets this status before it returns, although the run itself has not begun.
    EXPECT_EQ(model->status(state.session.id), Status::generating());
    EXPECT_TRUE(generator->requests.empty()); // not before `consider` has returned
    finish(run);

    ASSERT_EQ(generator->requests.size(), 1u);
    // Built from the same state as the model's own manifest, so prompt and hash can be compared
    // exactly.
    const auto manifest = ContextNarrativeManifest::make(state, {}, {});
    EXPECT_EQ(
        generator->requests[0],
        (ClaudeGenerationRequest{CompactAdvicePrompt::text(manifest, CompactUrgency::suggested),
                                 "claude-haiku-4-5-20251001", std::chrono::seconds(45)}));
    const auto advice = model->advice(state.session.id);
    ASSERT_TRUE(advice);
    EXPECT_EQ(advice->options.size(), 3u);
    // The advice carries the time passed to `consider`, not the time when the answer arrived.
    EXPECT_EQ(advice->generatedAt, at(0));
    EXPECT_EQ(advice->urgency, CompactUrgency::suggested);
    EXPECT_EQ(advice->basedOnTokens, 120000);
    EXPECT_EQ(advice->contextWindowSize, 200000);
    EXPECT_EQ(advice->manifestHash, manifest.hash());
    EXPECT_EQ(model->status(state.session.id), Status::idle());
    EXPECT_FALSE(model->isRunning(state.session.id));
    EXPECT_EQ(model->options(state), advice->options);

    // Spacing: a minute later it holds with the time still to wait.
    EXPECT_FALSE(model->consider(state, at(60)));
    // 60 seconds have passed since the advice and 60 remain, so the spacing in this situation is
    // 120 seconds.
    EXPECT_EQ(model->status(state.session.id), Status::held(Hold::tooSoon(60)));
}

TEST_F(CompactAdvisorModelTest, AnUnparsableAnswerIsRetriedOnceWithTheReasons)
{
    const auto state = sessionAt(60);
    // The first reply holds no JSON. It counts as an answer with too few options, not as a
    // generation error, and so earns a second attempt.
    generator->replies = {std::string("Sure! Here are some ideas."), twoValid};
    finish(model->consider(state, at(0)));

    ASSERT_EQ(generator->requests.size(), 2u);
    // The retry repeats the whole first prompt and appends the reason, so the second request can
    // be understood without the first.
    EXPECT_EQ(
        generator->requests[1].prompt,
        generator->requests[0].prompt +
            "\n\nYour previous answer was rejected: too few options survived — two are needed.\n\n"
            "Answer again, in the same JSON format, with two or three options that obey every rule "
            "above.");
    EXPECT_EQ(model->status(state.session.id), Status::idle());
    EXPECT_EQ(model->advice(state.session.id)->options.size(), 2u);
}

TEST_F(CompactAdvisorModelTest, TwoUnusableAnswersLeaveTheFallbackUnverified)
{
    const auto state = sessionAt(60);
    generator->replies = {oneValidOneDuplicate, oneValidOneDuplicate};
    finish(model->consider(state, at(0)));

    // The first attempt and one retry make two requests; a second rejection ends the run instead
    // of asking again.
    ASSERT_EQ(generator->requests.size(), 2u);
    EXPECT_TRUE(generator->requests[1].prompt.ends_with(
        "\n\nYour previous answer was rejected: two options used the continueThread strategy.\n\n"
        "Answer again, in the same JSON format, with two or three options that obey every rule "
        "above."));
    EXPECT_EQ(model->advice(state.session.id)->options, CompactAdvisorModel::fallbackOptions());
    EXPECT_EQ(model->status(state.session.id), Status::unverified());

    // Holds keep the fallback explained, except a refusal.
    EXPECT_FALSE(model->consider(state, at(10)));
    EXPECT_EQ(model->status(state.session.id), Status::unverified());
    // Long after the failed run the same unchanged state still starts no new one, and the hold
    // leaves the status as it was.
    EXPECT_FALSE(model->consider(state, at(500)));
    EXPECT_EQ(model->status(state.session.id), Status::unverified());
    // A refusal is the exception: it replaces the unverified status, because the reason for
    // showing the fallback is now a different one.
    enabled = false;
    EXPECT_FALSE(model->consider(state, at(501)));
    EXPECT_EQ(model->status(state.session.id), Status::held(Hold::notPermitted()));
}

TEST_F(CompactAdvisorModelTest, AGenerationErrorEndsTheRunWithItsSentenceAndTheFallback)
{
    struct Case {
        ScriptedGenerator::Reply reply;
        std::string sentence;
    };
    // Pairs an error with the sentence the user should see. For `failed`, the given text comes
    // through while its number does not appear; an ordinary exception shows its own message.
    const std::vector<Case> cases{
        {ClaudeGenerationError::timedOut(), "The model took too long."},
        {ClaudeGenerationError::binaryNotFound(),
         "No `claude` on PATH — nothing to generate with."},
        {ClaudeGenerationError::notPermitted(), "Not available in this privacy mode."},
        {ClaudeGenerationError::failed(2, "rate limited"), "rate limited"},
        {ClaudeGenerationError::failed(1, ""), "Generation failed."},
        {std::runtime_error("pipe broke"), "pipe broke"},
    };
    int n = 0;
    for (const auto &c : cases) {
        // A fresh id per case keeps the spacing and stored advice of one case from affecting the
        // next.
        const auto state = sessionAt(60, "s-" + std::to_string(n++));
        // An earlier verified advice is replaced too.
        generator->replies = {threeValid, c.reply};
        finish(model->consider(state, at(0)));
        // The rise from 60 to 80 percent, 200 seconds later, is enough to start a second run for
        // the same session; that run receives the error.
        finish(model->consider(sessionAt(80, state.session.id.rawValue), at(200)));
        EXPECT_EQ(model->status(state.session.id), Status::failed(c.sentence)) << c.sentence;
        EXPECT_EQ(model->advice(state.session.id)->options, CompactAdvisorModel::fallbackOptions());
    }
    // Six cases give 12 requests: in each, one for the verified advice and one for the error.
    EXPECT_EQ(generator->requests.size(), 2 * cases.size()); // no retry after an error
}

TEST_F(CompactAdvisorModelTest, PermissionWithdrawnBeforeTheRunRefusesWithoutAsking)
{
    const auto state = sessionAt(60);
    const auto run = model->consider(state, at(0));
    // The run was already accepted. Permission is read again when it starts, so the run ends as
    // failed rather than held, and the generator is never asked.
    mode = ClaudePrivacyMode::metadataOnly;
    finish(run);
    EXPECT_TRUE(generator->requests.empty());
    EXPECT_EQ(model->status(state.session.id),
              Status::failed("Not available in this privacy mode."));
}

TEST_F(CompactAdvisorModelTest, OneRunPerSessionAtATime)
{
    const auto state = sessionAt(60);
    generator->replies = {threeValid};
    const auto run = model->consider(state, at(0));
    EXPECT_TRUE(run);
    EXPECT_FALSE(model->consider(state, at(0)));
    // The refused second call replaces the generating status, although the first run is still
    // under way.
    EXPECT_EQ(model->status(state.session.id), Status::held(Hold::alreadyGenerating()));
    EXPECT_TRUE(model->consider(sessionAt(60, "other"), at(0))); // another session may run
    finish(run);
    // The first run's outcome overwrites that hold, so the session does not stay marked as
    // generating.
    EXPECT_EQ(model->status(state.session.id), Status::idle());
}

TEST_F(CompactAdvisorModelTest, AnEndedSessionHoldsAndShowsNothing)
{
    auto state = sessionAt(60);
    generator->replies = {threeValid};
    finish(model->consider(state, at(0)));
    state.session.endedAt = at(300);
    EXPECT_FALSE(model->consider(state, at(400)));
    EXPECT_EQ(model->status(state.session.id), Status::held(Hold::sessionEnded()));
    // The advice from the finished run does not count any more: an ended session is offered
    // neither that nor the fallback.
    EXPECT_TRUE(model->options(state).empty());
}

TEST_F(CompactAdvisorModelTest, AForgottenSessionOrADestroyedModelReceivesNothing)
{
    const auto state = sessionAt(60);
    generator->replies = {threeValid, threeValid};
    // Keeps the generator from answering until `release`, so the session can be forgotten while
    // its request is open.
    generator->hold();
    const auto run = model->consider(state, at(0));
    QCoreApplication::processEvents(); // the run is now waiting for its answer
    ASSERT_EQ(generator->requests.size(), 1u);
    model->forget(state.session.id);
    generator->release();
    // The future has to finish even though its result is discarded; otherwise a caller waiting on
    // it would hang.
    finish(run);
    EXPECT_FALSE(model->advice(state.session.id));
    EXPECT_EQ(model->status(state.session.id), Status::idle());

    generator->hold();
    // A forgotten session starts afresh: ten seconds after the first run, no spacing hold applies.
    const auto second = model->consider(state, at(10));
    QCoreApplication::processEvents();
    // Destroys the model while its answer is pending. The run then has to finish without touching
    // the model.
    model.reset();
    generator->release();
    finish(second);

    // Destroyed before its run even started.
    model = std::make_unique<CompactAdvisorModel>(
        generator, [] { return ClaudePrivacyMode::structured; }, [] { return true; });
    const auto third = model->consider(state, at(20));
    model.reset();
    finish(third);
    // The first two runs asked once each. The third lost its model before the event loop ran, so
    // it adds no request.
    EXPECT_EQ(generator->requests.size(), 2u);
}

TEST_F(CompactAdvisorModelTest, ObserversHearOnlyRealChanges)
{
    const auto state = sessionAt(30);
    QSignalSpy statuses(model.get(), &CompactAdvisorModel::statusChanged);
    model->consider(state, at(0));
    // The second call ends in the same hold as the first, so no further signal may follow.
    model->consider(state, at(1));
    EXPECT_EQ(statuses.count(), 1);
    EXPECT_EQ(statuses.at(0).at(0).toString(), "s-1");
}

TEST(CompactAdvisorReasons, RejectionsFirstThenOneDuplicatePerRepeat)
{
    // Treats every reference as unknown. `Decisions` passes all the same, so it is not taken for a
    // reference, while `lib/x.c` is.
    const CompactPromptRules::IsKnown knowsNothing = [](std::string_view) { return false; };
    const CompactOption valid{CompactStrategy::keepDecisions, "/compact Keep it.", {"Decisions"}};
    const CompactOption wrong{CompactStrategy::keepDecisions, "/rename x", {"Decisions"}};
    const CompactOption unknown{CompactStrategy::narrowToArea, "/compact Keep it.", {"lib/x.c"}};
    // `keepDecisions` occurs three times, in the first, second and fourth option, which makes two
    // repeats and thus two duplicate reasons. The option with the wrong prefix counts towards them
    // although it is rejected itself. Rejections keep the order of the options, and the duplicates
    // follow after them.
    EXPECT_EQ(
        CompactAdvisorModel::reasons({valid, wrong, unknown, valid}, knowsNothing),
        (std::vector{CompactPromptRejection::wrongPrefix(),
                     CompactPromptRejection::unknownReference("lib/x.c"),
                     CompactPromptRejection::duplicateStrategy(CompactStrategy::keepDecisions),
                     CompactPromptRejection::duplicateStrategy(CompactStrategy::keepDecisions)}));
    EXPECT_TRUE(CompactAdvisorModel::reasons({valid}, knowsNothing).empty());
}

} // namespace
} // namespace morvane::compact_advisor_model_test
