/*
 * Checks how code is split into classified spans. Table rows go through check, which calls
 * SyntaxHighlighter::spans and compares both the spans and the text they join up to. The language
 * tag selects a keyword syntax, the diff rules or, when unknown, a single plain span. PrintTo only
 * shapes failure messages, and the last test looks at the keyword tables directly.
 */
#include "core/rendering/SyntaxHighlighter.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/rendering/LanguageSyntax.hpp"

namespace syntax_highlighter_test {

using namespace morvane;

namespace {

using Spans = std::vector<CodeSpan>;
// Plain covers whatever no other rule claims, and neighbouring plain pieces form one span: the
// spaces, name and equals sign in " x = " stay together.
constexpr auto P = CodeToken::plain;
constexpr auto K = CodeToken::keyword;
constexpr auto S = CodeToken::string;
constexpr auto C = CodeToken::comment;
constexpr auto N = CodeToken::number;
constexpr auto T = CodeToken::type;
constexpr auto A = CodeToken::added;
constexpr auto R = CodeToken::removed;
constexpr auto M = CodeToken::meta;

struct Case {
    const char *name;
    std::optional<std::string> language;
    std::string code;
    Spans expected;
};

// The second comparison is a rule for any input: the spans joined in order must give back the code
// byte for byte, so no text may be dropped, repeated or changed.
void check(const Case &c)
{
    SCOPED_TRACE(c.name);
    // A missing tag stays distinct from an empty one. The view points into the row's own string,
    // which outlives the call.
    const auto language = c.language ? std::optional<std::string_view>(*c.language) : std::nullopt;
    const Spans spans = SyntaxHighlighter::spans(c.code, language);
    EXPECT_EQ(spans, c.expected);
    std::string joined;
    for (const auto &span : spans) {
        joined += span.text;
    }
    EXPECT_EQ(joined, c.code);
}

} // namespace
} // namespace syntax_highlighter_test

namespace morvane {
// googletest finds this by argument-dependent lookup, so it has to sit in the namespace of
// CodeSpan and not in that of the tests. The token appears as its enum number.
void PrintTo(const CodeSpan &span, std::ostream *os)
{
    *os << "{" << testing::PrintToString(span.text) << ", " << static_cast<int>(span.token) << "}";
}
} // namespace morvane

