/*
 * Checks how single tokens are recognised as paths, branches, commits, commands or test results.
 * kind gives one answer even where several could fit, so the first table is largely about
 * precedence; the later tests take the branch, extension and test summary detectors separately. A
 * test summary also reports where it lies in the line, which is why its result carries a range
 * besides the counts.
 */
#include "core/parsing/DeveloperIdentifier.hpp"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using namespace morvane;

TEST(DeveloperIdentifier, ClassifiesTokensWithItsPrecedence)
{
    // Small differences decide here. README gains a kind through its ./ prefix; abcdefab has no
    // digit and is refused, while 32 letters pass as a commit without one. main must match in
    // case, but the prefix in Feature/login need not. The last row is 207 characters long and
    // refused although it has the shape of a path.
    const std::vector<std::pair<std::string, std::optional<IdentifierKind>>> cases{
        {"src/app/main.ts", IdentifierKind::filePath},
        {"feature/add-login", IdentifierKind::gitBranch},
        {"a1b2c3d", IdentifierKind::commitHash},
        {"make", IdentifierKind::shellCommand},
        {"1 passed", IdentifierKind::testResult},
        {"  $ git status  ", IdentifierKind::shellCommand},
        // Shell commands come first even where a path would fit.
        {"cat notes.md", IdentifierKind::shellCommand},
        {"README", std::nullopt},
        {"./README", IdentifierKind::filePath},
        {"~/bin/tool", IdentifierKind::filePath},
        {"../lib", IdentifierKind::filePath},
        {"/usr/local/", std::nullopt},
        {"notes.md:", IdentifierKind::filePath},
        {"https://example.com/readme.md", std::nullopt},
        {"main", IdentifierKind::gitBranch},
        {"Main", std::nullopt},
        {"feature/", std::nullopt},
        {"Feature/login", IdentifierKind::gitBranch},
        {"topic/login", std::nullopt},
        {"abcdefab", std::nullopt},
        {"abcdefab1", IdentifierKind::commitHash},
        {std::string(40, '7'), IdentifierKind::commitHash},
        {"abcdefabcdefabcdefabcdefabcdefab", IdentifierKind::commitHash},
        {"A1B2C3D", std::nullopt},
        {"git", std::nullopt},
        {"frobnicate --all", std::nullopt},
        {"", std::nullopt},
        {"src/" + std::string(200, 'a') + ".ts", std::nullopt},
    };
    for (const auto &[token, expected] : cases) {
        EXPECT_EQ(DeveloperIdentifier::kind(token), expected) << token;
    }
}

TEST(DeveloperIdentifier, TellsBranchesFromFilesAndForeignPrefixes)
{
    EXPECT_FALSE(DeveloperIdentifier::isGitBranch("feature/App.swift"));
    // The accented letter is written as e with a combining mark, which must not break the name.
    EXPECT_TRUE(DeveloperIdentifier::isGitBranch("fix/caf\u0065\u0301-menu"));
    EXPECT_FALSE(DeveloperIdentifier::isGitBranch("fix//double"));
    EXPECT_FALSE(DeveloperIdentifier::isGitBranch("fix/a b"));
    EXPECT_FALSE(DeveloperIdentifier::isGitBranch("fix/semi;colon"));
    EXPECT_FALSE(DeveloperIdentifier::isGitBranch(".hidden/x"));
    EXPECT_TRUE(DeveloperIdentifier::isGitBranch("claude/v1.2_x"));
}

TEST(DeveloperIdentifier, FindsListedExtensionsOnly)
{
    // The part after the last dot is compared in lower case; a name that has no dot, or just a
    // leading one, gives nothing.
    const std::vector<std::pair<std::string, std::optional<std::string_view>>> cases{
        {"App.SWIFT", "swift"},
        {"archive.tar.gz", "gz"},
        {".env", std::nullopt},
        {"file.", std::nullopt},
        {"x.unknown", std::nullopt},
        {"Dockerfile", std::nullopt},
        {"build.Dockerfile", "dockerfile"},
        {"x.c-c", std::nullopt},
        {"x.abcdefghijklm", std::nullopt},
    };
    for (const auto &[name, expected] : cases) {
        EXPECT_EQ(DeveloperIdentifier::fileExtension(name), expected) << name;
    }
}

TEST(DeveloperIdentifier, ReadsTestSummariesWithTheirRange)
{
    const std::string line = "Tests: 12 passed, 2 failed";
    const auto found = DeveloperIdentifier::testSummaryRange(line);
    ASSERT_TRUE(found);
    // The range is half open: it starts at index 7, after the label, and ends at 26, the length of
    // the line.
    EXPECT_EQ(found->begin, line.find("12"));
    EXPECT_EQ(found->end, line.size());
    EXPECT_EQ(found->summary, (TestSummary{"12 passed, 2 failed", 12, 2, std::nullopt}));

    struct Case {
        std::string text;
        std::optional<TestSummary> expected;
    };
    // The number must stand directly before its word, with a space between. The summary spans the
    // first count to the last, words between included; a repeated kind keeps the later count, here
    // 5 and not 6; a number too large for 64 bits is refused.
    const std::vector<Case> cases{
        {"12passed", std::nullopt},
        {"12 tests passed", std::nullopt},
        {"3 PASSED then 1 todo.", TestSummary{"3 PASSED then 1 todo", 3, std::nullopt, 1}},
        {"1 passed 5 passing", TestSummary{"1 passed 5 passing", 5, std::nullopt, std::nullopt}},
        {"99999999999999999999 passed", std::nullopt},
        {"\u0663 passed", std::nullopt},
        {"x 7   fail", TestSummary{"7   fail", std::nullopt, 7, std::nullopt}},
    };
    for (const auto &c : cases) {
        const auto result = DeveloperIdentifier::testSummaryRange(c.text);
        EXPECT_EQ(result ? std::optional(result->summary) : std::nullopt, c.expected) << c.text;
    }
}
