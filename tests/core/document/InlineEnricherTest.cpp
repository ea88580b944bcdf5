/*
 * Checks how identifiers such as paths, branches and commit hashes are marked, at three levels:
 * split on a bare string, enrich on a hand-built list of inlines, and a parsed document that
 * already carries the marks. Results are compared as dumps. The first two tests also compare plain
 * text, so a mark that lost or changed a character fails even where the dump was written to match.
 */
#include "core/document/InlineEnricher.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DocumentDump.hpp"
#include "core/document/ClaudeResponseParser.hpp"

using namespace morvane;
using test::dump;

namespace {

using I = DocumentInline;

} // namespace

TEST(InlineEnricher, CutsIdentifiersOutOfTextRuns)
{
    struct Case {
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {"see (src/app/main.swift).", R"~("see (", id(filePath)"src/app/main.swift", ").")~"},
        {"on \u201Cfeature/login-page\u201D, then",
         "\"on \u201C\", id(gitBranch)\"feature/login-page\", \"\u201D, then\""},
        {"commit 3f2a9c1 main",
         R"~("commit ", id(commitHash)"3f2a9c1", " ", id(gitBranch)"main")~"},
        {"a.ts b.ts", R"~(id(filePath)"a.ts", " ", id(filePath)"b.ts")~"},
        // Shell commands and tokens without a kind stay text.
        {"run make now", R"~("run make now")~"},
        {"[] (x) \"\" ...", R"~("[] (x) \"\" ...")~"},
        // Whitespace of every kind stays exactly as it was.
        {" \t\nREADME.md  \n\n\u00A0x",
         "\" \t\\n\", id(filePath)\"README.md\", \"  \\n\\n\u00A0x\""},
        // A quote carrying a combining mark is not punctuation: it stays in the token.
        {"\"\u0301a.ts", "id(filePath)\"\\\"\u0301a.ts\""},
        // A space carrying a combining mark is one whitespace character.
        {"see \u0301(src/a.ts)", "\"see \u0301(\", id(filePath)\"src/a.ts\", \")\""},
        {"Tests: 12 passed, then 3 skipped and 2 failed in 4s",
         R"~("Tests: ", id(testResult)"12 passed, then 3 skipped and 2 failed", " in 4s")~"},
        {"12 passed", R"~(id(testResult)"12 passed")~"},
        {"", ""},
    };
    for (const auto &c : cases) {
        const auto inlines = InlineEnricher::split(c.text);
        EXPECT_EQ(dump(inlines), c.expected) << c.text;
        // Joining the pieces must give back the input, including its blanks and the punctuation
        // cut off around a token.
        EXPECT_EQ(ClaudeDocument::plainText(inlines), c.text);
    }
}

TEST(InlineEnricher, MarksCodeSpansWholeAndLeavesLinksAlone)
{
    // The third span arrives marked as a commit hash and leaves as a file path, so a kind set
    // beforehand does not survive on a code span that reads as something else. Strong text is
    // searched inside, while a link's children come back unmarked, even the code span.
    const std::vector<I> inlines{
        I::code("git status"),
        I::code("hello world"),
        I::code("Sources/App.swift", IdentifierKind::commitHash),
        I::code("5 passed"),
        I::strong({I::text("in src/a.swift")}),
        I::link("u", {I::text("src/a.swift"), I::code("make test")}),
        I::identifier(IdentifierKind::gitBranch, "main"),
        I::softBreak(),
        I::lineBreak(),
    };
    const auto enriched = InlineEnricher::enrich(inlines);
    EXPECT_EQ(
        dump(enriched),
        R"~(code(shellCommand)"git status", code"hello world", code(filePath)"Sources/App.swift", )~"
        R"~(code(testResult)"5 passed", strong["in ", id(filePath)"src/a.swift"], )~"
        R"~(link(u)["src/a.swift", code"make test"], id(gitBranch)"main", soft, br)~");
    EXPECT_EQ(ClaudeDocument::plainText(enriched), ClaudeDocument::plainText(inlines));
}

TEST(InlineEnricher, ParsedDocumentsCarryTheMarks)
{
    // The heading keeps its section although part of it becomes a marked code span. The path in
    // the link label and the one in the HTML block stay unmarked.
    EXPECT_EQ(dump(ClaudeResponseParser::parse(
                  "# Fixed in `src/a.swift`\n\n| Branch |\n|---|\n| fix/crash |\n\n"
                  "[see src/b.swift](u)\n\n<!-- c.md -->")),
              R"~(heading(1,fixed)["Fixed in ", code(filePath)"src/a.swift"] )~"
              R"~(table(none)["Branch" / id(gitBranch)"fix/crash"] )~"
              R"~(paragraph[link(u)["see src/b.swift"]] code(html)"<!-- c.md -->")~");
}
