/*
 * Checks two rules through tables of cases: whether one text is a fuller version of a copied text,
 * and whether a path is an accepted answer file. Each table case stands alone, and its name or
 * path is printed when it fails.
 */
#include "core/watching/ClaudeResponseFileRules.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace claude_response_file_rules_test {

using namespace morvane;

namespace {

const std::string answer = "The build fails because the linker cannot find libfoo.\n\n"
                           "Install the development package and run the build again:\n\n"
                           "    sudo apt-get install libfoo-dev\n\n"
                           "After that the tests pass on every machine I tried.";

} // namespace

TEST(ClaudeResponseFileRules, RecognisesFullerVersionsOfACopy)
{
    struct Case {
        const char *name;
        std::string candidate;
        std::string copy;
        bool expected;
    };
    // A line break and two spaces stand where the answer has one space, so the match cannot depend
    // on exact white space.
    const std::string wrapped = "The build fails because the linker\n  cannot find libfoo.";
    const std::string twice = answer + "\n\n" + answer;
    // The answer is 202 characters long, so 260 take in one whole answer, the blank line and the
    // first paragraph of the second. With its altered ending the copy is not contained in the
    // candidate, and only its start can match.
    const std::string longCopy = twice.substr(0, 260) + " but this ending differs";
    const std::vector<Case> cases{
        {"first paragraph", answer, "The build fails because the linker cannot find libfoo.", true},
        {"copy with surrounding blanks", answer, "\n  sudo apt-get install libfoo-dev  \n", true},
        {"hard-wrapped and indented copy", answer, wrapped, true},
        {"long copy whose start matches", twice, longCopy, true},
        {"short copy whose end differs", answer, "The build fails because the linker: no", false},
        {"copy longer than the file", "short", "short and longer", false},
        {"blank copy", answer, " \n\t", false},
        {"letter case differs", answer, "THE BUILD FAILS", false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ClaudeResponseFileRules::isMoreCompleteVersion(c.candidate, c.copy), c.expected)
            << c.name;
    }
    // The 60-character floor of the prefix test: 59 matching characters and a different
    // end are not enough, 60 are.
    const std::string text(300, 'x');
    EXPECT_FALSE(ClaudeResponseFileRules::isMoreCompleteVersion(
        text + "a", std::string(59, 'x') + " " + std::string(100, 'y')));
    // Here 200 of the copy's 250 characters match before it turns to y.
    EXPECT_TRUE(ClaudeResponseFileRules::isMoreCompleteVersion(text, std::string(200, 'x') +
                                                                         std::string(50, 'y')));
}

TEST(ClaudeResponseFileRules, KnowsAnswerFilePaths)
{
    // The folder must sit directly under tmp and have something after its hyphen. Letter case
    // counts in the file name, and the leading slash may be missing.
    const std::vector<std::pair<std::string, bool>> cases{
        {"/tmp/claude-abc/response.md", true},    {"/private/tmp/claude-abc/response.md", true},
        {"tmp/claude-a/response.md", true},       {"/tmp/claude-/response.md", false},
        {"/tmp/claude-abc/Response.md", false},   {"/var/claude-abc/response.md", false},
        {"/tmp/x/claude-abc/response.md", false}, {"claude-abc/response.md", false},
    };
    for (const auto &[path, expected] : cases) {
        EXPECT_EQ(ClaudeResponseFileRules::matchesResponsePath(path), expected) << path;
    }
}

} // namespace claude_response_file_rules_test
