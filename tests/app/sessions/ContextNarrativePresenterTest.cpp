/*
 * Checks the card that tells what a session's context holds, and the trigger that decides when its
 * model is asked. A presenter takes a session state, an Inputs value and a fixed time. The samples
 * in the state give the used tokens, which are set against the count stored in the narrative to
 * tell whether it is stale. Status, privacy and the enabled switch then pick the badge, help, note
 * and empty text. ConsiderTrigger is tested apart from the presenter, as it remembers what it was
 * last shown and its calls depend on their order.
 */
#include <gtest/gtest.h>

#include "app/sessions/ConsiderTrigger.hpp"
#include "app/sessions/ContextNarrativePresenter.hpp"
#include "support/SessionStates.hpp"

namespace context_narrative_presenter_test {

using namespace morvane;

namespace {

using Presenter = ContextNarrativePresenter;
using Status = Presenter::Status;
using Hold = ContextNarrativeTrigger::Hold;

const Date now = dateFromReferenceSecondsUnchecked(800'000'000);

// One sample in a window of 200,000 tokens. Tests that need another count edit, add or clear
// samples on the returned state.
ClaudeSessionState filled(std::int64_t input, std::int64_t output = 0)
{
    auto state =
        test::sessionState("s", "/home/dev/shop", "main", ClaudeSessionStatus::active(), now);
    state.contextSamples = {test::contextSample(200'000, input, output)};
    return state;
}

// basedOn and window are what the staleness check compares with the session's current use. A
// negative secondsAgo puts the writing time after now.
ClaudeContextNarrative narrative(std::int64_t basedOn, std::int64_t window, double secondsAgo = 0)
{
    ClaudeContextNarrative n;
    n.sessionID = {"s"};
    n.lines = {{ClaudeNarrativeKind::groundedIn, "The project CLAUDE.md and the test rules."},
               {ClaudeNarrativeKind::lost, "The first hour of the retry work."}};
    n.generatedAt = now - secondsDuration(secondsAgo);
    n.basedOnTokens = basedOn;
    n.contextWindowSize = window;
    return n;
}

// Structured privacy and the enabled switch leave generation open, so the tests using this see the
// effect of narrative and status alone.
Presenter::Inputs with(std::optional<ClaudeContextNarrative> n, Status status)
{
    return {std::move(n), std::move(status), ClaudePrivacyMode::structured, true};
}

} // namespace

TEST(ContextNarrativeCard, StaleOnceTheWindowMovedMoreThanATwelfthOfItsSize)
{
    struct Case {
        std::int64_t used;
        std::int64_t basedOn;
        std::int64_t window;
        bool stale;
    };
    // The difference is divided by the window stored with the narrative, not by the 200,000 of the
    // sample. With 50 of 100 as the base, 62 moves by 0.12 and is still fresh, while 63 moves by
    // 0.13 and is stale. The limit itself is therefore not stale.
    const Case cases[] = {
        {62, 50, 100, false},  {38, 50, 100, false}, // exactly 0.12
        {63, 50, 100, true},   {37, 50, 100, true},  // growth and shrinkage alike
        {5'000, 50, 0, false},                       // no window stored: never stale
        {0, 0, 100, false},                          // no sample and nothing it was based on
    };
    for (const auto &c : cases) {
        const auto state = filled(c.used);
        const Presenter card(state, with(narrative(c.basedOn, c.window), Status::idle()), now);
        EXPECT_EQ(card.isStale(), c.stale) << c.used << " of " << c.window;
        EXPECT_EQ(card.badgeTint(),
                  c.stale ? &MorvanePalette::branch : &MorvanePalette::textTertiary);
    }
    // Input and output count, cache tokens do not; without a sample the count is 0.
    auto state = filled(40, 23);
    // 40 and 23 make 63; had the 90,000 cache tokens been counted, the sum would be 90,063.
    state.contextSamples.back().cacheReadTokens = 90'000;
    EXPECT_EQ(Presenter(state, {}, now).usedTokens(), 63);
    // 63 against 50 is 13 of 100, just past the limit, so output tokens can tip a narrative into
    // being stale.
    EXPECT_TRUE(Presenter(state, with(narrative(50, 100), Status::idle()), now).isStale());
    state.contextSamples.clear();
    EXPECT_EQ(Presenter(state, {}, now).usedTokens(), 0);
    EXPECT_FALSE(Presenter(state, with(narrative(0, 100), Status::idle()), now).isStale());
}

TEST(ContextNarrativeCard, WhatEachStatusShowsWithAndWithoutANarrative)
{
    const auto state = filled(1'000);
    const QString byDefault = "Rewrite from what Morvane has observed since";
    const QString noneYet =
        "No narrative yet. It is written once this session has loaded its instructions.";
    // Each row is checked twice, once with a narrative and once without. The status text appears
    // as a note beside existing lines, or as the empty text where there are none.
    struct Case {
        Status status;
        QString withBadge;
        QString withoutBadge;
        QString help;
        QString noteWith;
        QString emptyWithout;
    };
    const QString justNow = QString::fromUtf8("✦ generated · just now");
    const QString notYet = QString::fromUtf8("✦ generated · not yet");
    // The two waiting times fix the rounding: 73.5 becomes 74, so the fraction is not cut off, and
    // 0.4 becomes 0, so it is not always rounded up.
    const Case cases[] = {
        {Status::idle(), justNow, notYet, byDefault, {}, noneYet},
        {Status::generating(),
         justNow,
         QString::fromUtf8("✦ writing…"),
         QString::fromUtf8("Writing…"),
         {},
         QString::fromUtf8("Reading what this session has actually opened…")},
        {Status::held(Hold::tooSoon(73.5)),
         justNow,
         notYet,
         QString::fromUtf8("Rewritten at most once every two minutes — 74s to go"),
         {},
         noneYet},
        {Status::held(Hold::tooSoon(0.4)),
         justNow,
         notYet,
         QString::fromUtf8("Rewritten at most once every two minutes — 0s to go"),
         {},
         noneYet},
        {Status::held(Hold::endedAndNarrated()),
         justNow,
         notYet,
         "This session has ended; its narrative is final",
         {},
         noneYet},
        {Status::held(Hold::unchanged()),
         justNow,
         notYet,
         "Nothing has changed since this was written",
         {},
         noneYet},
        {Status::held(Hold::nothingToNarrate()),
         justNow,
         notYet,
         byDefault,
         {},
         "Nothing has entered this session's context yet."},
        {Status::held(Hold::notPermitted()), justNow, notYet, byDefault, {}, noneYet},
        {Status::held(Hold::alreadyGenerating()), justNow, notYet, byDefault, {}, noneYet},
        {Status::failed("Claude Code did not answer in time."), justNow, notYet, byDefault,
         "Claude Code did not answer in time.", "Claude Code did not answer in time."},
        {Status::unverified(), justNow, notYet, byDefault,
         QString::fromUtf8("A rewrite named something Morvane has not seen and was discarded — "
                           "this is the previous reading."),
         "The reading could not be checked against what Morvane observed."},
    };
    for (const auto &c : cases) {
        // Ten seconds old and based on the 1,000 tokens still in use, so the badge reads as just
        // now and the narrative is not stale.
        const Presenter withOne(state, with(narrative(1'000, 200'000, 10), c.status), now);
        const Presenter without(state, with(std::nullopt, c.status), now);
        SCOPED_TRACE(c.help.toStdString());
        EXPECT_EQ(withOne.badge(), c.withBadge);
        EXPECT_EQ(without.badge(), c.withoutBadge);
        EXPECT_EQ(withOne.refreshHelp(), c.help);
        EXPECT_EQ(without.refreshHelp(), c.help);
        // Only a run in progress disables the button. A hold changes the help text at most and
        // leaves the button enabled.
        const bool writing = c.status.is(Status::Case::generating);
        EXPECT_EQ(withOne.isRefreshEnabled(), !writing);
        EXPECT_EQ(withOne.refreshSymbol(), writing ? "hourglass" : "arrow.clockwise");
        EXPECT_EQ(withOne.note(), c.noteWith);
        EXPECT_EQ(withOne.lines().size(), 2u); // the stored lines stay whatever the status
        EXPECT_EQ(without.emptyText(), c.emptyWithout);
        // Without a narrative the message is already in the empty text, so the note stays blank
        // and nothing is said twice.
        EXPECT_TRUE(without.note().isEmpty());
        EXPECT_TRUE(without.lines().empty());
    }
    // A discarded rewrite stands out in the stronger tint, while a plain failure keeps the quiet
    // one.
    EXPECT_EQ(Presenter(state, with(narrative(0, 1), Status::unverified()), now).noteTint(),
              &MorvanePalette::branch);
    EXPECT_EQ(Presenter(state, with(narrative(0, 1), Status::failed("x")), now).noteTint(),
              &MorvanePalette::textTertiary);
}

TEST(ContextNarrativeCard, AgeIsJustNowUnderFortyFiveSeconds)
{
    const auto state = filled(1'000);
    // The stored window is 0, which rules out staleness, so age is the one thing that varies here.
    const auto badge = [&](double secondsAgo) {
        return Presenter(state, with(narrative(0, 0, secondsAgo), Status::idle()), now).badge();
    };
    // The limit is compared with the exact age; rounding 44.9 to 45 first would lose the just now
    // text.
    EXPECT_EQ(badge(44.9), QString::fromUtf8("✦ generated · just now"));
    EXPECT_EQ(badge(-600), QString::fromUtf8("✦ generated · just now")); // in the future
    EXPECT_TRUE(badge(45).startsWith(QString::fromUtf8("✦ generated · ")));
    EXPECT_NE(badge(45), QString::fromUtf8("✦ generated · just now"));
}

TEST(ContextNarrativeCard, OnlyTheAnchorWhenGenerationIsClosed)
{
    const auto state = filled(84'210);
    // Inputs left at their defaults allow generation, so each closed case below comes from the one
    // field that was changed.
    Presenter::Inputs inputs;
    EXPECT_TRUE(Presenter(state, inputs, now).isAvailable());
    EXPECT_TRUE(Presenter(state, inputs, now).unavailableHelp().isEmpty());
    inputs.privacy = ClaudePrivacyMode::metadataOnly;
    EXPECT_FALSE(Presenter(state, inputs, now).isAvailable());
    EXPECT_EQ(Presenter(state, inputs, now).unavailableHelp(),
              "The narrative needs instruction text and file paths, so it is off in Metadata "
              "only. Everything below is unaffected.");
    // Privacy is opened again before the switch is turned off, so that the help text can only come
    // from the switch.
    inputs.privacy = ClaudePrivacyMode::structured;
    inputs.enabled = false;
    EXPECT_EQ(Presenter(state, inputs, now).unavailableHelp(),
              "Generation is switched off in Settings. Everything below is unaffected.");
    // The counted facts need no generation.
    EXPECT_TRUE(Presenter(state, inputs, now).anchor().contains("200"));
}

TEST(ContextNarrativeCard, LinesCarryTheirKindsLabelColourAndHelp)
{
    // The accessible name joins label and text with a full stop, so that the kind is read out and
    // not carried by colour alone.
    const auto lost = Presenter::line({ClaudeNarrativeKind::lost, "The first hour."});
    EXPECT_EQ(lost.label, "LOST");
    EXPECT_EQ(lost.tint, &MorvanePalette::hash);
    EXPECT_EQ(lost.accessibleName, "LOST. The first hour.");
    EXPECT_EQ(lost.help, "Replaced by a compact summary. Morvane still holds the events from "
                         "before it.");
    const auto unseen = Presenter::line({ClaudeNarrativeKind::hasNotSeen, "src/payments"});
    EXPECT_EQ(unseen.label, "HAS NOT SEEN");
    EXPECT_EQ(unseen.tint, &MorvanePalette::branch);
    // Label and tint depend on the kind alone, so an empty text will do here.
    EXPECT_EQ(Presenter::line({ClaudeNarrativeKind::hasRead, ""}).label, "HAS READ");
    EXPECT_EQ(Presenter::line({ClaudeNarrativeKind::groundedIn, ""}).tint,
              &MorvanePalette::textTertiary);
}

// The card and the advice block ask their model on the same rules.
TEST(ConsiderTrigger, AsksOnAppearingAndOnANewSessionOrEventCountWhileShown)
{
    // Each state is copied from an earlier one and differs in a single respect: an added event, an
    // added sample or another session id.
    auto first = filled(10);
    auto grown = first;
    grown.events.push_back(ClaudeEvent{});
    auto resampled = grown;
    resampled.contextSamples.push_back(test::contextSample(200'000, 20, 0));
    auto other = grown;
    other.session.id = {"t"};

    // The trigger compares the session id and event count with those it saw last, so the calls
    // below form one sequence and cannot be reordered.
    ConsiderTrigger trigger;
    EXPECT_FALSE(trigger.changed(first)); // built, not yet shown
    EXPECT_TRUE(trigger.appeared(first));
    EXPECT_FALSE(trigger.changed(first));     // a redraw with the same count asks nothing
    EXPECT_TRUE(trigger.changed(grown));      // one event more
    EXPECT_FALSE(trigger.changed(resampled)); // a new sample, same events
    EXPECT_TRUE(trigger.changed(other));      // another session, same count
    // Hiding the card closes the trigger for changes, and showing it again asks once even for a
    // state it has seen before.
    trigger.disappeared();
    EXPECT_FALSE(trigger.changed(first)); // off screen: nothing, however much changed
    EXPECT_TRUE(trigger.appeared(first)); // back on screen: once again
    EXPECT_FALSE(trigger.changed(first));
}

} // namespace context_narrative_presenter_test
