/*
 * Pins the exact wording and layout of the prompt that asks for a session narrative. One fixture
 * manifest, with times given as offsets from a fixed instant, feeds the section builders, and the
 * expected strings spell out their output in full, so a changed space or dash fails a test. The
 * whole-prompt test then checks how `text` joins those sections, with and without an earlier
 * narrative. The last test covers `retry`, which turns the validator's rejections into a follow-up
 * message.
 */
#include "core/claude/narrative/ContextNarrativePrompt.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/claude/ClaudeTestEvents.hpp"

namespace context_narrative_prompt_test {

using namespace morvane;
using namespace morvane::ContextNarrativePrompt;
using morvane::ContextNarrativePrompt::text;
using morvane::test::at;
using Manifest = ContextNarrativeManifest;
using Rejection = ContextNarrativeValidator::Rejection;
using K = ClaudeNarrativeKind;
using Strings = std::vector<std::string>;

namespace {

// Base instant in seconds. Times in the fixtures are offsets from it, so "since" comparisons and
// ages come out exact and never depend on the real clock.
constexpr double T = 1'750'000'000.0;

// `first` and `last` are seconds after `T`. Left at 0 they give files identical times, which the
// list-limit test relies on to keep insertion order.
Manifest::File file(std::string path, std::int64_t firstTurn, std::int64_t lastTurn,
                    std::int64_t reads, std::int64_t edits, std::int64_t writes, double first = 0,
                    double last = 0)
{
    return {std::move(path), firstTurn, lastTurn,      reads,
            edits,           writes,    at(T + first), at(T + last)};
}

// A session of the project /p: two instructions, three files, tools and one compaction.
Manifest sample()
{
    Manifest m;
    m.projectPath = "/p";
    m.turnCount = 5;
    m.instructions = {
        {"/p/CLAUDE.md", ClaudeInstructionKind::project, 1200, at(T), {"Build", "Test"}},
        {"/home/u/.claude/CLAUDE.md", ClaudeInstructionKind::userGlobal, 0, at(T), {}},
        {"/p/.claude/skills/pdf/SKILL.md", ClaudeInstructionKind::skill, 30, at(T + 50), {}},
    };
    m.skills = {"/p/.claude/skills/pdf/SKILL.md"};
    // The times decide what `delta` reports: a.txt is first seen at 10 and last touched at 100,
    // b.txt has 60 for both and README.md has 5 for both. The last-touched times also give the
    // order 100, 60, 5 in the manifest section.
    m.files = {file("/p/src/a.txt", 2, 5, 3, 1, 0, 10, 100),
               file("/p/src/b.txt", 4, 4, 0, 0, 1, 60, 60),
               file("/p/README.md", 1, 1, 1, 0, 0, 5, 5)};
    m.mcpServers = {"github"};
    m.toolNames = {"Read", "mcp__github__list"};
    // One compaction carries a turn range and a token count, the other carries neither, so both
    // wordings are exercised. Both come later than the narrative times used below.
    m.compactions = {{at(T + 70), std::pair<std::int64_t, std::int64_t>{1, 4}, 150000},
                     {at(T + 90), std::nullopt, std::nullopt}};
    // Two of these five, src/c.txt and docs/x.md, have no record in `files`, which gives the "2 of
    // 5" of the unread section.
    m.projectFiles = {"README.md", "src/a.txt", "src/b.txt", "src/c.txt", "docs/x.md"};
    m.contextTokens = 84210;
    m.contextWindowSize = 200000;
    return m;
}

} // namespace

TEST(ContextNarrativePrompt, ManifestSectionListsEverythingTheSessionSaw)
{
    // Paths below the project path are shown relative to it, others in full. A size of 0 bytes is
    // left out, a single read gets no "re-read" note, and a file that was only written, such as
    // b.txt with 0 edits and 1 write, still counts as edited.
    EXPECT_EQ(manifestSection(sample()),
              "MANIFEST — everything Morvane saw enter this session's context\n"
              "\n"
              "Instructions loaded (3):\n"
              "    CLAUDE.md  project, 1200 bytes\n"
              "        sections: Build · Test\n"
              "    /home/u/.claude/CLAUDE.md  userGlobal\n"
              "    .claude/skills/pdf/SKILL.md  skill, 30 bytes\n"
              "\n"
              "Files read or edited (3, most recent first):\n"
              "    src/a.txt  (turns 2–5, re-read ×3, edited)\n"
              "    src/b.txt  (turn 4, edited)\n"
              "    README.md  (turn 1)\n"
              "\n"
              "Skills invoked: .claude/skills/pdf/SKILL.md\n"
              "MCP servers called: github\n"
              "Tools called: Read, mcp__github__list\n"
              "\n"
              "Turns so far: 5\n"
              "Compactions (2):\n"
              "    replaced turns 1–4, ~150000 tokens replaced\n"
              "    replaced an unknown range of earlier turns");

    // With nothing recorded, the instruction and file headings stay and say "none", whereas the
    // lines for skills, servers and tools disappear. The compaction line also tells the model that
    // `lost` may not be used.
    Manifest empty;
    empty.projectPath = "/p";
    EXPECT_EQ(manifestSection(empty),
              "MANIFEST — everything Morvane saw enter this session's context\n\n"
              "Instructions loaded (0):\n    none\n\n"
              "Files read or edited (0, most recent first):\n    none\n\n"
              "Turns so far: 0\n"
              "Compactions: none — the `lost` line is not available.");
}

TEST(ContextNarrativePrompt, FileListsStopAtSixtyLines)
{
    Manifest m;
    m.projectPath = "/p";
    // Indexes 0 to 60 make 61 files, one over the limit. f59 is the sixtieth and last one shown,
    // and f60 is only counted in "…and 1 more".
    for (int i = 0; i < 61; ++i) {
        m.files.push_back(file("/p/f" + std::to_string(i), 1, 1, 1, 0, 0));
    }
    const auto section = manifestSection(m);
    EXPECT_NE(section.find("    f59  (turn 1)\n    …and 1 more\n"), std::string::npos);
    EXPECT_EQ(section.find("f60"), std::string::npos);
    // `fileLines` returns just the sixty file entries; the "…and 1 more" line is not among them.
    EXPECT_EQ(fileLines(m.files, m.projectPath).size(), 60u);
}

TEST(ContextNarrativePrompt, ARevisionShowsThePreviousLinesAndOnlyWhatHappenedSince)
{
    ClaudeContextNarrative previous;
    previous.lines = {{K::groundedIn, "It follows CLAUDE.md."}, {K::hasRead, "It read src/a.txt."}};
    previous.generatedAt = at(T + 50);

    // With the narrative at T + 50, b.txt (first seen at 60) is new, a.txt (first seen at 10, last
    // touched at 100) is touched again, and README.md (last touched at 5) is not mentioned. The
    // skill loaded at exactly T + 50 does not count as loaded since, because the comparison is
    // strict.
    EXPECT_EQ(delta(sample(), previous.generatedAt),
              "SINCE THEN\n"
              "- compaction replaced turns 1–4 (~150000 tokens)\n"
              "- compaction replaced earlier turns\n"
              "- 1 new files entered context:\n"
              "    src/b.txt  (turn 4, edited)\n"
              "- files touched again:\n"
              "    src/a.txt  (turns 2–5, re-read ×3, edited)\n"
              "- turns so far: 5");
    // Stamped exactly at the narrative: neither new nor loaded since.
    EXPECT_EQ(delta(sample(), at(T + 60)), "SINCE THEN\n"
                                           "- compaction replaced turns 1–4 (~150000 tokens)\n"
                                           "- compaction replaced earlier turns\n"
                                           "- no new files entered context\n"
                                           "- files touched again:\n"
                                           "    src/a.txt  (turns 2–5, re-read ×3, edited)\n"
                                           "- turns so far: 5");
    // Ten seconds before the skill was loaded, the same manifest does report it. The line here
    // leaves out the byte count that the manifest section prints.
    EXPECT_NE(delta(sample(), at(T + 40))
                  .find("- instruction files loaded:\n"
                        "    .claude/skills/pdf/SKILL.md  skill\n"),
              std::string::npos);

    struct Case {
        // Age of the narrative in seconds; a negative value places it after the current time.
        double written;
        const char *heading;
    };
    // Minutes are cut, not rounded: 90 s is 1.5 minutes and prints 1. A narrative stamped 30 s in
    // the future prints 0 rather than a negative age, and an hour stays "60 minutes".
    for (const auto &c : std::vector<Case>{{90, "(written 1 minutes ago)"},
                                           {-30, "(written 0 minutes ago)"},
                                           {3600, "(written 60 minutes ago)"}}) {
        previous.generatedAt = at(T - c.written);
        EXPECT_EQ(previousNarrative(previous, at(T)),
                  std::string("PREVIOUS NARRATIVE ") + c.heading +
                      "\n- groundedIn: It follows CLAUDE.md.\n- hasRead: It read src/a.txt.")
            << c.written;
    }
}

TEST(ContextNarrativePrompt, WholePromptsJoinTheirPartsWithBlankLines)
{
    const auto m = sample();
    // A first prompt has no earlier text to revise, so it consists of four parts with the full
    // manifest in second place.
    EXPECT_EQ(text(m, std::nullopt, at(T)), rules() + "\n\n" + manifestSection(m) + "\n\n" +
                                                notSeenSection(m) + "\n\n" + windowSection(m));

    ClaudeContextNarrative previous;
    previous.generatedAt = at(T + 50);
    previous.lines = {{K::hasRead, "r"}};
    // A revision swaps the full manifest for three parts: the revising instructions, the previous
    // narrative and the delta. The delta is measured from the time of the previous narrative, T +
    // 50, while the age in the heading is measured from the current time, T + 110.
    EXPECT_EQ(text(m, previous, at(T + 110)), rules() + "\n\n" + revising() + "\n\n" +
                                                  previousNarrative(previous, at(T + 110)) +
                                                  "\n\n" + delta(m, at(T + 50)) + "\n\n" +
                                                  notSeenSection(m) + "\n\n" + windowSection(m));

    const auto lines = rules();
    // Sixteen line breaks mean seventeen lines, so a rule line added, split or dropped by accident
    // shows up even where the text itself is not compared.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 16);
    EXPECT_TRUE(lines.starts_with("You are describing what a Claude Code session is working "));
    EXPECT_NE(
        lines.find("\n\nReturn JSON and nothing else:\n"
                   R"({"lines":[{"kind":"groundedIn","text":"…"},{"kind":"hasRead","text":"…"}]})"
                   "\n\n"),
        std::string::npos);
    // The rules must end without a line break, since the joining code adds the blank line between
    // parts itself.
    EXPECT_TRUE(lines.ends_with("\n- Write plain declarative prose about the session in the "
                                "third person, one or two sentences per line. Concrete beats "
                                "hedged. No markdown, no bullet points."));
    EXPECT_NE(revising().find("still true **exactly as it is**, word for word."),
              std::string::npos);
}

TEST(ContextNarrativePrompt, NotInContextGroupsUnreadFilesByFolder)
{
    // README.md was read and is the only file in the root, so the root folder has nothing unread
    // and gets no line. docs/ and src/ tie with one unread file each and are then ordered by name.
    EXPECT_EQ(notSeenSection(sample()),
              "NOT IN CONTEXT — files in this project that never entered the session (2 of 5)\n"
              "    docs/ — 0 read, 1 not: docs/x.md\n"
              "    src/ — 2 read, 1 not: src/c.txt");

    Manifest m;
    m.projectPath = "/p";
    // Folders with more unread files come first, hence z/ with five, then the ties "./" and "a/"
    // by name. At most four file names are listed per folder, so z/5.md is counted but not named.
    m.projectFiles = {"top.md", "z/1.md", "z/2.md", "z/3.md", "z/4.md", "z/5.md", "a/1.md"};
    EXPECT_EQ(notSeenSection(m),
              "NOT IN CONTEXT — files in this project that never entered the session (7 of 7)\n"
              "    z/ — 0 read, 5 not: z/1.md, z/2.md, z/3.md, z/4.md\n"
              "    ./ — 0 read, 1 not: top.md\n"
              "    a/ — 0 read, 1 not: a/1.md");

    // Once the only project file has been read, just the heading remains, with a count of 0 and no
    // folder lines.
    m.files = {file("/p/top.md", 1, 1, 1, 0, 0)};
    m.projectFiles = {"top.md"};
    EXPECT_EQ(notSeenSection(m),
              "NOT IN CONTEXT — files in this project that never entered the session (0 of 1)");

    // Adds the folders d100 to d129 with one unread file each, all tied and therefore in name
    // order. The list stops after 24 folders, so d123 is the last one shown and d124 is cut.
    for (int i = 0; i < 30; ++i) {
        m.projectFiles.push_back("d" + std::to_string(100 + i) + "/f.md");
    }
    const auto section = notSeenSection(m);
    EXPECT_NE(section.find("d123/"), std::string::npos);
    EXPECT_EQ(section.find("d124/"), std::string::npos);

    // An empty project list is taken to mean that the tree is unknown, not that everything was
    // read, so the model is told not to guess at unread files.
    m.projectFiles.clear();
    EXPECT_EQ(notSeenSection(m),
              "NOT IN CONTEXT\nThe project tree was not available, so you cannot name unread "
              "files. Omit the hasNotSeen line unless the manifest itself shows a gap.");
}

TEST(ContextNarrativePrompt, WindowPercentageRoundsHalvesUp)
{
    struct Case {
        std::int64_t used, window;
        const char *expected;
    };
    // 1000 of 200000 is 0.5% and rounds to 1, 2500 is 1.25% and also gives 1, and 3000 is 1.5% and
    // gives 2. A window of 0 has no percentage, so the section says that it is not reported yet.
    for (const auto &c :
         std::vector<Case>{{1000, 200000, "CONTEXT WINDOW: 1000 of 200000 tokens used (1%)."},
                           {2500, 200000, "CONTEXT WINDOW: 2500 of 200000 tokens used (1%)."},
                           {3000, 200000, "CONTEXT WINDOW: 3000 of 200000 tokens used (2%)."},
                           {5, 0, "CONTEXT WINDOW: not reported yet."}}) {
        Manifest m;
        m.contextTokens = c.used;
        m.contextWindowSize = c.window;
        EXPECT_EQ(windowSection(m), c.expected);
    }
}

TEST(ContextNarrativePrompt, RetryNamesUnknownReferencesFirstThenEachReason)
{
    // Shared ending of each retry message below; it repeats the format demand and points back to
    // the manifest.
    const std::string tail =
        ".\n\nAnswer again, in the same JSON format, naming only what the manifest above contains.";
    // The unknown names b.txt, a.txt, b.txt are merged across kinds into one sorted list without
    // duplicates. That list leads, even though the repeated kind was passed in first.
    EXPECT_EQ(retry({Rejection::repeatedKind(K::hasRead),
                     Rejection::unknownReference(K::hasRead, "b.txt"),
                     Rejection::unknownReference(K::lost, "a.txt"),
                     Rejection::unknownReference(K::groundedIn, "b.txt")}),
              "Your previous answer was rejected. these are not in the manifest and may not be "
              "named: a.txt, b.txt; too many hasRead lines — two at most" +
                  tail);
    // Without unknown names the reasons keep the order in which they were passed, joined by
    // semicolons. The numbers 8 and 433 come from the rejections, the limits from the message
    // text.
    EXPECT_EQ(retry({Rejection::missingRequiredKind(K::groundedIn), Rejection::tooManyLines(8),
                     Rejection::emptyText(K::lost), Rejection::overlongText(K::hasRead, 433),
                     Rejection::vagueHasNotSeen(), Rejection::lostWithoutCompaction()}),
              "Your previous answer was rejected. the groundedIn line was missing and is "
              "required; 8 lines is too many — six at most; the lost line was empty; the hasRead "
              "line was 433 characters — 400 at most; the hasNotSeen line named nothing concrete "
              "— name files or directories from the manifest, or drop the line; there has been "
              "no compaction, so the lost line is not available" +
                  tail);
    // An answer that could not be parsed at all still gets a reason.
    EXPECT_EQ(retry({}), "Your previous answer was rejected. it could not be read as the JSON "
                         "object described above" +
                             tail);
}

} // namespace context_narrative_prompt_test
