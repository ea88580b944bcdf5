/*
 * Checks that control characters are dropped from text meant for a terminal, while tabs, line
 * breaks and other printable text pass through unchanged.
 */
#include "core/clipboard/PasteText.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

using namespace morvane;

TEST(PasteText, KeepsOnlyWhatATerminalShowsAsText)
{
    // The explicit length 15 keeps the bytes after the embedded NUL, which would otherwise end the
    // string. A stray 9b byte is dropped, but a replacement character already in the input stays.
    const std::vector<std::pair<std::string, std::string>> cases{
        // A copied end of bracketed paste would let the rest run as typed commands.
        {"echo safe\x1b[201~\nrm -rf ~\n", "echo safe[201~\nrm -rf ~\n"},
        {"a\tb\r\nc\n", "a\tb\r\nc\n"},
        {std::string("bell\x07 nul\x00 del\x7f", 15), "bell nul del"},
        {"csi\xc2\x9b"
         "31m c1\xc2\x80 next\xc2\x85line",
         "csi31m c1 nextline"},
        {"invalid \x9b byte", "invalid  byte"},
        {"\xef\xbf\xbd stays, \xf0\x9f\x99\x82 too", "\xef\xbf\xbd stays, \xf0\x9f\x99\x82 too"},
    };
    for (const auto &[input, expected] : cases) {
        EXPECT_EQ(PasteText::forTerminal(input), expected) << input;
    }
}
