/*
 * Checks how a session's event list is condensed into a manifest of files, tools, servers,
 * compactions and turns, and how text is later matched against it. Events go into a session state,
 * the manifest is made from that state, and its hash and the validator's vocabulary are built from
 * the manifest. Turns are counted by submitted prompts, so the order of events decides which turn
 * a file or compaction belongs to. The hash covers only part of the manifest, so some inputs can
 * change without changing it.
 */
#include <gtest/gtest.h>

#include "core/claude/ClaudeSessionEvents.hpp"
#include "core/claude/narrative/ContextNarrativeManifest.hpp"
#include "core/claude/narrative/ContextNarrativeValidator.hpp"
#include "core/shared/ContentHash.hpp"
#include "core/text/Text.hpp"

namespace morvane {
namespace {

using test::SessionEvents;
using test::withPath;
using K = ClaudeEventKind;
using Manifest = ContextNarrativeManifest;

ClaudeSessionState stateOf(const SessionEvents &events, std::string projectPath = "/p")
{
    ClaudeSessionState state;
    state.session.id = events.sessionID();
    state.session.projectPath = std::move(projectPath);
    state.events = events.events();
    return state;
}

// Passes no project files and no file texts, so what the manifest holds comes from the events and
// the project path alone.
Manifest manifestOf(const SessionEvents &events, std::string projectPath = "/p")
{
    return Manifest::make(stateOf(events, std::move(projectPath)), {}, {});
}

std::function<void(ClaudeEventPayload &)> withTool(std::string tool)
{
    // Captures by value, because the returned function outlives the parameter.
    return [tool](ClaudeEventPayload &p) { p.toolName = tool; };
}

// Prompts at 1, 2, 4, 8 and 9 make five turns. The file a.txt is read in turns 2 and 3 and edited
// in turn 5, giving two reads, one edit, first turn 2 and last turn 5. Its first path has blanks
// around it and still lands in the same record, so paths are trimmed before they are compared.
TEST(ContextNarrativeManifest, FoldsFileTouchesIntoOneRecordPerPathOrderedByLastTurn)
{
    SessionEvents events;
    events
        .add(K::fileWritten, 0, withPath("/p/early.txt")) // before any prompt: turn 1
        .add(K::promptSubmitted, 1)
        .add(K::promptSubmitted, 2)
        .add(K::fileRead, 3, withPath(" /p/src/a.txt\n"))
        .add(K::promptSubmitted, 4)
        .add(K::fileRead, 5, withPath("/p/src/a.txt"))
        .add(K::fileRead, 6, withPath("/p/b"))
        .add(K::fileRead, 6.5, withPath("/p/a"))
        .add(K::fileRead, 7,
             [](ClaudeEventPayload &p) {
                 // A path of blanks makes no file record, but the tool name of the same event is
                 // still collected.
                 p.path = "   ";
                 p.toolName = "Read";
             })
        .add(K::promptSubmitted, 8)
        .add(K::promptSubmitted, 9)
        .add(K::fileEdited, 10, withPath("/p/src/a.txt"));

    const auto manifest = manifestOf(events);
    EXPECT_EQ(manifest.turnCount, 5);
    EXPECT_EQ(manifest.toolNames, std::vector<std::string>{"Read"});
    ASSERT_EQ(manifest.files.size(), 4u);
    const auto &a = manifest.files[0];
    EXPECT_EQ(a.path, "/p/src/a.txt");
    EXPECT_EQ(std::tie(a.reads, a.edits, a.writes), std::make_tuple(2, 1, 0));
    EXPECT_EQ(std::tie(a.firstTurn, a.lastTurn), std::make_tuple(2, 5));
    // Event times are given in seconds after a fixed start, so these are the first read at 3 and
    // the edit at 10.
    EXPECT_EQ(a.firstTouchedAt, test::at(SessionEvents::T + 3));
    EXPECT_EQ(a.lastTouchedAt, test::at(SessionEvents::T + 10));
    // Same last turn: by path.
    EXPECT_EQ(manifest.files[1].path, "/p/a");
    EXPECT_EQ(manifest.files[2].path, "/p/b");
    EXPECT_EQ(manifest.files[3].path, "/p/early.txt");
    EXPECT_EQ(std::tie(manifest.files[3].firstTurn, manifest.files[3].lastTurn),
              std::make_tuple(1, 1));

    // Strictly later only.
    EXPECT_EQ(manifest.filesEntered(a.firstTouchedAt).size(), 2u);
    // By last touch, three files come after second 3: a.txt itself through its edit at 10, plus
    // /p/a and /p/b. By first touch a.txt drops out, since its own first touch equals the limit.
    EXPECT_EQ(manifest.filesTouched(a.firstTouchedAt).size(), 3u);
}

// Each range starts one turn after the end of the previous one and runs to the current turn. The
// compaction before any prompt takes turn 1, the next takes 2 to 5 and the third 6 to 9. The last
// has no prompt since the one before it, so it has no range.
TEST(ContextNarrativeManifest, CompactionsReplaceTheTurnsSinceThePreviousOne)
{
    SessionEvents events;
    events.add(K::compactFinished, 0);
    for (int turn = 1; turn <= 5; ++turn) {
        events.add(K::promptSubmitted, turn);
    }
    events.add(K::compactFinished, 6, [](ClaudeEventPayload &p) { p.tokens = 150000; });
    for (int turn = 6; turn <= 9; ++turn) {
        // Shifted by one second, so these prompts fall after the compaction at 6 and before the
        // one at 11.
        events.add(K::promptSubmitted, turn + 1);
    }
    events.add(K::compactFinished, 11).add(K::compactFinished, 12);

    const auto compactions = manifestOf(events).compactions;
    ASSERT_EQ(compactions.size(), 4u);
    using Range = std::optional<std::pair<std::int64_t, std::int64_t>>;
    EXPECT_EQ(compactions[0].replacedTurns, Range({1, 1}));
    EXPECT_EQ(compactions[1].replacedTurns, Range({2, 5}));
    EXPECT_EQ(compactions[1].preTokens, 150000);
    EXPECT_EQ(compactions[2].replacedTurns, Range({6, 9}));
    EXPECT_EQ(compactions[3].replacedTurns, std::nullopt);
    EXPECT_EQ(manifestOf(events).compactionsSince(compactions[1].occurredAt).size(), 2u);
}

// The server is the part between the mcp__ prefix and the next double underscore, or the rest of
// the name if there is none, as in mcp__db. The empty part in mcp____x gives no server. Servers
// are sorted and listed once, while all five tool names are kept.
TEST(ContextNarrativeManifest, ServersComeFromToolNames)
{
    SessionEvents events;
    for (const char *tool :
         {"mcp__github__create_issue", "mcp__github__list", "mcp__db", "Read", "mcp____x"}) {
        events.add(K::toolSucceeded, 0, withTool(tool));
    }
    const auto manifest = manifestOf(events);
    EXPECT_EQ(manifest.mcpServers, (std::vector<std::string>{"db", "github"}));
    EXPECT_EQ(manifest.toolNames.size(), 5u);
}

TEST(ContextNarrativeManifest, HeadingsAreMarkedLinesCutToSeventyTwoCharacters)
{
    // A space after the marks is not required, indentation and a carriage return are dropped, and
    // a line with marks alone gives no heading. A mark in the middle of a line does not count.
    EXPECT_EQ(Manifest::headings("## Build & test\n####\n#section\r\n   ### Notes  \nplain # no\n"),
              (std::vector<std::string>{"Build & test", "section", "Notes"}));
    EXPECT_TRUE(Manifest::headings(std::nullopt).empty());

    std::string many;
    // One more than the limit: the first twelve headings are kept and h13 is dropped.
    for (int i = 1; i <= 13; ++i) {
        many += "# h" + std::to_string(i) + "\n";
    }
    const auto twelve = Manifest::headings(many);
    ASSERT_EQ(twelve.size(), 12u);
    EXPECT_EQ(twelve.back(), "h12");
    EXPECT_EQ(Manifest::headings("# " + std::string(100, 'x')).front(), std::string(72, 'x'));
    // Characters, not bytes.
    std::string accents;
    for (int i = 0; i < 80; ++i) {
        accents += "é";
    }
    // Each of these letters takes more than one byte, so cutting by bytes would leave fewer than
    // 72 or split a letter.
    EXPECT_EQ(text::graphemeCount(Manifest::headings("#" + accents).front()), 72u);
}

// The match must end at a slash, so /p is no prefix of /pp/a, and a trailing slash on the root
// makes no difference. The root itself, an empty root and "/" leave the path whole.
TEST(ContextNarrativeManifest, RelativeDropsOnlyAWholeLeadingFolder)
{
    struct Case {
        const char *path, *root, *expected;
    };
    for (const auto &c : std::vector<Case>{{"/p/src/a.txt", "/p/", "src/a.txt"},
                                           {"/p/src/a.txt", "/p", "src/a.txt"},
                                           {"/p", "/p", "/p"},
                                           {"/pp/a", "/p", "/pp/a"},
                                           {"/p/a", "", "/p/a"},
                                           {"/p/a", "/", "/p/a"}}) {
        EXPECT_EQ(Manifest::relative(c.path, c.root), c.expected) << c.path << " in " << c.root;
    }
}

TEST(ContextNarrativeManifest, UnreadProjectFilesAreThoseNoRecordNames)
{
    SessionEvents events;
    events.add(K::fileRead, 0, withPath("/p/src/a.txt"));
    auto state = stateOf(events);
    // Project files are relative and recorded paths absolute, so src/a.txt counts as read only
    // once the project path is taken off the record.
    const auto manifest = Manifest::make(state, {"README.md", "src/a.txt"}, {});
    EXPECT_EQ(manifest.unreadProjectFiles(), std::vector<std::string>{"README.md"});
}

TEST(ContextNarrativeManifest, HashCoversTheCanonicalLines)
{
    SessionEvents events("s-1");
    events.add(K::promptSubmitted, 0)
        .add(K::fileRead, 1, withPath("/p/a.txt"))
        .add(K::fileEdited, 2, withPath("/p/a.txt"))
        .add(K::toolSucceeded, 3, withTool("mcp__db__q"))
        .add(K::compactFinished, 4)
        .add(K::compactFinished, 5.5);
    auto state = stateOf(events);
    ClaudeInstructionSource skill;
    skill.path = "/p/.claude/skills/x/SKILL.md";
    skill.kind = ClaudeInstructionKind::skill;
    skill.byteCount = 120;
    state.instructions.push_back(skill);
    ClaudeContextSnapshot sample;
    sample.contextWindowSize = 200000;
    sample.totalInputTokens = 99000;
    sample.totalOutputTokens = 999;
    state.contextSamples.push_back(sample);

    const auto quick = Manifest::make(state, {}, {});
    // The layout is part of the contract: reordering these lines, or ending the last one with a
    // newline, changes every hash. With 99,999 tokens in a window of 200,000, the fill is 9.99995
    // twentieths, rounded down to b9.
    const std::string expected = "s-1\n/p\nt1\n"
                                 "i:/p/.claude/skills/x/SKILL.md:120\n"
                                 "f:/p/a.txt:2\n"
                                 "s:/p/.claude/skills/x/SKILL.md\n"
                                 "x:db\n"
                                 "n:mcp__db__q\n"
                                 "c:1750000004.0\n"
                                 "c:1750000005.5\n"
                                 "b9";
    EXPECT_EQ(quick.hash(), contentHash(expected));
    // Blind to the project files and the headings.
    EXPECT_EQ(Manifest::make(state, {"README.md"}, {{skill.path, "# Skill\n"}}).hash(),
              quick.hash());

    // The fill counts in steps of a twentieth of the window.
    state.contextSamples.back().totalOutputTokens = 1000;
    // One token more reaches 100,000, exactly ten twentieths, so the hash changes. At 99,000 the
    // fill is 9.9 twentieths, back in step nine, and the first hash returns.
    const auto bucketTen = Manifest::make(state, {}, {});
    EXPECT_EQ(bucketTen.contextTokens, 100000);
    EXPECT_NE(bucketTen.hash(), quick.hash());
    state.contextSamples.back().totalOutputTokens = 0;
    EXPECT_EQ(Manifest::make(state, {}, {}).hash(), quick.hash());
    // Without a window there is nothing to divide by, and the fill is written as step zero.
    state.contextSamples.back().contextWindowSize = 0;
    EXPECT_EQ(Manifest::make(state, {}, {}).hash(),
              contentHash(expected.substr(0, expected.size() - 2) + "b0"));
}

TEST(ContextNarrativeManifest, HashWritesACompactionsSecondsFromTheStoredTimeExactly)
{
    namespace chrono = std::chrono;
    SessionEvents events("s-2");
    events.add(K::compactFinished, 0).add(K::compactFinished, 1);
    auto state = stateOf(events);
    state.events[0].occurredAt = Date(chrono::seconds(1'700'000'000) + chrono::milliseconds(250));
    // One nanosecond past a whole second is no double of its own at this size.
    state.events[1].occurredAt = Date(chrono::seconds(1'700'000'001) + chrono::nanoseconds(1));
    // A quarter second is written as .25. Near 1.7 billion, neighbouring doubles lie about 238
    // nanoseconds apart, so the extra nanosecond rounds away and leaves 1.0. No prompts and no
    // samples give t0 and b0.
    EXPECT_EQ(Manifest::make(state, {}, {}).hash(),
              contentHash("s-2\n/p\nt0\nc:1700000000.25\nc:1700000001.0\nb0"));
}

TEST(ContextNarrativeVocabulary, KnowsPathsTheirFoldersNamesAndProjectRelativeForms)
{
    SessionEvents events;
    events.add(K::fileRead, 0, withPath("/p/docs/Guide.md"))
        .add(K::toolSucceeded, 1, withTool("mcp__GitHub__list"));
    // Built from a temporary manifest, so the vocabulary has to keep its own copy of what it
    // needs.
    const ContextNarrativeValidator::Vocabulary vocabulary(manifestOf(events, "/p/"));

    // Case is ignored, and each folder above a recorded file is known too, up to the project root.
    for (const char *known : {"docs/Guide.md", "Guide.md", "guide.md", "/p/docs", "docs", "./docs/",
                              "/p", "MCP__github__LIST", "github"}) {
        EXPECT_TRUE(vocabulary.contains(known)) << known;
    }
    // A name must match from a folder boundary to the end, so uide.md fails although guide.md is
    // known. An empty string and "./" name nothing.
    for (const char *unknown : {"docs/Other.md", "", "./", "uide.md", "p/docs/guide"}) {
        EXPECT_FALSE(vocabulary.contains(unknown)) << unknown;
    }
}

TEST(ContextNarrativeVocabulary, MatchesAWholeTrailingPartOfARecordedPath)
{
    ContextNarrativeManifest manifest;
    // Filled by hand without events, so the listed project files alone have to feed the
    // vocabulary.
    manifest.projectFiles = {"a/b/c.txt", "abc.txt"};
    const ContextNarrativeValidator::Vocabulary vocabulary(manifest);
    EXPECT_TRUE(vocabulary.contains("b/c.txt"));
    EXPECT_TRUE(vocabulary.contains("c.txt")); // the file name itself
    // Both files end in these letters or nearly so, but in abc.txt they start in the middle of a
    // name, which is no match.
    EXPECT_FALSE(vocabulary.contains("bc.txt"));
    EXPECT_EQ(ContextNarrativeValidator::Vocabulary::normalize("././Docs//"), "docs");
    // A lone slash stays, although trailing slashes are otherwise removed; it would become empty.
    EXPECT_EQ(ContextNarrativeValidator::Vocabulary::normalize("/"), "/");
}

} // namespace
} // namespace morvane
