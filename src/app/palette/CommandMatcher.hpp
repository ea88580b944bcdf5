#pragma once

// Filters and orders the palette's commands against what the user typed.

#include <string_view>
#include <vector>

#include "app/palette/Command.hpp"

namespace morvane::CommandMatcher {

// Points by the first test that holds, on folded texts.
inline constexpr int titleEqualScore = 400;
inline constexpr int titlePrefixScore = 300;
inline constexpr int wordPrefixScore = 250;
inline constexpr int titleContainsScore = 200;
inline constexpr int aliasScore = 150;
inline constexpr int subtitleScore = 100;

// The score of one command against a folded query; 0 when it does not match.
int score(const Command &command, std::string_view foldedQuery);

// The commands that match the query, best first, equal scores in input order. An empty
// query (after folding) keeps every command in its order. The query is not trimmed.
std::vector<Command> rank(const std::vector<Command> &commands, std::string_view query);

} // namespace morvane::CommandMatcher
