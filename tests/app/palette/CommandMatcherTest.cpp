/*
 * Checks how palette commands are scored against a query and then ordered by that score. The
 * helper builds commands whose title, subtitle and aliases are folded beforehand, as the matcher
 * expects. One test hands single commands to score with a folded query; the other hands a list to
 * rank with the query as typed and compares the titles that come back.
 */
#include "app/palette/CommandMatcher.hpp"

#include <gtest/gtest.h>

#include "core/search/SearchFolding.hpp"

using namespace morvane;

namespace {

Command command(std::string title, std::vector<std::string> aliases = {},
                std::optional<std::string> subtitle = std::nullopt)
{
    std::optional<std::string> aliasText;
    // Aliases are joined into one text, so "a" and "b" become "a · b" and a query of one space
    // matches the separator. Without aliases the text stays null, not empty.
    for (const auto &alias : aliases)
        aliasText = aliasText ? *aliasText + " · " + alias : alias;
    auto haystack = SearchFolding::fold(title);
    std::optional<std::string> subtitleHaystack;
    if (subtitle)
        subtitleHaystack = SearchFolding::fold(*subtitle);
    if (aliasText)
        aliasText = SearchFolding::fold(*aliasText);
    return Command{"action." + title,
                   title,
                   subtitle,
                   "star",
                   std::nullopt,
                   AppAction::Category::clip,
                   AppAction(AppAction::Case::copyClip),
                   std::move(haystack),
                   std::move(subtitleHaystack),
                   std::move(aliasText)};
}

std::vector<std::string> titles(const std::vector<Command> &commands)
{
    std::vector<std::string> out;
    for (const auto &c : commands)
        out.push_back(c.title);
    return out;
}

} // namespace

TEST(CommandMatcher, ScoresByTheFirstRuleThatHolds)
{
    struct Case {
        Command command;
        std::string query;
        int score;
    };
    // The title comes first: 400 for all of it, 300 for its start, 250 for a later word after a
    // space, 200 for a match elsewhere. Aliases give 150 and the subtitle 100. A hyphen or tab
    // does not start a word, and a letter is not split from its accent, so "cafe" scores 0 against
    // "Café".
    const Case cases[] = {
        {command("Copy Clip"), "copy clip", 400},
        {command("Copy Clip"), "COPY", 300},
        {command("Copy Clip"), "clip", 250},
        {command("Copy Clip"), "py cl", 200},
        {command("Copy Clip"), "yank", 0},
        {command("Copy Clip", {"clipboard", "yank"}), "yank", 150},
        {command("Copy Clip", {}, std::string("Currently paused")), "paused", 100},
        {command("Copy Clip", {"pause"}, std::string("Currently paused")), "pause", 150},
        {command("Full-Screen"), "screen", 200},
        {command("Tab\tStop"), "stop", 200},
        {command("Café"), "cafe", 0},
        {command("Café"), "cafe\xCC\x81", 400},
        {command("Café"), "caf", 300},
        {command("E\xCC\x81t"), "e", 0},
        {command("Copy Clip"), " ", 200},
        {command("Copy", {"a", "b"}), " ", 150},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CommandMatcher::score(c.command, SearchFolding::fold(c.query)), c.score)
            << c.command.title << " / " << c.query;
}

TEST(CommandMatcher, RanksBestFirstAndKeepsInputOrderForEqualScores)
{
    const std::vector<Command> list{
        command("Delete Clip"),
        command("Copy Clip"),
        command("Clip"),
        command("Paste", {"clip it"}),
        command("Settings", {}, std::string("about clips")),
        command("Clipboard History"),
    };
    // The scores here are 400, 300, 250, 250, 150 and 100. Delete Clip precedes Copy Clip only
    // because the input lists it first.
    EXPECT_EQ(titles(CommandMatcher::rank(list, "clip")),
              (std::vector<std::string>{"Clip", "Clipboard History", "Delete Clip", "Copy Clip",
                                        "Paste", "Settings"}));
    EXPECT_EQ(titles(CommandMatcher::rank(list, "")), titles(list));
    EXPECT_EQ(titles(CommandMatcher::rank(list, "\xD6\xB0")), titles(list))
        << "a lone Hebrew point folds to nothing";
    EXPECT_TRUE(CommandMatcher::rank(list, "zzz").empty());
}
