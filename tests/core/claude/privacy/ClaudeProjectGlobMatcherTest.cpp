#include "core/claude/privacy/ClaudeProjectGlobMatcher.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

using namespace morvane;

TEST(ClaudeProjectGlobMatcher, MatchesFoldersAndWildcardsInNormalForm)
{
    struct Case {
        std::string pattern; // as the settings store keeps it: already in normal form
        std::string path;
        bool expected;
    };
    const std::vector<Case> cases{
        // A literal pattern covers the folder and everything beneath it.
        {"/users/me/code", "/Users/Me/Code", true},
        {"/users/me/code", "/users/me/code/", true},
        {"/users/me/code", "  /users/me/code/app/sub\t", true},
        {"/users/me/code", "/users/me/codebase", false},
        {"/users/me/code", "/users/me", false},
        // "*" stays within one segment; the pattern also covers what lies beneath.
        {"/users/*/scratch", "/users/ann/scratch", true},
        {"/users/*/scratch", "/users/ann/scratch/tool", true},
        {"/users/*/scratch", "/users/ann/work/scratch", false},
        {"/users/*/scratch", "/users//scratch", true},
        // "**" crosses segments and takes a following "/" along.
        {"/users/me/**", "/users/me/a", true},
        {"/users/me/**", "/users/me/a/b/c", true},
        {"/users/me/**", "/users/me", false},
        {"/users/me/**", "/users/me/", false},
        {"**/tmp", "/var/tmp", true},
        {"**/tmp", "/var/xtmp", true},
        {"**/tmp", "/var/tmp/x", true}, // through the retry with "/**"
        {"**/tmp", "/var/tmpx", false},
        {"/a/**/b", "/a/b", true},
        {"/a/**/b", "/a/x/y/b", true},
        {"/a/**/b", "/a/xb", true},
        {"/a/**/b", "/a/x/c", false},
        // A lone star: not the leading "/", but the retry covers every absolute path.
        {"*", "/any/path", true},
        {"*", "relative", true},
        {"*", "   ", false},
        {"/a?b", "/axb", true},
        {"/a?b", "/a/b", false},
        {"/a?b", "/ab", false},
        // Nothing is special but "*" and "?".
        {"/a[1]/{x}", "/a[1]/{x}", true},
        {"/a[1]/*", "/a[1]/x", true},
        {"/a\\*", "/a\\bc", true},
        {"~/code", "~/code/app", true},
        {"~/code", "/home/me/code", false},
        {"/", "/", true},
        {"/", "//server/share", true},
        {"/", "/home", false},
        {"", "/home", false},
        {"/home", "", false},
        // Patterns are compared exactly: one that was not lower-cased matches nothing.
        {"/Users/me", "/Users/me", false},
        // Characters are user-perceived characters.
        {"/caf?", "/cafe\u0301", true},
        {"/caf?", "/cafe\u0301x", false},
        {"/\u00e9t\u00e9/*", "/\u00c9T\u00c9/x", true},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ClaudeProjectGlobMatcher::matches({c.pattern}, c.path), c.expected)
            << "pattern " << c.pattern << " path " << c.path;
    }
}

// A pattern that would make a backtracking matcher try every way of splitting the path
// among its stars finishes at once.
TEST(ClaudeProjectGlobMatcher, ManyStarsDoNotBacktrack)
{
    std::string pattern = "/";
    for (int i = 0; i < 30; ++i) {
        pattern += "**a*";
    }
    pattern += "b";
    const std::string path = "/" + std::string(400, 'a');
    EXPECT_FALSE(ClaudeProjectGlobMatcher::matches({pattern}, path));
    EXPECT_TRUE(ClaudeProjectGlobMatcher::matches({pattern}, path + "b"));
}
