#include "core/claude/privacy/ClaudeProjectGlobMatcher.hpp"

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "core/text/Text.hpp"

namespace morvane::ClaudeProjectGlobMatcher {
namespace {

// Characters as numbers: a character of one scalar is that scalar; one of several scalars
// (a letter with marks, an emoji sequence) gets a number past the last scalar, the same
// for the same character throughout one match.
using Character = char32_t;

class Characters {
public:
    std::vector<Character> of(std::string_view text)
    {
        std::vector<Character> out;
        out.reserve(text.size());
        if (text::isAscii(text) && text.find('\r') == std::string_view::npos) {
            for (const char c : text) {
                out.push_back(static_cast<unsigned char>(c));
            }
            return out;
        }
        while (!text.empty()) {
            const auto cluster = text::graphemePrefix(text, 1);
            const auto first = text::decodeScalar(cluster, 0);
            if (first.length == cluster.size()) {
                out.push_back(first.scalar);
            } else {
                const auto [entry, added] = m_clusters.try_emplace(
                    std::string(cluster), static_cast<Character>(0x110000 + m_clusters.size()));
                out.push_back(entry->second);
            }
            text.remove_prefix(cluster.size());
        }
        return out;
    }

private:
    std::map<std::string, Character> m_clusters;
};

struct Token {
    enum class Kind { literal, anyOne, anyInSegment, anyRun } kind;
    Character character; // for literal
};

std::vector<Token> tokens(const std::vector<Character> &pattern)
{
    std::vector<Token> out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const auto c = pattern[i];
        if (c == '*' && i + 1 < pattern.size() && pattern[i + 1] == '*') {
            // A double star takes a "/" that follows it along, so "a/**/b" also matches "a/b".
            ++i;
            if (i + 1 < pattern.size() && pattern[i + 1] == '/') {
                ++i;
            }
            out.push_back({Token::Kind::anyRun, 0});
        } else if (c == '*') {
            out.push_back({Token::Kind::anyInSegment, 0});
        } else if (c == '?') {
            out.push_back({Token::Kind::anyOne, 0});
        } else {
            out.push_back({Token::Kind::literal, c});
        }
    }
    return out;
}

// Whether the whole pattern matches the whole path, anchored at both ends. Filled from the
// last token backwards, one row of path positions per token: `next[j]` tells whether the
// tokens after this one match the path from j. No backtracking, so a pattern of many stars
// costs no more than its length times the path's.
bool match(const std::vector<Token> &pattern, const std::vector<Character> &path)
{
    const std::size_t n = path.size();
    std::vector<char> next(n + 1, 0);
    next[n] = 1;
    std::vector<char> current(n + 1, 0);
    for (auto token = pattern.rbegin(); token != pattern.rend(); ++token) {
        switch (token->kind) {
        case Token::Kind::literal:
            for (std::size_t j = 0; j < n; ++j) {
                current[j] = path[j] == token->character && next[j + 1];
            }
            current[n] = 0;
            break;
        case Token::Kind::anyOne:
            for (std::size_t j = 0; j < n; ++j) {
                current[j] = path[j] != '/' && next[j + 1];
            }
            current[n] = 0;
            break;
        case Token::Kind::anyInSegment:
            current[n] = next[n];
            for (std::size_t j = n; j-- > 0;) {
                current[j] = next[j] || (path[j] != '/' && current[j + 1]);
            }
            break;
        case Token::Kind::anyRun:
            current[n] = next[n];
            for (std::size_t j = n; j-- > 0;) {
                current[j] = next[j] || current[j + 1];
            }
            break;
        }
        std::swap(current, next);
    }
    return next[0] != 0;
}

} // namespace

bool matches(const ClaudeProjectGlob &glob, std::string_view projectPath)
{
    const std::string path = ClaudeProjectGlob::normalForm(projectPath);
    const std::string_view pattern = glob.pattern;
    if (pattern.empty() || path.empty()) {
        return false;
    }
    if (pattern.find_first_of("*?") == std::string_view::npos) {
        return path == pattern || (path.size() > pattern.size() && path.starts_with(pattern) &&
                                   path[pattern.size()] == '/');
    }
    Characters characters;
    const auto pathCharacters = characters.of(path);
    const auto patternCharacters = characters.of(pattern);
    if (match(tokens(patternCharacters), pathCharacters)) {
        return true;
    }
    // The pattern also covers everything beneath the folders it names.
    auto beneath = patternCharacters;
    beneath.insert(beneath.end(), {'/', '*', '*'});
    return match(tokens(beneath), pathCharacters);
}

} // namespace morvane::ClaudeProjectGlobMatcher
