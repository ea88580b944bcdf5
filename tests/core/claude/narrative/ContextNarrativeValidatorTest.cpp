/*
 * Checks the gate between a parsed answer and its acceptance as a narrative. `validate` looks at
 * the number and kinds of lines, then at their text and at the names they mention, and returns
 * either the lines or a list of rejections. Names are found by `references`, trimmed by `clean`
 * and looked up in a `Vocabulary` built from the manifest, and these three are tested separately
 * as well. The order of rejections is part of what the tests compare.
 */
#include "core/claude/narrative/ContextNarrativeValidator.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/claude/ClaudeTestEvents.hpp"

namespace context_narrative_validator_test {

using namespace morvane;
using namespace morvane::ContextNarrativeValidator;
using K = ClaudeNarrativeKind;
using Lines = std::vector<ClaudeNarrativeLine>;
using Strings = std::vector<std::string>;
using Manifest = ContextNarrativeManifest;

} // namespace context_narrative_validator_test

namespace morvane::ContextNarrativeValidator {

// GoogleTest finds this overload by argument-dependent lookup, so it has to live in the namespace
// of the type it prints; that is why the test namespace is closed and opened again around it. It
// gives failed comparisons readable output.
void PrintTo(const Rejection &r, std::ostream *os)
{
    *os << static_cast<int>(r.tag()) << "(" << rawValue(r.kind()) << ", " << r.reference() << ", "
        << r.count() << ")";
}

// Prints the number of lines rather than their text, then each rejection through the overload
// above, which must therefore be declared first.
void PrintTo(const Verdict &v, std::ostream *os)
{
    *os << (v.isAccepted() ? "accepted " : "rejected ") << v.lines.size() << " lines:";
    for (const auto &r : v.rejections) {
        *os << " ";
        PrintTo(r, os);
    }
}

} // namespace morvane::ContextNarrativeValidator

