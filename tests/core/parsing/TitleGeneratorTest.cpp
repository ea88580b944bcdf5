/*
 * Turns sample texts into titles, previews and stripped text and compares the results with fixed
 * strings. Each table row goes through TitleGenerator by itself, with no state shared between
 * rows, so rows can be added or moved freely. The content format picks the route: JSON, links,
 * diffs and source code have rules of their own, and text that gives none of them a name ends in
 * its opening sentence. Length limits count graphemes, not bytes.
 */
#include "core/parsing/TitleGenerator.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/text/Text.hpp"

using namespace morvane;

namespace {

struct TitleCase {
    // Shown only when the row fails; it takes no part in the comparison.
    std::string name;
    std::string text;
    ContentFormat format;
    std::string expected;
};

// Puts single spaces between the words and none at either end, so a positive count gives 5 * count
// - 1 characters: 14 words make 69. Zero gives an empty string.
std::string words(int count)
{
    std::string out;
    for (int i = 0; i < count; ++i) {
        // The std::string is needed because two character pointers cannot be added.
        out += (i ? " " : "") + std::string("word");
    }
    return out;
}

} // namespace

TEST(TitleGenerator, FollowsItsCascade)
{
    std::string lateHeading;
    for (int i = 0; i < 20; ++i) {
        lateHeading += "line " + std::to_string(i) + "\n";
    }
    lateHeading += "# Too late";

    // A heading beats earlier prose, a commit id beats a path on the same line, and source code
    // keeps just the last path part where plain text keeps the whole path. A line holding only a
    // marker still counts and gives an empty title. JSON keys are sorted and cut to four, so zeta
    // drops out of the five. A sentence may end at a colon, but not too early: the stops after 5
    // characters (Note:) and 20 (make.) are passed over, while the one after 53 ends the title.
    const std::vector<TitleCase> cases{
        {"nothing meaningful", "\n  \n---\n===\n***\n```\n", ContentFormat::markdown, "Empty"},
        {"heading below prose", "Intro line\nSecond line\n## The **bold** plan",
         ContentFormat::markdown, "The bold plan"},
        {"a line of markers only", "#\nPlain words", ContentFormat::markdown, ""},
        {"heading on the 21st line", lateHeading, ContentFormat::markdown, "line 0"},
        {"file name of a snippet", "// see src/app/Main.swift\nlet x = 1",
         ContentFormat::sourceCode, "Main.swift"},
        {"same snippet as plain text", "// see src/app/Main.swift\nlet x = 1",
         ContentFormat::plainText, "src/app/Main.swift"},
        {"relative path without extension gives no name", "run ./configure\nthen ./x.sh",
         ContentFormat::sourceCode, "x.sh"},
        {"diff target", "--- a/old.c\n+++ b/new/path.c\n@@ -1 +1 @@", ContentFormat::diff,
         "new/path.c"},
        {"diff header", "diff --git a/src/one.c b/src/one.c\nindex 1..2", ContentFormat::diff,
         "src/one.c"},
        {"branch near the top", "Pushed feature/login-page today", ContentFormat::plainText,
         "feature/login-page"},
        {"commit before path", "Reverted 1a2b3c4d in src/a.ts", ContentFormat::plainText,
         "1a2b3c4d"},
        {"identifiers only on short lines",
         "This first line is much longer than sixty characters: see src/a.ts there",
         ContentFormat::plainText, "This first line is much longer than sixty characters:"},
        {"object keys", "{\"zeta\":1,\"alpha\":2,\"beta\":3,\"gamma\":4,\"delta\":5}",
         ContentFormat::json, "alpha, beta, delta, gamma"},
        {"empty object", "{}", ContentFormat::json, "JSON object"},
        {"array", "[1, {\"a\": [2, 3]}, \"x\"]", ContentFormat::json, "JSON array \u00B7 3 items"},
        {"one-element array", "[[]]", ContentFormat::json, "JSON array \u00B7 1 item"},
        {"broken JSON falls to the sentence", "{\"a\": }", ContentFormat::json, "{\"a\": }"},
        {"short opening runs on",
         "Note: this is the first sentence of a longer paragraph. And then more.",
         ContentFormat::plainText, "Note: this is the first sentence of a longer paragraph."},
        {"markers stripped from the sentence", "> **Heads up** about `make`. More.",
         ContentFormat::plainText, "Heads up about make. More."},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(TitleGenerator::title(c.text, c.format), c.expected) << c.name;
    }
}

