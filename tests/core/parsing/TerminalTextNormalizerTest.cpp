/*
 * Checks how text copied from a terminal is cleaned: escapes removed, prompt and status markers
 * taken off, spaces and blank runs collapsed and hard-wrapped lines joined. The steps have
 * switches, so the tests single them out through only and feed named cases to expectAll; line ends
 * and outer newlines are handled even with the switches off. Text inside a code fence keeps its
 * layout but loses its escapes. The last test runs the steps together, where order matters because
 * one step uncovers what the next looks for.
 */
#include "core/parsing/TerminalTextNormalizer.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace terminal_text_normalizer_test {

using namespace morvane;

namespace {

struct NormalizeCase {
    std::string name;
    std::string input;
    std::string expected;
};

// Takes a pointer to member so that a test can name the switch; it relies on default options
// having the others off.
TerminalCleanupOptions only(bool TerminalCleanupOptions::*field)
{
    TerminalCleanupOptions options;
    options.*field = true;
    return options;
}

void expectAll(const std::vector<NormalizeCase> &cases, const TerminalCleanupOptions &options)
{
    for (const auto &c : cases) {
        EXPECT_EQ(TerminalTextNormalizer::normalize(c.input, options), c.expected) << c.name;
    }
}

const auto allOn = TerminalCleanupOptions::allSwitches(true);
const auto allOff = TerminalCleanupOptions::allSwitches(false);

} // namespace

TEST(TerminalTextNormalizer, UnifiesLineEndsAndTrimsOuterNewlinesEvenWithEverythingOff)
{
    // CRLF, a lone CR and U+2028 each become one newline. In the third case that leaves newlines
    // at both ends, which are then trimmed, while inner blank lines stay.
    expectAll({{"empty", "", ""},
               {"only newlines", "\n\n", ""},
               {"line ends", "\r\na\r\nb\rc\n\u2028", "a\nb\nc"},
               {"inner spacing kept", "\n  a   b  \n\n\n\nc\t\t", "  a   b  \n\n\n\nc\t\t"}},
              allOff);
}

TEST(TerminalTextNormalizer, StripsEscapeSequencesPerLine)
{
    // A sequence cannot reach past its line: an unfinished one takes the rest of the line with it,
    // and in the broken case ESC [3 goes while 1m stays as text on the next line. Literals are
    // split where a digit would join the hexadecimal escape before it.
    expectAll({{"colour", "\x1B[1;31mred\x1B[0m word", "red word"},
               {"title ended by BEL", "\x1B]0;my title\x07prompt", "prompt"},
               {"title ended by ST", "\x1B]2;t\x1B\\after", "after"},
               {"unterminated OSC", "text\x1B]0;never ends", "text"},
               {"unterminated CSI", "text\x1B[12;", "text"},
               {"one-scalar CSI",
                "\xC2\x9B"
                "1mbold",
                "bold"},
               {"two-scalar escape",
                "\x1B"
                "7saved\x1B"
                "8",
                "saved"},
               {"character-set designation", "\x1B(B\x1B[mplain", "plain"},
               {"trailing ESC", "a\x1B", "a"},
               {"sequence broken by a line end", "a\x1B[3\n1mb", "a\n1mb"},
               {"inside a fence too", "```\n\x1B[32mok\x1B[0m\n```", "```\nok\n```"}},
              only(&TerminalCleanupOptions::stripANSIEscapes));
    EXPECT_EQ(TerminalTextNormalizer::stripANSI("caf\u00E9 \x1B[0m\u276F"), "caf\u00E9 \u276F");
}

