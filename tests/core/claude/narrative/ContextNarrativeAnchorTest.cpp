/*
 * Checks the short phrases that sum up what a session's context holds: window fill, instruction
 * files, files touched and compactions. Each test fills a session state by hand and compares the
 * list of phrases. The fill phrase comes first and is present even without a reading, while a
 * count of zero adds no phrase.
 */
#include "core/claude/narrative/ContextNarrativeAnchor.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/claude/ClaudeSessionEvents.hpp"

namespace context_narrative_anchor_test {

using namespace morvane;
using morvane::test::SessionEvents;
using morvane::test::withPath;
using Strings = std::vector<std::string>;

namespace {

ClaudeContextSnapshot sample(std::int64_t input, std::int64_t output, std::int64_t window)
{
    ClaudeContextSnapshot s;
    s.totalInputTokens = input;
    s.totalOutputTokens = output;
    s.contextWindowSize = window;
    return s;
}

} // namespace

TEST(ContextNarrativeAnchor, WindowFillIsGroupedForTheLocale)
{
    ClaudeSessionState state;
    state.contextSamples = {sample(80000, 4210, 200000)};
    // The fill is input plus output tokens: 80,000 + 4,210 = 84,210. The locale is passed in, so
    // the grouping does not depend on the machine.
    EXPECT_EQ(ContextNarrativeAnchor::components(state, "en_US"), Strings{"84,210 / 200,000"});
    EXPECT_EQ(ContextNarrativeAnchor::components(state, "de_DE"), Strings{"84.210 / 200.000"});

    // Only the last sample counts, even when earlier ones had a window.
    state.contextSamples.push_back(sample(10, 0, 0));
    EXPECT_EQ(ContextNarrativeAnchor::components(state, "en_US"),
              Strings{"no context reading yet"});
    // A state without samples reads the same as a last sample whose window is zero.
    EXPECT_EQ(ContextNarrativeAnchor::components(ClaudeSessionState{}, "en_US"),
              Strings{"no context reading yet"});
}

TEST(ContextNarrativeAnchor, CountsInstructionsFilesAndCompactions)
{
    SessionEvents events;
    events.add(ClaudeEventKind::fileRead, 1, withPath("/p/a"))
        .add(ClaudeEventKind::fileRead, 2, withPath("/p/a"))
        .add(ClaudeEventKind::fileRead, 3, withPath("/p/a"))
        .add(ClaudeEventKind::fileWritten, 4, withPath("/p/b"))
        .add(ClaudeEventKind::fileEdited, 5, withPath(""))
        .add(ClaudeEventKind::commandRun, 6, withPath("/p/c"));
    ClaudeSessionState state;
    state.events = events.events();
    ClaudeInstructionSource source;
    source.path = "/p/CLAUDE.md";
    // The same source twice counts as two: instructions are counted as entries, not by distinct
    // path.
    state.instructions = {source, source};
    state.compactions = {ClaudeCompactSummary{}};
    // The path /p/a counts once for its three reads, and /p/b counts although it was only written.
    // The edit with an empty path and the command on /p/c add nothing.
    EXPECT_EQ(ContextNarrativeAnchor::filesRead(state), 2);
    EXPECT_EQ(
        ContextNarrativeAnchor::components(state, "en_US"),
        (Strings{"no context reading yet", "2 instruction files", "2 files read", "1 compaction"}));

    // Moves each count across the boundary between one and many, to check singular and plural.
    // Keeping one event leaves a single read of /p/a.
    state.instructions.pop_back();
    state.events.resize(1);
    state.compactions.push_back(ClaudeCompactSummary{});
    EXPECT_EQ(
        ContextNarrativeAnchor::components(state, "en_US"),
        (Strings{"no context reading yet", "1 instruction file", "1 file read", "2 compactions"}));
}

} // namespace context_narrative_anchor_test
