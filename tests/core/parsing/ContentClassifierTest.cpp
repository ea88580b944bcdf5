/*
 * Checks how the format of a text is decided from its content and from hints about where it was
 * copied. classify applies its rules in order, so an earlier match hides a later one. The first
 * test pins the outcome of that chain, while the following ones pin the scores and small detectors
 * separately, which helps to tell a wrong order from a wrong detector. Several length limits are
 * tested on both sides of the boundary.
 */
#include "core/parsing/ContentClassifier.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

using namespace morvane;

namespace {

// The false leaves the Claude hint unset, so the identifier is the sole hint.
ClassificationHints fromApp(std::string identifier)
{
    return ClassificationHints{std::move(identifier), false};
}

const ClassificationHints noHints{};
const ClassificationHints fromClaude{std::nullopt, true};

struct ClassifyCase {
    std::string name;
    std::string text;
    ClassificationHints hints;
    ContentFormat expected;
};

} // namespace

TEST(ContentClassifier, AppliesItsRulesInOrder)
{
    // The prefix is 20 characters long, so 2,028 letters fill the link to exactly 2,048, the
    // longest length accepted; one more makes it plain text.
    const std::string longURL = "https://example.com/" + std::string(2048 - 20, 'a');
    // Several rows come in pairs that differ in the one thing that decides. The Claude hint beats
    // a link and JSON but not blank text. Code needs three points: without its semicolons the same
    // function scores two and stays plain. A heading with "12 passed" is Markdown from a notes app
    // but a Claude response from a terminal or editor, and main in place of trunk tips the result
    // the same way.
    const std::vector<ClassifyCase> cases{
        {"blank", " \t\n  \n", fromClaude, ContentFormat::plainText},
        {"claude wins over a link", "https://example.com/a", fromClaude,
         ContentFormat::claudeResponse},
        {"claude wins over JSON", "{\"a\": 1}", fromClaude, ContentFormat::claudeResponse},
        {"data image", "data:image/png;base64,iVBORw0KGgo=", noHints, ContentFormat::image},
        {"https link", "  https://github.com/org/repo/pull/12\n", noHints, ContentFormat::url},
        {"host without scheme", "example.com/path", noHints, ContentFormat::plainText},
        {"unlisted scheme", "gopher://example.com/x", noHints, ContentFormat::plainText},
        {"upper-case scheme", "HTTPS://example.com", noHints, ContentFormat::url},
        {"file link without host", "file:///home/me/notes.md", noHints, ContentFormat::url},
        {"mailto link", "mailto:someone@example.com", noHints, ContentFormat::url},
        {"http link without host", "http:/nohost", noHints, ContentFormat::plainText},
        {"link of 2048 characters", longURL, noHints, ContentFormat::url},
        {"link of 2049 characters", longURL + "b", noHints, ContentFormat::plainText},
        {"object", "{\"count\": 3}", noHints, ContentFormat::json},
        {"mismatched brackets that parse", "[{\"a\": [1]}]", noHints, ContentFormat::json},
        {"array without closing bracket", "[1, 2", noHints, ContentFormat::plainText},
        {"brace digit brace", "{1}", noHints, ContentFormat::plainText},
        {"file markers", "--- a/x.c\n+++ b/x.c", noHints, ContentFormat::diff},
        {"git diff header", "diff --git a/x b/x\nindex 1..2", noHints, ContentFormat::diff},
        {"one hunk header", "@@ -1 +1 @@\n+added", noHints, ContentFormat::plainText},
        {"coloured diff is terminal output",
         "\x1B[1m--- a/x.c\x1B[0m\n\x1B[1m+++ b/x.c\x1B[0m\n\x1B[32m+x\x1B[0m", noHints,
         ContentFormat::shellOutput},
        {"prompt transcript", "\u276F ls\nREADME.md\n\u276F pwd\n/home/me", noHints,
         ContentFormat::shellOutput},
        {"prompt transcript with escapes", "\u276F ls\n\x1B[34msrc\x1B[0m\n\u276F pwd", noHints,
         ContentFormat::shellOutput},
        {"terminal with rich Markdown", "\u276F run\n# Report\n**done**\n- a\n- b", noHints,
         ContentFormat::markdown},
        {"code scoring three", "func main() {\nx = 1;\nprint(x);\n}", noHints,
         ContentFormat::sourceCode},
        {"code scoring two", "func main() {\nx = 1\nprint(x)\n}", noHints,
         ContentFormat::plainText},
        {"single brace earns nothing", "function go {\nx = 1;\ny = 2;", noHints,
         ContentFormat::plainText},
        {"heading and prose", "# Notes\n\nSome prose here.", noHints, ContentFormat::markdown},
        {"test summary from a terminal", "## Notes\n\n12 passed", fromApp("org.gnome.Terminal"),
         ContentFormat::claudeResponse},
        {"test summary from elsewhere", "## Notes\n\n12 passed", fromApp("org.example.Notes"),
         ContentFormat::markdown},
        {"macOS editor identifier", "## Notes\n\n12 passed", fromApp("com.microsoft.VSCode"),
         ContentFormat::claudeResponse},
        {"standalone branch and code spans", "## Notes\n\nMerged into main, see `a` and `b`.",
         noHints, ContentFormat::claudeResponse},
        {"no branch, code spans only", "## Notes\n\nMerged into trunk, see `a` and `b`.", noHints,
         ContentFormat::markdown},
        {"section label and fence", "**Fixed:** the crash\n\n```\nmake\n```", noHints,
         ContentFormat::claudeResponse},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ContentClassifier::classify(c.text, c.hints), c.expected) << c.name;
    }
}

