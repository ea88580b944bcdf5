#pragma once

// What the highlighter knows of one language: its keywords, comments and strings.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

namespace morvane {

// Hashing that lets a set of strings be searched with a string_view.
struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept
    {
        return std::hash<std::string_view>{}(text);
    }
};

using KeywordSet = std::unordered_set<std::string, StringHash, std::equal_to<>>;

struct LanguageSyntax {
    struct BlockComment {
        std::string open;
        std::string close;
    };

    KeywordSet keywords;
    KeywordSet types; // kept for completeness; a capital initial makes a word a type
    std::vector<std::string> lineComments;
    std::optional<BlockComment> blockComment;
    std::vector<char> stringDelimiters;

    static const LanguageSyntax &swift();
    static const LanguageSyntax &shell();
    static const LanguageSyntax &javascript();
    static const LanguageSyntax &python();
    static const LanguageSyntax &sql();
    static const LanguageSyntax &json();

    // The syntax for a fence's language tag, matched lower-cased and untrimmed; none for
    // an absent or unknown tag.
    static const LanguageSyntax *named(std::optional<std::string_view> tag);
};

} // namespace morvane
