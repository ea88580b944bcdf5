/*
 * Checks the reading of an instruction file's opening bytes as text. `read` takes a path, a choice
 * about symbolic links and an optional byte limit, and returns nothing for whatever does not lead
 * to a regular file. Because a byte limit can split a UTF-8 character, `withoutCutSequence`
 * removes an unfinished one at the end.
 */
#include "core/claude/narrative/InstructionFileText.hpp"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/TempDir.hpp"

using namespace morvane;
using InstructionFileText::Links;
using morvane::test::TempDir;
namespace fs = std::filesystem;

TEST(InstructionFileText, ACutDropsOnlyTheIncompleteLastSequence)
{
    struct Case {
        std::string text, expected;
    };
    // C3 announces two bytes, E2 three and F0 four. A tail with fewer is dropped whole, while
    // complete characters at the end stay.
    for (const auto &c : std::vector<Case>{{"abc", "abc"},
                                           {"a\xC3\xA9", "a\xC3\xA9"},
                                           {"a\xC3", "a"},
                                           {"a\xE2\x82", "a"},
                                           {"a\xE2\x82\xAC", "a\xE2\x82\xAC"},
                                           {"\xF0\x9F\x98", ""},
                                           {"b\xF0\x9F\x98\x80", "b\xF0\x9F\x98\x80"},
                                           {"", ""}}) {
        EXPECT_EQ(InstructionFileText::withoutCutSequence(c.text), c.expected) << c.text;
    }
}

TEST(InstructionFileText, ReadsTheHeadOfARegularFileOnly)
{
    TempDir dir;
    const auto file = dir / "CLAUDE.md";
    // One byte short of the limit, so the two-byte character that follows straddles it: its first
    // byte is read, then dropped, leaving exactly `head`.
    const std::string head(InstructionFileText::byteLimit - 1, 'a');
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before it is read.
    std::ofstream(file) << head << "\xC3\xA9# Tail\n";
    EXPECT_EQ(InstructionFileText::read(file.string(), Links::refuse), head);
    EXPECT_EQ(InstructionFileText::read(file.string(), Links::refuse, 4), "aaaa");

    fs::create_symlink(file, dir / "link.md");
    EXPECT_EQ(InstructionFileText::read((dir / "link.md").string(), Links::refuse), std::nullopt);
    EXPECT_EQ(InstructionFileText::read((dir / "link.md").string(), Links::follow), head);

    // A FIFO nobody writes to would block a plain read for ever.
    const auto fifo = dir / "fifo.md";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Links are allowed here and below, so the refusal can only come from the kind of file.
    EXPECT_EQ(InstructionFileText::read(fifo.string(), Links::follow), std::nullopt);
    EXPECT_EQ(InstructionFileText::read(dir.path().string(), Links::follow), std::nullopt);
    EXPECT_EQ(InstructionFileText::read((dir / "missing.md").string(), Links::follow),
              std::nullopt);
}