TEST(ContentClassifier, ScoresMarkdownFeaturesOnceEach)
{
    // A list needs two items to score, and a quote needs text after its sign. The last row adds
    // heading 2, fence 2 and one each for list, bold, quote, table and link, which makes 9.
    const std::vector<std::pair<std::string, int>> cases{
        {"# Heading", 2},
        {"#NoSpace", 0},
        {"####### seven", 0},
        {"```\ncode\n```", 2},
        {"~~~\ncode\n~~~ and ```", 2},
        {"- a\n- b", 1},
        {"- a", 0},
        {"1. a\n2) b", 1},
        {"**bold**", 1},
        {"  > quoted", 1},
        {"a\n> \nb", 0},
        {"a\n  >\t \nb", 0},
        {"| a | b |\n| c | d |", 1},
        {"[text](target)", 1},
        {"# H\n```\n- a\n* b\n**x** > no\n> q\n|a|b|\n|c|d|\n[l](u)", 9},
    };
    for (const auto &[text, score] : cases) {
        EXPECT_EQ(ContentClassifier::markdownScore(text), score) << text;
    }
}

TEST(ContentClassifier, ScoresTerminalAndCodeSignals)
{
    EXPECT_EQ(ContentClassifier::terminalScore("\x1B[0mplain"), 2);
    // U+009B is the one-character form of ESC [. The literal is split because a hexadecimal escape
    // would take the following 1 as another digit.
    EXPECT_EQ(ContentClassifier::terminalScore("\xC2\x9B"
                                               "1m"),
              2);
    // A prompt sign counts after leading spaces and tabs, but not in the middle of a line, as the
    // last terminal case shows.
    EXPECT_EQ(ContentClassifier::terminalScore(" \t\u279C  repo git:(main)"), 2);
    EXPECT_EQ(ContentClassifier::terminalScore("\u23FA Done\n\x1B[2K"), 4);
    EXPECT_EQ(ContentClassifier::terminalScore("a \u276F b"), 0);

    EXPECT_EQ(ContentClassifier::codeScore("import os\nimport sys"), 2);
    EXPECT_EQ(ContentClassifier::codeScore("#include <x>"), 1);
    // Indented lines count only from three lines on: one of three indented is enough.
    EXPECT_EQ(ContentClassifier::codeScore("a\n    b\nc"), 1);
    EXPECT_EQ(ContentClassifier::codeScore("a\n\tb"), 0);
    // One indented line in four is too few, while one in three was enough.
    EXPECT_EQ(ContentClassifier::codeScore("a\nb\nc\n    d"), 0);
}