// The escape step and the space step search the whole text rather than each line; every
// line must still come out as it does on its own, wherever escapes and runs of spaces fall.
TEST(TerminalTextNormalizer, TreatsEachLineAsOnItsOwnWhereverEscapesAndSpacesFall)
{
    const std::vector<std::string> pieces{"plain",
                                          "",
                                          "\x1B[1mbold\x1B[0m",
                                          "\xC2\x9B"
                                          "31mred",
                                          "cut \x1B[3",
                                          "\x1B",
                                          "a  b",
                                          "  indented  run",
                                          "end  ",
                                          "caf\u00E9  \u276F \x1B]0;t\x07x"};
    const auto escapesOnly = only(&TerminalCleanupOptions::stripANSIEscapes);
    const auto spacesOnly = only(&TerminalCleanupOptions::collapseRepeatedWhitespace);
    for (const auto &a : pieces) {
        for (const auto &b : pieces) {
            for (const auto &c : pieces) {
                // The outer x lines keep blank pieces away from the ends, where trimming would
                // remove them. They also make input non-empty after the first round, which the
                // choice of separator needs.
                const std::vector<std::string> lines{"x", a, b, c, "x"};
                std::string input;
                std::string withoutEscapes;
                std::string collapsed;
                for (const auto &line : lines) {
                    const std::string separator = input.empty() ? "" : "\n";
                    input += separator + line;
                    // The expected text is built from lines cleaned singly, so a match that ran
                    // across a line end would show up as a difference.
                    withoutEscapes += separator + TerminalTextNormalizer::stripANSI(line);
                    collapsed += separator + TerminalTextNormalizer::normalize(line, spacesOnly);
                }
                EXPECT_EQ(TerminalTextNormalizer::normalize(input, escapesOnly), withoutEscapes)
                    << input;
                if (!a.empty() && !b.empty() && !c.empty()) { // blank runs merge lines
                    EXPECT_EQ(TerminalTextNormalizer::normalize(input, spacesOnly), collapsed)
                        << input;
                }
            }
        }
    }
}

TEST(TerminalTextNormalizer, StripsPromptAndStatusMarkers)
{
    auto markers = only(&TerminalCleanupOptions::stripPromptPrefixes);
    markers.stripStatusMarkers = true;
    // Marker and space take two columns, so continuation lines lose two, across a blank line as
    // well. A line indented less ends this, so plain keeps its spaces. The nested marker has its
    // text at column 5, hence five spaces go from the line below it.
    expectAll({{"prompt", "  \u276F  git status", "git status"},
               {"every prompt glyph", "\u279C a\n\u00BB b\n\u25B6 c\n\u27E9 d", "a\nb\nc\nd"},
               {"status with continuation",
                "\u23FA Read the file\n  and found the bug\n\n  still going\nback home",
                "Read the file\nand found the bug\n\nstill going\nback home"},
               {"less indented line ends the continuation", "\u23FA Text\n  cont\n less\n  plain",
                "Text\ncont\n less\n  plain"},
               {"nested status", "\u23FA Run\n  \u23BF  Output line\n     more output",
                "Run\nOutput line\nmore output"},
               {"deeper indentation is kept", "\u00B7 Step\n    detail", "Step\n  detail"},
               {"blank line outside continuation keeps its spaces", "a\n   \nb", "a\n   \nb"},
               {"fenced lines untouched", "```\n\u276F ls\n  \u23FA x\n```",
                "```\n\u276F ls\n  \u23FA x\n```"},
               {"marker with a mark on it is not a marker", "\u276F\u0301 x", "\u276F\u0301 x"}},
              markers);
    const std::string prompt = "\u276F make";
    EXPECT_EQ(TerminalTextNormalizer::normalize(prompt, allOff), prompt);
}

TEST(TerminalTextNormalizer, RemovesOnlyWhiteSpaceUpToTheContinuationColumn)
{
    // In the mixed case the text starts at column 3 and the next line is indented 1 + 4 = 5
    // columns, so two spaces stay; in the last case both are 4 and none stays.
    auto markers = only(&TerminalCleanupOptions::stripStatusMarkers);
    // The status text starts at column 2; a tab reaches column 4, so two columns stay.
    expectAll({{"tab-indented continuation", "\u23FA Reading files\n\tsrc/main.cpp\n\tsrc/a.cpp",
                "Reading files\n  src/main.cpp\n  src/a.cpp"},
               {"mixed space and tab", "\u23FA  Wide\n \tx", "Wide\n  x"},
               {"tab exactly at the column", "  \u23FA x\n\tnext", "x\nnext"}},
              markers);
}

