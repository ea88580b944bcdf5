#include "app/palette/CommandMatcher.hpp"

#include <algorithm>
#include <string>

#include "core/search/SearchFolding.hpp"
#include "core/text/Text.hpp"

namespace morvane::CommandMatcher {

namespace {

// Folded text is composed already wherever composing can change it, except a Latin-only
// text with combining marks below U+0300, which has none; composing again keeps equal
// texts equal in every case.
std::string composed(std::string_view text)
{
    return text::isAscii(text) ? std::string(text) : text::nfc(text);
}

// `text` begins with the whole characters of `prefix`: "e" does not begin "é…", and a
// prefix ending inside a character does not count.
bool beginsWith(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size() || text.substr(0, prefix.size()) != prefix)
        return false;
    return text::graphemePrefix(text, text::graphemeCount(prefix)) == prefix;
}

} // namespace

int score(const Command &command, std::string_view foldedQuery)
{
    const auto query = composed(foldedQuery);
    const auto haystack = composed(command.haystack);
    if (haystack == query)
        return titleEqualScore;
    if (beginsWith(haystack, query))
        return titlePrefixScore;
    for (std::size_t start = 0; start < haystack.size();) {
        const auto end = std::min(haystack.find(' ', start), haystack.size());
        if (end > start && beginsWith(std::string_view(haystack).substr(start, end - start), query))
            return wordPrefixScore;
        start = end + 1;
    }
    if (command.haystack.find(foldedQuery) != std::string::npos)
        return titleContainsScore;
    if (command.aliasHaystack && command.aliasHaystack->find(foldedQuery) != std::string::npos)
        return aliasScore;
    if (command.subtitleHaystack &&
        command.subtitleHaystack->find(foldedQuery) != std::string::npos)
        return subtitleScore;
    return 0;
}

std::vector<Command> rank(const std::vector<Command> &commands, std::string_view query)
{
    const auto folded = SearchFolding::fold(query);
    if (folded.empty())
        return commands;
    struct Hit {
        const Command *command;
        int score;
    };
    std::vector<Hit> hits;
    for (const auto &command : commands) {
        if (const int points = score(command, folded); points > 0)
            hits.push_back({&command, points});
    }
    // Stable: equal scores keep the registry's order.
    std::stable_sort(hits.begin(), hits.end(),
                     [](const Hit &a, const Hit &b) { return a.score > b.score; });
    std::vector<Command> ranked;
    ranked.reserve(hits.size());
    for (const auto &hit : hits)
        ranked.push_back(*hit.command);
    return ranked;
}

} // namespace morvane::CommandMatcher