namespace syntax_highlighter_test {

// Tags ignore case but are not trimmed, so a blank before swift makes the tag unknown. Empty code
// depends on the route: swift gives no spans, while diff and a missing language give one empty
// plain span.
TEST(SyntaxHighlighter, ChoosesTheSyntaxByCaselessExactTag)
{
    const Case cases[] = {
        {"empty without language", std::nullopt, "", {{"", P}}},
        {"empty swift", "swift", "", {}},
        {"empty diff", "diff", "", {{"", P}}},
        {"capital tag", "Swift", "let", {{"let", K}}},
        {"upper-case tag", "PY", "None", {{"None", K}}},
        {"patch in capitals", "PATCH", "+a", {{"+a", A}}},
        {"unknown tag", "yaml", "key: true", {{"key: true", P}}},
        {"md tag", "md", "# x", {{"# x", P}}},
        {"empty tag", "", "let", {{"let", P}}},
        {"blank around tag", " swift", "let", {{"let", P}}},
        {"shell alias", "zsh", "echo", {{"echo", K}}},
        {"javascript alias", "tsx", "const", {{"const", K}}},
        {"sql alias", "psql", "select", {{"select", K}}},
        {"json alias", "jsonc", "null", {{"null", K}}},
    };
    for (const auto &c : cases) {
        check(c);
    }
}

// Keywords are tried before the capital-letter rule, so Self is a keyword, while TRUE in Python,
// where case counts, is a type. A number takes digits, points and underscores only: 0x1F splits
// into 0 and the plain word x1F. Comment markers work even inside a word. The search for a block
// comment's end starts after the opener, so its star cannot serve twice. Quoted strings and line
// comments stop before a bare line feed, but a carriage return and line feed together do not end
// them.
TEST(SyntaxHighlighter, ClassifiesWordsNumbersStringsAndComments)
{
    // clang-format off
    const Case cases[] = {
        {"swift declaration", "swift", "let x = Foo(42) // note\nvar",
         {{"let", K}, {" x = ", P}, {"Foo", T}, {"(", P}, {"42", N}, {") ", P},
          {"// note", C}, {"\n", P}, {"var", K}}},
        {"self capitalised is a keyword", "swift", "Self.init",
         {{"Self", K}, {".", P}, {"init", K}}},
        {"python True and TRUE", "python", "True TRUE",
         {{"True", K}, {" ", P}, {"TRUE", T}}},
        {"sql in capitals", "sql", "SELECT name FROM users WHERE id = 1",
         {{"SELECT", K}, {" name ", P}, {"FROM", K}, {" users ", P}, {"WHERE", K},
          {" id = ", P}, {"1", N}}},
        {"sql line comment inside a word", "sql", "a--b\nc",
         {{"a", P}, {"--b", C}, {"\nc", P}}},
        {"shell comment inside a word", "bash", "ls#x y\necho",
         {{"ls", P}, {"#x y", C}, {"\n", P}, {"echo", K}}},
        {"underscore and dollar never a type", "javascript", "_Foo $Bar x1",
         {{"_Foo $Bar x1", P}}},
        {"numbers with points and underscores", "python", "1_000.5 0x1F 1e5",
         {{"1_000.5", N}, {" ", P}, {"0", N}, {"x1F ", P}, {"1", N}, {"e5", P}}},
        {"non-ASCII digits and letters", "python", "\xD9\xA3 \xC3\xA9t\xC3\xA9 \xC3\x89t\xC3\xA9",
         {{"\xD9\xA3", N}, {" \xC3\xA9t\xC3\xA9 ", P}, {"\xC3\x89t\xC3\xA9", T}}},
        {"escaped delimiter", "javascript", R"(a = "x\"y" + 'z')",
         {{"a = ", P}, {R"("x\"y")", S}, {" + ", P}, {"'z'", S}}},
        {"unterminated string stops before line feed", "python", "'abc\nd",
         {{"'abc", S}, {"\nd", P}}},
        {"string to the end of code", "bash", "echo \"abc",
         {{"echo", K}, {" ", P}, {"\"abc", S}}},
        {"trailing backslash", "bash", "'ab\\",
         {{"'ab\\", S}}},
        {"backquote string holds anything", "js", "`a ${b} 'c' // d`;",
         {{"`a ${b} 'c' // d`", S}, {";", P}}},
        {"block comment across lines", "sql", "/* a\nb */x",
         {{"/* a\nb */", C}, {"x", P}}},
        {"slash after opener does not close", "swift", "/*/ x",
         {{"/*/ x", C}}},
        {"crlf is no line feed for comments", "python", "# a\r\nb",
         {{"# a\r\nb", C}}},
        {"crlf is no line feed for strings", "python", "'a\r\nb",
         {{"'a\r\nb", S}}},
        {"json", "json", R"({"a": [1.5, true]})",
         {{"{", P}, {R"("a")", S}, {": [", P}, {"1.5", N}, {", ", P}, {"true", K}, {"]}", P}}},
    };
    // clang-format on
    for (const auto &c : cases) {
        check(c);
    }
}

// Each line feed opens the span of the line after it, and a final one becomes a plain span of its
// own. The file header lines must be recognised before the single plus and minus signs, or they
// would count as added and removed. A carriage return stays with the line it ends.
TEST(SyntaxHighlighter, ClassifiesDiffLinesAndCarriesLineFeedsForward)
{
    // clang-format off
    const Case cases[] = {
        {"unified diff", "diff",
         "diff --git a/x b/x\n--- a/x\n+++ b/x\n@@ -1 +1 @@\n-old\n+new\n same\ndiff",
         {{"diff --git a/x b/x", M}, {"\n--- a/x", M}, {"\n+++ b/x", M}, {"\n@@ -1 +1 @@", M},
          {"\n-old", R}, {"\n+new", A}, {"\n same", P}, {"\ndiff", P}}},
        {"ending in a line feed", "patch", "+a\r\n", {{"+a\r", A}, {"\n", P}}},
    };
    // clang-format on
    for (const auto &c : cases) {
        check(c);
    }
}

// Adding or removing a keyword means changing its count here. The types sets are empty, so a name
// such as Foo is classed as a type by its capital letter, not by a list.
TEST(LanguageSyntax, HoldsTheKeywordSetsAsStored)
{
    // The pairs hold references, so the syntaxes are not copied.
    const std::pair<const LanguageSyntax &, std::size_t> sets[] = {
        {LanguageSyntax::swift(), 50},      {LanguageSyntax::shell(), 35},
        {LanguageSyntax::javascript(), 39}, {LanguageSyntax::python(), 31},
        {LanguageSyntax::sql(), 42},        {LanguageSyntax::json(), 3},
    };
    for (const auto &[syntax, count] : sets) {
        EXPECT_EQ(syntax.keywords.size(), count);
        EXPECT_TRUE(syntax.types.empty());
    }
    // Compared by address: the lookup has to hand out the shared instance, not an equal copy.
    EXPECT_EQ(LanguageSyntax::named("Bash"), &LanguageSyntax::shell());
    EXPECT_EQ(LanguageSyntax::named(std::nullopt), nullptr);
}

} // namespace syntax_highlighter_test