// User, port, query, fragment and trailing slash drop out, so /a/b/?q=1#top leaves b, and the last
// path part is percent-decoded. The final row expects 112 characters, so the 72-character limit of
// other titles does not apply to links.
TEST(TitleGenerator, TitlesLinksByHostAndLastSegment)
{
    const std::vector<std::pair<std::string, std::string>> cases{
        {"https://www.example.com/docs/guide", "example.com/guide"},
        {"https://www.example.com/", "example.com"},
        {"https://example.com", "example.com"},
        {"https://user@example.com:8080/a/b/?q=1#top", "example.com/b"},
        {"https://example.com/a%20b", "example.com/a b"},
        // Only a leading "www." goes, and a link without a host is shown as it stands.
        {"https://awww.example.com/x", "awww.example.com/x"},
        {"https://shop.www.example.com", "shop.www.example.com"},
        {"mailto:someone@example.com", "mailto:someone@example.com"},
        {"file:///home/me/notes.md", "file:///home/me/notes.md"},
        {"https://example.com/" + std::string(100, 'p'), "example.com/" + std::string(100, 'p')},
    };
    for (const auto &[link, expected] : cases) {
        EXPECT_EQ(TitleGenerator::title(link, ContentFormat::url), expected) << link;
    }
}

TEST(TitleGenerator, ClampsAtAWordOrAtSeventyTwoCharacters)
{
    const auto manyWords = TitleGenerator::title(words(100), ContentFormat::plainText);
    // Fourteen words take 69 characters and a fifteenth would need 74, past the limit of 72, so
    // the cut falls back to the space after the fourteenth. The ellipsis comes on top of the
    // limit.
    EXPECT_EQ(manyWords, words(14) + "\u2026");

    const std::string oneWord(100, 'x');
    EXPECT_EQ(TitleGenerator::title(oneWord, ContentFormat::plainText),
              std::string(72, 'x') + "\u2026");

    // A space with fewer than 25 characters before it is not a cut point.
    const std::string early = "short " + std::string(90, 'y');
    // The only space follows 5 characters, so the cut is made at exactly 72: 6 characters up to
    // and including the space, then 66 of the long run.
    EXPECT_EQ(TitleGenerator::title(early, ContentFormat::plainText),
              "short " + std::string(66, 'y') + "\u2026");

    // With the leading accented a this makes 81 graphemes. A cut after 72 code points would leave
    // 71 graphemes and the ellipsis, 72 in all instead of 73.
    const std::string accents = std::string(80, 'e') + "\u0301";
    EXPECT_EQ(
        text::graphemeCount(TitleGenerator::title("a\u0301" + accents, ContentFormat::plainText)),
        73u);
}

// Blank lines and rules are not counted, a lone line serves as its own preview, and a run of
// spaces shrinks to one.
TEST(TitleGenerator, PreviewsTheSecondMeaningfulLine)
{
    EXPECT_EQ(TitleGenerator::preview("Only line"), "Only line");
    EXPECT_EQ(TitleGenerator::preview("# Title\n\n---\n- **Second**   line\nthird"), "Second line");
    EXPECT_EQ(TitleGenerator::preview("\n  \n"), "");
    const auto longPreview = TitleGenerator::preview("t\n" + words(60));
    EXPECT_EQ(text::graphemeCount(longPreview), 140u);
    // The 60 words run to 299 characters. Character 140 is the space after word 28, and the
    // preview keeps it: unlike a title, it is neither cut back to a word nor given an ellipsis.
    EXPECT_EQ(longPreview, words(60).substr(0, 140));
}

// A leading marker goes only when a space follows the run of markers, so -5 keeps its sign.
// Brackets pair from the first opening to the first closing one: [[nested]](x) loses one of each
// and keeps (x), because another bracket, not a parenthesis, follows that closing one. Text taken
// out of brackets keeps its own markers.
TEST(TitleGenerator, StripsMarkdownMarkers)
{
    const std::vector<std::pair<std::string, std::string>> cases{
        {"## Title", "Title"},
        {"> - item", "item"},
        {"#>#  deep", "deep"},
        {"-5 degrees", "-5 degrees"},
        {"**bold** and `code` ~x~ _y_", "bold and code x y"},
        {"[link](http://x) text", "link text"},
        {"[*keep* markers]", "*keep* markers"},
        {"[unclosed", "[unclosed"},
        {"[a] (b)", "a (b)"},
        {"[a](no close", "a(no close"},
        {"[[nested]](x)", "[nested](x)"},
        {"  padded  ", "padded"},
    };
    for (const auto &[input, expected] : cases) {
        EXPECT_EQ(TitleGenerator::stripInlineMarkup(input), expected) << input;
    }
    // Many unmatched brackets stay linear and are kept as text.
    const std::string brackets(100'000, '[');
    // Searching to the end again from each bracket would take about 100,000 * 100,000 / 2 = 5
    // billion steps, which would show as a very slow test rather than a wrong result.
    EXPECT_EQ(TitleGenerator::stripInlineMarkup(brackets), brackets);
}