namespace context_narrative_validator_test {
namespace {

// The project /p with the file record /p/docs/Guide.md, one tool, no compaction.
Manifest projectManifest()
{
    // Names in the test lines count as known only if they come from this manifest. The file record
    // carries just a path, the one field of it that these tests set.
    Manifest manifest;
    manifest.projectPath = "/p";
    Manifest::File file;
    file.path = "/p/docs/Guide.md";
    manifest.files.push_back(file);
    manifest.toolNames = {"Read", "mcp__github__list"};
    manifest.mcpServers = {"github"};
    return manifest;
}

// Two lines that pass against `projectManifest`.
Lines valid()
{
    // The first line contains no reference at all and still passes; only hasNotSeen lines must
    // name something concrete.
    return {{K::groundedIn, "It follows no instruction file."},
            {K::hasRead, "It read docs/Guide.md once."}};
}

Verdict rejected(std::vector<Rejection> reasons)
{
    return Verdict::rejected(std::move(reasons));
}

} // namespace

TEST(ContextNarrativeValidator, AcceptsValidLinesUnchanged)
{
    // The accepted verdict must hold the lines exactly as given, including the blanks around the
    // last text. The hasNotSeen line is concrete because it names a known tool in backticks.
    auto lines = valid();
    lines.push_back({K::hasNotSeen, "It never opened `Read`'s output nor the github server."});
    lines.push_back({K::hasRead, " It also read Guide.md, twice. "});
    EXPECT_EQ(validate(lines, projectManifest()), Verdict::accepted(lines));
}

TEST(ContextNarrativeValidator, RejectsInCheckOrder)
{
    struct Case {
        std::string name;
        Lines lines;
        Verdict expected;
    };
    const auto manifest = projectManifest();
    const std::string long420(420, 'a');
    std::vector<Case> cases;
    {
        auto lines = valid();
        // Together with the two valid lines this makes six, two each of groundedIn, hasRead and
        // hasNotSeen, which is the upper limit for the total and for a kind.
        for (const auto kind : {K::hasNotSeen, K::hasNotSeen, K::groundedIn, K::hasRead}) {
            lines.push_back({kind, "It never saw docs/."});
        }
        cases.push_back({"six lines pass", lines, Verdict::accepted(lines)});
        // The seventh line is also the third hasRead, so one addition breaks two rules. The total
        // is reported before the repeated kind.
        lines.push_back({K::hasRead, "It read docs."});
        cases.push_back(
            {"seven lines", lines,
             rejected({Rejection::tooManyLines(7), Rejection::repeatedKind(K::hasRead)})});
    }
    // A lost line needs a compaction in the manifest, and this one has none. Its text raises no
    // objection of its own.
    cases.push_back({"missing hasRead, lost without a compaction",
                     {{K::groundedIn, "It follows docs."},
                      {K::hasNotSeen, "It never saw docs/Guide.md."},
                      {K::lost, "Nothing."}},
                     rejected({Rejection::missingRequiredKind(K::hasRead),
                               Rejection::lostWithoutCompaction()})});
    // Three lines of one kind give a single rejection for that kind.
    cases.push_back(
        {"three hasRead lines",
         {{K::groundedIn, "g"}, {K::hasRead, "a"}, {K::hasRead, "b"}, {K::hasRead, "c"}},
         rejected({Rejection::repeatedKind(K::hasRead)})});
    // A blank line still counts as present, so groundedIn is reported as empty and not as missing
    // too.
    cases.push_back({"blank line: empty text only",
                     {{K::groundedIn, "   "}, {K::hasRead, "r"}},
                     rejected({Rejection::emptyText(K::groundedIn)})});
    // 420 characters is the longest text that passes, more than the 400 that the retry message
    // quotes.
    cases.push_back({"420 characters pass",
                     {{K::groundedIn, long420}, {K::hasRead, "r"}},
                     Verdict::accepted({{K::groundedIn, long420}, {K::hasRead, "r"}})});
    // The 420 letters plus the ten characters of " notes.txt" make 430, the length reported. Being
    // too long does not stop the search for references, so one retry can name both problems.
    cases.push_back({"421 characters, references still checked",
                     {{K::groundedIn, long420 + " notes.txt"}, {K::hasRead, "r"}},
                     rejected({Rejection::overlongText(K::groundedIn, 430),
                               Rejection::unknownReference(K::groundedIn, "notes.txt")})});
    // Only a known name makes a hasNotSeen line concrete. An unknown one is rejected for itself,
    // and the line remains vague as well.
    cases.push_back({"vague hasNotSeen with an unknown name",
                     {{K::groundedIn, "g"},
                      {K::hasRead, "r"},
                      {K::hasNotSeen, "It may be missing docs/Other.md."}},
                     rejected({Rejection::unknownReference(K::hasNotSeen, "docs/Other.md"),
                               Rejection::vagueHasNotSeen()})});
    cases.push_back(
        {"hasNotSeen naming nothing at all",
         {{K::groundedIn, "g"}, {K::hasRead, "r"}, {K::hasNotSeen, "It may be missing context."}},
         rejected({Rejection::vagueHasNotSeen()})});
    for (const auto &c : cases) {
        EXPECT_EQ(validate(c.lines, manifest), c.expected) << c.name;
    }
}

TEST(ContextNarrativeValidator, KnowsTheManifestsNamesInAnyForm)
{
    const Vocabulary vocabulary(projectManifest());
    // A file is known by its full path, its path within the project, its bare name and the folders
    // above it, and letter case is ignored. Matching is by whole names, as "uide.md" shows, and a
    // word that cleans down to nothing is never known.
    for (const char *known : {"docs/Guide.md", "Guide.md", "guide.md", "/p/docs", "docs",
                              "./docs/Guide.md", "READ", "GitHub", "mcp__github__list"}) {
        EXPECT_TRUE(vocabulary.contains(known)) << known;
    }
    for (const char *unknown : {"docs/Other.md", "uide.md", "", "./", "Write"}) {
        EXPECT_FALSE(vocabulary.contains(unknown)) << unknown;
    }
    // Each form, written as prose or in backticks.
    for (const char *line :
         {"It read docs/Guide.md.", "It read `docs/Guide.md`.", "It read (Guide.md), twice.",
          "It read Guide.md's intro.", "It read Guide.md\u2019s intro.",
          "It called `read` and `db` never.", "See \u201C/p/docs/\u201D."}) {
        // Only the first reference of each sentence is looked up, so `db` in the sentence with two
        // code spans is not checked here. The emptiness check must come first, since `front` on an
        // empty vector is undefined.
        const auto refs = references(line);
        ASSERT_FALSE(refs.empty()) << line;
        EXPECT_TRUE(vocabulary.contains(refs.front())) << line << " -> " << refs.front();
    }
}

TEST(ContextNarrativeValidator, ReferencesAreCodeSpansThenPathShapedWords)
{
    struct Case {
        const char *text;
        Strings expected;
    };
    // Code spans come ahead of plain words wherever they stand, so "Bash" precedes "notes.txt".
    // Abbreviations, version numbers and a lone slash are not taken for paths, an unclosed
    // backtick falls back to the word rule, spans without a name are dropped, and repeated names
    // stay repeated.
    for (const auto &c : std::vector<Case>{
             {"Read notes.txt, then `Bash` and src/ with `a b`.",
              {"Bash", "a b", "notes.txt", "src/"}},
             {"e.g. v1.2 3.14 1.md file.c / Package.json", {"Package.json"}},
             {"Unclosed `src/a.txt and more", {"src/a.txt"}},
             {"Empty `` span and `...` dots", {}},
             {"It read notes.txt twice: notes.txt!", {"notes.txt", "notes.txt"}},
         }) {
        EXPECT_EQ(references(c.text), c.expected) << c.text;
    }
}

TEST(ContextNarrativeValidator, CleaningKeepsTheDotOfAHiddenName)
{
    struct Case {
        const char *word, *cleaned;
    };
    // Surrounding punctuation, quotes and a possessive ending are removed, and so is a leading
    // "./". A dot that starts a name stays, because "env" would no longer match the file ".env".
    for (const auto &c :
         std::vector<Case>{{"(Guide.md),", "Guide.md"},
                           {"\u00ABGuide.md\u00BB\u2026", "Guide.md"},
                           {"*_notes.txt_*", "notes.txt"},
                           {"Guide.md's", "Guide.md"},
                           {".env", ".env"},
                           {"(.env).", ".env"},
                           {".github/workflows/ci.yml.", ".github/workflows/ci.yml"},
                           {"./src/a.txt", "src/a.txt"},
                           {"'./.claude/settings.json'", ".claude/settings.json"},
                           {"...", ""},
                           // A mark on the last dot makes a character that is not punctuation.
                           {"notes.txt.\u0301..", "notes.txt.\u0301"}}) {
        EXPECT_EQ(clean(c.word), c.cleaned) << c.word;
    }

    // A narrative naming hidden files the session touched is not refused for them.
    Manifest manifest = projectManifest();
    // Both paths begin with a dot inside the project, so the lines below pass only if `clean`
    // keeps that dot.
    Manifest::File env;
    env.path = "/p/.env";
    Manifest::File ci;
    ci.path = "/p/.github/workflows/ci.yml";
    manifest.files.push_back(env);
    manifest.files.push_back(ci);
    const Lines lines{{K::groundedIn, "It follows no instruction file."},
                      {K::hasRead, "It read `.env` and .github/workflows/ci.yml."}};
    EXPECT_EQ(validate(lines, manifest), Verdict::accepted(lines));
}

TEST(ContextNarrativeValidator, LongRunsOfPunctuationAreStrippedInOnePass)
{
    // An answer may end a reference with any number of dots; each used to cost a pass over
    // the whole word.
    EXPECT_EQ(clean("src/a.cpp" + std::string(100'000, '.')), "src/a.cpp");
    std::string mixed = "src/a.cpp";
    // Alternates two ASCII marks with a three-byte quotation mark, 60,000 characters in all, so
    // stripping has to switch between character widths all the way back to the name.
    for (int i = 0; i < 20'000; ++i) {
        mixed += ").\u201D";
    }
    EXPECT_EQ(clean(mixed), "src/a.cpp");

    Manifest manifest = projectManifest();
    Manifest::File file;
    file.path = "/p/src/a.cpp";
    manifest.files.push_back(file);
    const Lines lines{{K::groundedIn, "It follows no instruction file."},
                      {K::hasRead, "See src/a.cpp" + std::string(100'000, '.')}};
    const auto verdict = validate(lines, manifest);
    // Exactly one rejection means that the name was still recognised behind the dots; otherwise an
    // unknown reference would be listed too. The assertion also guards the index that follows.
    ASSERT_EQ(verdict.rejections.size(), 1u);
    EXPECT_TRUE(verdict.rejections[0].is(Rejection::Case::overlongText));
}

TEST(ContextNarrativeValidator, AHomeReferenceIsMatchedAsTheFullPath)
{
    Manifest manifest = projectManifest();
    Manifest::Instruction global;
    global.path = "/home/u/.claude/CLAUDE.md";
    global.kind = ClaudeInstructionKind::userGlobal;
    manifest.instructions.push_back(global);
    // The tilde is used once for a file and once, in backticks, for its folder; with the home
    // directory filled in, both match the instruction's full path or a folder above it.
    const Lines lines{{K::groundedIn, "It follows ~/.claude/CLAUDE.md."},
                      {K::hasRead, "It read `~/.claude/` and docs/Guide.md."}};
    // The third argument is the home directory that "~" stands for. The accepted lines keep the
    // tilde as written.
    EXPECT_EQ(validate(lines, manifest, "/home/u"), Verdict::accepted(lines));
    // Another user's home, or none known, leaves "~" unexplained.
    EXPECT_FALSE(validate(lines, manifest, "/home/v").isAccepted());
    // Without a home directory the name is reported just as the model wrote it, and the groundedIn
    // line comes first in the answer, so its rejection leads.
    EXPECT_EQ(validate(lines, manifest).rejections.front(),
              Rejection::unknownReference(K::groundedIn, "~/.claude/CLAUDE.md"));
}

} // namespace context_narrative_validator_test
