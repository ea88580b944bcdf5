/*
 * Pins the wording and line layout of the prompt that asks for compaction advice, so a change to a
 * single word or blank line in the checked parts shows up here. The tests fill a manifest by hand,
 * pass it with an urgency to the prompt functions and compare the returned strings. Pressure and
 * material are first tested alone; the whole-prompt test then reuses their output to check how the
 * blocks are joined. The retry text is built from a list of rejections instead of a manifest. The
 * tests share no state beyond the small builders at the top.
 */
#include <gtest/gtest.h>

#include "core/claude/compact/CompactAdvicePrompt.hpp"

namespace morvane::compact_advice_prompt_test {
namespace {

namespace Prompt = CompactAdvicePrompt;
using Manifest = ContextNarrativeManifest;
using Rejection = CompactPromptRejection;
using U = CompactUrgency;

// Fills the aggregate by position: path, first turn, last turn, reads, edits, writes. The two
// trailing members stay empty. The four counters share one type, so swapping two of them would
// still compile.
Manifest::File file(std::string path, std::int64_t first, std::int64_t last, std::int64_t reads,
                    std::int64_t edits = 0, std::int64_t writes = 0)
{
    return {std::move(path), first, last, reads, edits, writes, {}, {}};
}

Manifest withWindow(std::int64_t tokens, std::int64_t window)
{
    Manifest manifest;
    manifest.contextTokens = tokens;
    manifest.contextWindowSize = window;
    return manifest;
}

// Cuts the first parenthesised piece out of the pressure block, which is where the percentage
// stands. An empty result means the block has no opening parenthesis at all, and that is how a
// left-out window line is recognised. A parenthesis added earlier in the block would break this
// helper.
std::string windowLine(std::int64_t tokens, std::int64_t window)
{
    const auto pressure = Prompt::pressure(withWindow(tokens, window), U::suggested);
    const auto start = pressure.find("(");
    return start == std::string::npos ? "" : pressure.substr(start, pressure.find(')') - start + 1);
}

TEST(CompactAdvicePrompt, PercentRoundsHalvesAwayFromZero)
{
    // The halves decide the rounding mode: 1/8 is 12.5 and must give 13, and 1/200 is 0.5 and must
    // give 1, where rounding to even would give 12 and 0. The 3/8 case, 37.5 to 38, comes out the
    // same either way. Usage above the window is not capped, hence 125%, and a window of 0 gives
    // no percentage instead of a division by zero.
    EXPECT_EQ(windowLine(150000, 200000), "(75%)");
    EXPECT_EQ(windowLine(1, 3), "(33%)");
    EXPECT_EQ(windowLine(1, 8), "(13%)");
    EXPECT_EQ(windowLine(3, 8), "(38%)");
    EXPECT_EQ(windowLine(1, 200), "(1%)");
    EXPECT_EQ(windowLine(250000, 200000), "(125%)");
    EXPECT_EQ(windowLine(5, 0), "");
}

TEST(CompactAdvicePrompt, PressureBlock)
{
    auto manifest = withWindow(150000, 200000);
    manifest.turnCount = 12;
    // Without compactions the last line reads "none" and not 0, while the turn count is printed as
    // a plain number.
    EXPECT_EQ(
        Prompt::pressure(manifest, U::advised),
        "PRESSURE\n"
        "  window: 150000 of 200000 tokens used (75%)\n"
        "  urgency: advised\n"
        "  why: Auto-compact runs on its own near the limit and chooses what to keep for you. "
        "Compacting now is a smaller request, and you pick what survives.\n"
        "  turns so far: 12\n"
        "  compactions so far: none");

    // An unknown window, given as size 0, drops the window line, and urgency none drops the "why"
    // line. The turns line stays even at 0.
    manifest = withWindow(0, 0);
    manifest.compactions.resize(3);
    EXPECT_EQ(Prompt::pressure(manifest, U::none),
              "PRESSURE\n  urgency: none\n  turns so far: 0\n  compactions so far: 3");
    // The newlines at both ends of the searched text make sure the reason fills a whole line, with
    // nothing added before or after it.
    EXPECT_NE(
        Prompt::pressure(manifest, U::imminent)
            .find("\n  why: Auto-compact is about to run and will choose what to keep for you.\n"),
        std::string::npos);
}

TEST(CompactAdvicePrompt, MaterialBlock)
{
    Manifest manifest;
    // The project path carries a trailing slash on purpose: paths below it must still be shortened
    // to "CLAUDE.md" or "Sources/A.txt", without a leading slash.
    manifest.projectPath = "/work/app/";
    manifest.instructions = {
        {"/work/app/CLAUDE.md", ClaudeInstructionKind::project, 10, {}, {}},
        {"/home/u/.claude/CLAUDE.md", ClaudeInstructionKind::userGlobal, 10, {}, {}}};
    // The first file has no edits but one write, and that alone must mark it as edited. The second
    // was read once in a single turn, so it shows "turn 2" with no range and no re-read count. The
    // third is the project directory itself, which has nothing left after shortening and therefore
    // keeps its full path.
    manifest.files = {file("/work/app/Sources/A.txt", 3, 7, 3, 0, 1),
                      file("/work/other/B.txt", 2, 2, 1), file("/work/app", 1, 1, 2, 1)};
    // Skill paths follow the same shortening rule as files: inside the project they become
    // relative, elsewhere they stay absolute.
    manifest.skills = {"/work/app/.claude/skills/x/SKILL.md", "/elsewhere/y.md"};
    manifest.toolNames = {"Bash", "Read"};
    EXPECT_EQ(Prompt::material(manifest),
              "MATERIAL — everything Morvane saw enter this session's context\n"
              "\n"
              "Instructions loaded (2):\n"
              "    CLAUDE.md  project\n"
              "    /home/u/.claude/CLAUDE.md  userGlobal\n"
              "\n"
              "Files read or edited (3, most recent first):\n"
              "    Sources/A.txt  (turns 3–7, re-read ×3, edited)\n"
              "    /work/other/B.txt  (turn 2)\n"
              "    /work/app  (turn 1, re-read ×2, edited)\n"
              "\n"
              "Skills invoked: .claude/skills/x/SKILL.md, /elsewhere/y.md\n"
              "Tools called: Bash, Read");

    // An empty manifest keeps the instruction and file headings with a count of 0 and "none" below
    // them, while the skills and tools lines vanish entirely.
    EXPECT_EQ(Prompt::material(Manifest{}),
              "MATERIAL — everything Morvane saw enter this session's context\n\n"
              "Instructions loaded (0):\n    none\n\n"
              "Files read or edited (0, most recent first):\n    none");
}

TEST(CompactAdvicePrompt, ListsFortyFilesAndCountsTheRest)
{
    // With 41 files, f0 to f39 fill the forty places and f40 is merely counted, giving "…and 1
    // more". Taking one away leaves exactly forty, and the closing line must then disappear
    // instead of reporting 0 more.
    Manifest manifest;
    for (int i = 0; i < 41; ++i) {
        manifest.files.push_back(file("f" + std::to_string(i), 1, 1, 1));
    }
    auto material = Prompt::material(manifest);
    EXPECT_TRUE(material.ends_with("\n    f39  (turn 1)\n    …and 1 more")) << material;
    manifest.files.pop_back();
    material = Prompt::material(manifest);
    EXPECT_TRUE(material.ends_with("\n    f39  (turn 1)")) << material;
}

TEST(CompactAdvicePrompt, WholePromptJoinsTheFiveBlocks)
{
    const auto manifest = withWindow(1, 8);
    const auto prompt = Prompt::text(manifest, U::suggested);
    EXPECT_TRUE(prompt.starts_with("A Claude Code session is filling its context window"));
    // The fixed text is checked at its seams: each search string spans the end of one passage and
    // the start of the next, so a lost or doubled blank line between them fails.
    EXPECT_NE(
        prompt.find("\"preserves\":[\"…\"]}]}\n\nThe strategies, and when each is the right one:\n"
                    "- continueThread — mid-implementation."),
        std::string::npos);
    EXPECT_NE(prompt.find("findable in `/resume`.\n\nWHAT COMES BACK BY ITSELF — never ask"),
              std::string::npos);
    // Rules, pressure and material must appear in this order, unchanged and one blank line apart.
    // Comparing with the functions' own output keeps this test valid when their wording changes.
    EXPECT_NE(prompt.find("are in the middle of\n\n" + Prompt::rules() + "\n\n" +
                          Prompt::pressure(manifest, U::suggested) + "\n\n" +
                          Prompt::material(manifest)),
              std::string::npos);
    EXPECT_TRUE(prompt.ends_with(Prompt::material(manifest)));
    // These figures match the limits that the prompt rules enforce on an answer, 40 words and 2
    // sentences. Changing one side alone would ask for options that are then rejected.
    EXPECT_NE(Prompt::rules().find(
                  "\n- The text begins with `/compact ` — or, for clearInstead, `/rename `.\n"
                  "- At most 40 words after that prefix, and at most 2 sentences.\n"),
              std::string::npos);
}

TEST(CompactAdvicePrompt, RetryNamesEveryReason)
{
    constexpr const char *close = ".\n\nAnswer again, in the same JSON format, with two or three "
                                  "options that obey every rule above.";
    // An empty list of rejections still needs a reason in the sentence, so it falls back to saying
    // that too few options survived.
    EXPECT_EQ(Prompt::retry({}),
              std::string(
                  "Your previous answer was rejected: too few options survived — two are needed") +
                  close);
    // Reasons are joined by "; " in the order they were passed, and the measured value, here 57
    // words, is written into the text.
    EXPECT_EQ(Prompt::retry({Rejection::tooLong(57),
                             Rejection::duplicateStrategy(CompactStrategy::narrowToArea)}),
              std::string(
                  "Your previous answer was rejected: one option ran to 57 words — 40 at most; two "
                  "options used the narrowToArea strategy") +
                  close);
    EXPECT_EQ(
        Prompt::retry({Rejection::wastedInstruction("claude.md"), Rejection::tooManySentences(3),
                       Rejection::unknownReference("src/x.c"), Rejection::wrongPrefix(),
                       Rejection::empty()}),
        std::string(
            "Your previous answer was rejected: \"claude.md\" comes back from disk on its own and "
            "must not be asked for; one option ran to 3 sentences — 2 at most; \"src/x.c\" is not "
            "in the material and may not be named; an option did not begin with the command its "
            "strategy requires; an option had no text") +
            close);
}

} // namespace
} // namespace morvane::compact_advice_prompt_test
