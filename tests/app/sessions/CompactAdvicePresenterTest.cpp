/*
 * Checks when the compact advice block appears and what it says, and how the mark on a copied
 * option behaves. A presenter is built from an Inputs value, a placement and a fixed time, so most
 * tests change one input, build a new presenter and read its texts. Urgency and placement decide
 * visibility, the advice and status decide the badge, and status together with privacy decides the
 * note. CopiedMark is the part with state of its own: a strategy, a timer and a change signal.
 */
#include <gtest/gtest.h>

#include "app/sessions/CompactAdvicePresenter.hpp"

namespace compact_advice_presenter_test {

using namespace morvane;

namespace {

using Placement = CompactAdvicePresenter::Placement;
using Status = CompactAdvisorModel::Status;
using Hold = CompactAdviceTrigger::Hold;

// A fixed moment, so that ages such as 44 and 45 seconds are exact and do not depend on the clock.
const Date now = dateFromReferenceSecondsUnchecked(800'000'000);

// The command text is the same for each option because the tests tell options apart by strategy
// and by what they preserve.
CompactOption option(CompactStrategy strategy, std::vector<std::string> preserves = {})
{
    return {strategy, "/compact keep it", std::move(preserves)};
}

// Supplies one option by default, since a block without options stays hidden even at the highest
// urgency. Pass an empty list to test that case.
CompactAdvicePresenter::Inputs inputs(CompactUrgency urgency,
                                      std::vector<CompactOption> options = {
                                          option(CompactStrategy::continueThread)})
{
    CompactAdvicePresenter::Inputs in;
    in.urgency = urgency;
    in.options = std::move(options);
    return in;
}

} // namespace

TEST(CompactAdviceBlock, VisibilityByPlacementAndUrgency)
{
    using U = CompactUrgency;
    // urgency, shown as a section of the context tab, shown as the overview's banner
    const std::vector<std::tuple<U, bool, bool>> table{
        {U::suggested, true, false},
        {U::advised, true, true},
        {U::imminent, true, true},
    };
    // A suggestion is shown in the pane alone; the banner needs at least the advised level.
    for (const auto &[urgency, pane, banner] : table) {
        EXPECT_EQ(CompactAdvicePresenter(inputs(urgency), Placement::pane, now).isVisible(), pane);
        EXPECT_EQ(CompactAdvicePresenter(inputs(urgency), Placement::banner, now).isVisible(),
                  banner);
    }
    // The advisor offers nothing at no urgency or for an ended session: absent everywhere.
    for (const auto urgency : {U::none, U::imminent}) {
        // Imminent urgency was visible in both placements above, so here it is the empty list that
        // hides the block.
        EXPECT_FALSE(CompactAdvicePresenter(inputs(urgency, {}), Placement::pane, now).isVisible());
        EXPECT_FALSE(
            CompactAdvicePresenter(inputs(urgency, {}), Placement::banner, now).isVisible());
    }
}

TEST(CompactAdviceBlock, TitleTagTintAndExplanation)
{
    const CompactAdvicePresenter imminent(inputs(CompactUrgency::imminent), Placement::banner, now);
    EXPECT_EQ(imminent.title(), "Compacting");
    EXPECT_EQ(imminent.tag(), "AUTO-COMPACT NEAR");
    // Tints are compared as palette entries, not as colour values, so the check holds whatever
    // colour the entry has.
    EXPECT_TRUE(imminent.tint() == &MorvanePalette::branch);
    const CompactAdvicePresenter advised(inputs(CompactUrgency::advised), Placement::banner, now);
    EXPECT_EQ(advised.tag(), "WORTH DOING NOW");
    EXPECT_TRUE(advised.tint() == &MorvanePalette::accent);
    const CompactAdvicePresenter suggested(inputs(CompactUrgency::suggested), Placement::pane, now);
    EXPECT_EQ(suggested.title(), "What to send");
    EXPECT_EQ(suggested.tag(), "WORTH DOING");
    EXPECT_EQ(suggested.explanation(), "Worth doing before you start the next large task.");
    EXPECT_TRUE(CompactAdvicePresenter(inputs(CompactUrgency::none), Placement::pane, now)
                    .explanation()
                    .isEmpty());
}

TEST(CompactAdviceBlock, BadgeSaysWhereTheWordingCameFrom)
{
    auto in = inputs(CompactUrgency::advised);
    EXPECT_EQ(CompactAdvicePresenter(in, Placement::pane, now).badge(), "deterministic");

    CompactAdvice advice;
    // Advice that holds just the fallback options still counts as deterministic, even with a
    // generation time. The badge goes by the wording, not by whether advice is present.
    advice.options = CompactAdvisorModel::fallbackOptions();
    advice.generatedAt = now - std::chrono::seconds(44);
    in.advice = advice;
    EXPECT_EQ(CompactAdvicePresenter(in, Placement::pane, now).badge(), "deterministic");

    // An option outside the fallback set turns the badge to generated. The advice is 44 seconds
    // old, the last whole second that reads as just now; 45 below gives an age instead.
    in.advice->options = {option(CompactStrategy::narrowToArea)};
    EXPECT_EQ(CompactAdvicePresenter(in, Placement::pane, now).badge(),
              QString::fromUtf8("✦ generated · just now"));
    in.advice->generatedAt = now - std::chrono::seconds(45);
    const auto older = CompactAdvicePresenter(in, Placement::pane, now).badge();
    EXPECT_TRUE(older.startsWith(QString::fromUtf8("✦ generated · ")));
    EXPECT_FALSE(older.endsWith("just now"));

    // Writing takes precedence over the age, although the earlier advice is still in the inputs.
    in.status = Status::generating();
    EXPECT_EQ(CompactAdvicePresenter(in, Placement::pane, now).badge(),
              QString::fromUtf8("✦ writing…"));
}

TEST(CompactAdviceBlock, NoteExplainsThePlainInstruction)
{
    auto in = inputs(CompactUrgency::advised);
    // Captures the inputs by reference and builds a new presenter on each call, so every change to
    // them below shows in the next note.
    const auto note = [&] { return CompactAdvicePresenter(in, Placement::pane, now).note(); };
    in.status = Status::held(Hold::notPermitted());
    // The hold is the same in both cases; privacy picks the explanation. Metadata only is named as
    // the cause first, and the Settings switch is blamed only where privacy would allow
    // generation.
    in.privacy = ClaudePrivacyMode::metadataOnly;
    EXPECT_EQ(note(), "Tailored wording needs file paths, so it is off in Metadata only.");
    in.privacy = ClaudePrivacyMode::structured;
    EXPECT_EQ(note(),
              QString::fromUtf8(
                  "Generation is switched off in Settings — this is the plain instruction."));
    // Waiting for the next allowed run passes by itself, so it gets no note.
    in.status = Status::held(Hold::tooSoon(30));
    EXPECT_TRUE(note().isEmpty());
    in.status = Status::failed("The claude tool is not installed.");
    EXPECT_EQ(note(), "The claude tool is not installed.");
    in.status = Status::unverified();
    EXPECT_TRUE(note().startsWith("The suggested wording named something"));
    in.status = Status::idle();
    EXPECT_TRUE(note().isEmpty());

    // The preserved items are joined with a comma and a space. An option that preserves nothing
    // gets an empty name rather than a bare "Preserves:".
    EXPECT_EQ(CompactAdvicePresenter::preservesAccessibleName(
                  option(CompactStrategy::keepDecisions, {"the retry decision", "src/checkout"})),
              "Preserves: the retry decision, src/checkout");
    EXPECT_TRUE(
        CompactAdvicePresenter::preservesAccessibleName(option(CompactStrategy::clearInstead))
            .isEmpty());
}

TEST(CompactAdviceBlock, ASecondCopyMovesTheMarkAndRestartsItsWait)
{
    CopiedMark mark;
    int changes = 0;
    QObject::connect(&mark, &CopiedMark::changed, [&] { ++changes; });
    mark.mark(CompactStrategy::continueThread);
    EXPECT_EQ(mark.strategy(), CompactStrategy::continueThread);
    // No event loop runs in this test, so the timer cannot fire by itself and the mark stays until
    // it is moved or cleared.
    EXPECT_TRUE(mark.timer().isActive());
    EXPECT_EQ(mark.timer().interval(), 1600);

    mark.mark(CompactStrategy::keepDecisions);
    EXPECT_EQ(mark.strategy(), CompactStrategy::keepDecisions);
    EXPECT_TRUE(mark.timer().isActive()) << "the second copy keeps its own mark";

    mark.clear(); // what the wait's end does
    EXPECT_EQ(mark.strategy(), std::nullopt);
    EXPECT_FALSE(mark.timer().isActive());
    // Two marks and one clear make three signals, so moving the mark is announced once, without a
    // separate clear in between.
    EXPECT_EQ(changes, 3);
}

} // namespace compact_advice_presenter_test