TEST(ContentClassifier, RecognisesListItemsOfEveryNumberScript)
{
    // A bare marker fails, and so does one without a space after it. Numbers may have up to three
    // digits, and digits of another script count, such as the Arabic-Indic one.
    const std::vector<std::pair<std::string, bool>> cases{
        {"- a", true},  {"-a", false},       {"  * a", true},  {"+ a", true},      {"-", false},
        {"1. a", true}, {"12) a", true},     {"123. a", true}, {"1234. a", false}, {"1.a", false},
        {"1.", false},  {"\u0661. a", true}, {". a", false},
    };
    for (const auto &[line, expected] : cases) {
        EXPECT_EQ(ContentClassifier::isListItem(line), expected) << line;
    }
}

TEST(ContentClassifier, FindsMarkdownLinksOnlyInTheFirstTwentyThousandCharacters)
{
    EXPECT_TRUE(ContentClassifier::containsMarkdownLink("see [docs](https://x)"));
    EXPECT_TRUE(ContentClassifier::containsMarkdownLink("[docs]x\n(y)"));
    EXPECT_FALSE(ContentClassifier::containsMarkdownLink("[docs] (y)"));
    // The closing bracket must come after an opening one. The next case shows that an earlier
    // stray bracket does not spoil the match and that no closing parenthesis is needed.
    EXPECT_FALSE(ContentClassifier::containsMarkdownLink("] then [ and ("));
    EXPECT_TRUE(ContentClassifier::containsMarkdownLink("] then [a]("));

    // The head is 3 + 19,996 = 19,999 characters, so the parenthesis is character 20,000 and still
    // seen; one more x moves it to 20,001 and out of reach.
    const std::string head = "[a]" + std::string(20'000 - 4, 'x');
    EXPECT_TRUE(ContentClassifier::containsMarkdownLink(head + "("));
    EXPECT_FALSE(ContentClassifier::containsMarkdownLink(head + "x("));
}

TEST(ContentClassifier, KnowsTerminalsAndEditorsByBothPlatformsIdentifiers)
{
    // Lookup is exact and case-sensitive, so a program that reports itself differently on another
    // platform needs an entry for each form, as kitty has.
    const auto &terminals = ContentClassifier::terminalBundleIdentifiers();
    for (const auto *id : {"com.apple.Terminal", "com.googlecode.iterm2", "com.mitchellh.ghostty",
                           "net.kovidgoyal.kitty", "co.zeit.hyper", "dev.warp.Warp-Stable",
                           "com.github.wez.wezterm", "org.alacritty", "org.gnome.Terminal",
                           "org.kde.konsole", "kitty", "org.wezfurlong.wezterm", "Alacritty"}) {
        EXPECT_TRUE(terminals.contains(id)) << id;
    }
    const auto &editors = ContentClassifier::editorBundleIdentifiers();
    for (const auto *id :
         {"com.microsoft.VSCode", "com.todesktop.230313mzl4w4u92", "com.apple.dt.Xcode",
          "com.sublimetext.4", "dev.zed.Zed", "com.jetbrains.intellij", "code"}) {
        EXPECT_TRUE(editors.contains(id)) << id;
    }
    EXPECT_FALSE(terminals.contains("org.gnome.terminal"));
}

TEST(ContentClassifier, AcceptsOnlyWellFormedSingleLinks)
{
    // Refused are a port with a letter, a percent sign without two hexadecimal digits, angle
    // brackets, a second #, an unclosed address bracket, a scheme that starts with a digit and a
    // web scheme with nothing after it. A file link passes without a host, and hosts may use other
    // scripts.
    const std::vector<std::pair<std::string, bool>> cases{
        {"http://[::1]:8080/x", true},
        {"https://user:pw@example.com:443/a?b=c#d", true},
        {"https://\u4F8B\u5B50.\u6D4B\u8BD5/\u8DEF\u5F84", true},
        {"ssh://git@example.com/repo.git", true},
        {"ftp://example.com", true},
        {"https://example.com:80a/", false},
        {"https://example.com/%zz", false},
        {"https://example.com/<tag>", false},
        {"https://example.com/#a#b", false},
        {"https://[::1/x", false},
        {"1http://example.com", false},
        {"https:", false},
        {"file:relative/notes.md", true},
    };
    for (const auto &[link, expected] : cases) {
        EXPECT_EQ(ContentClassifier::isSingleURL(link), expected) << link;
    }
}