TEST(TerminalTextNormalizer, CollapsesSpacesAndBlankRunsOutsideFences)
{
    // Three spaces before a line end shrink to two, not one, because two mean a hard break in
    // Markdown. A run of blank lines shrinks to its first, with that line's own spaces.
    expectAll({{"indentation kept", "    word   word", "    word word"},
               {"tabs untouched", "a\t\tb  c", "a\t\tb c"},
               {"hard line break kept", "a  b   \nc", "a b  \nc"},
               {"three blank lines", "a\n\n\n\nb", "a\n\nb"},
               {"blank line keeps its spaces", "a\n  \n\n \nb", "a\n  \nb"},
               {"fence keeps spaces and blank runs", "```\na   b\n\n\n\nc\n```",
                "```\na   b\n\n\n\nc\n```"}},
              only(&TerminalCleanupOptions::collapseRepeatedWhitespace));
}

TEST(TerminalTextNormalizer, JoinsHardWrappedLinesAtTheThreshold)
{
    const std::string long75(75, 'x');
    const std::string long71(71, 'x');
    // 72 characters in 73 bytes, exactly on the threshold; long71 is one short and stays unjoined.
    const std::string long72 = std::string(71, 'x') + "\u00E9";
    // The line joined so far is what counts: in the second case "and" is short, but the result is
    // already 79 characters, so "more" follows too. A lower-case letter, digit or parenthesis may
    // continue a line; a capital, a list item or an indentation of four may not.
    expectAll(
        {{"lower-case continuation", long75 + "\n  continues here", long75 + " continues here"},
         {"keeps joining while long", long75 + "\nand\nmore", long75 + " and more"},
         {"number and parenthesis", long75 + "\n(see 2)\n3 more", long75 + " (see 2) 3 more"},
         {"72 characters, not bytes", long72 + "\nnext", long72 + " next"},
         {"capital letter", long75 + "\nNext", long75 + "\nNext"},
         {"list item", long75 + "\n- item", long75 + "\n- item"},
         {"numbered item", long75 + "\n1. item", long75 + "\n1. item"},
         {"indented four", long75 + "\n    code", long75 + "\n    code"},
         {"tab counts four", long75 + "\n\tcode", long75 + "\n\tcode"},
         {"71 characters", long71 + "\nnext", long71 + "\nnext"},
         {"hard break", long75 + "  \nnext", long75 + "  \nnext"},
         {"backslash break", long75 + "\\\nnext", long75 + "\\\nnext"},
         {"blank line", long75 + "\n\nnext", long75 + "\n\nnext"},
         {"inside fence", "```\n" + long75 + "\nnext\n```", "```\n" + long75 + "\nnext\n```"},
         {"closing fence is an ordinary line", "```\n```" + long75 + "\nnext",
          "```\n```" + long75 + " next"}},
        only(&TerminalCleanupOptions::unwrapHardWrappedLines));

    auto narrow = only(&TerminalCleanupOptions::unwrapHardWrappedLines);
    narrow.wrapColumnThreshold = 3;
    EXPECT_EQ(TerminalTextNormalizer::normalize("abc\nd", narrow), "abc d");
}

TEST(TerminalTextNormalizer, RunsAllStepsInOrder)
{
    // Removing the escapes bares the status marker at the line start. Without it the line is 8 +
    // 74 = 82 characters once its spaces are collapsed, long enough to take in the second line,
    // whose two columns of indentation went with the marker. Three blank lines shrink to one.
    const std::string wrapped(74, 'w');
    const std::string input = "\r\n\x1B[1m\u23FA\x1B[0m Checked   " + wrapped +
                              "\r\n  the   rest\r\n\r\n\r\n\r\n\u276F ls\r\n";
    EXPECT_EQ(TerminalTextNormalizer::normalize(input, allOn),
              "Checked " + wrapped + " the rest\n\nls");
}

} // namespace terminal_text_normalizer_test
