#pragma once

// ICU regular expressions over UTF-8 text. Offsets are byte offsets into the searched
// text. A compiled Regex is immutable and may be shared between threads.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace morvane::text {

class RegexError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Regex {
public:
    enum Flag : unsigned {
        None = 0,
        CaseInsensitive = 1u << 0,
        Multiline = 1u << 1,   // ^ and $ match at line ends
        DotAll = 1u << 2,      // . matches line breaks
        Extended = 1u << 3,    // white space and # comments in the pattern are ignored
    };

    struct Range {
        std::size_t begin = 0;
        std::size_t end = 0;
        std::size_t size() const { return end - begin; }
        std::string_view in(std::string_view text) const { return text.substr(begin, end - begin); }
    };

    struct Match {
        Range whole;
        std::vector<std::optional<Range>> groups; // groups[0] is capture group 1
        std::optional<Range> group(std::size_t n) const
        {
            return n == 0 ? std::optional<Range>(whole) : groups.at(n - 1);
        }
    };

    // Compiles a pattern; throws RegexError when it does not compile.
    explicit Regex(std::string_view pattern, unsigned flags = None);
    // Compiles a pattern of outside origin; absent when it does not compile.
    static std::optional<Regex> tryCompile(std::string_view pattern, unsigned flags = None);

    Regex(const Regex &) = default;
    Regex &operator=(const Regex &) = default;
    Regex(Regex &&) noexcept = default;
    Regex &operator=(Regex &&) noexcept = default;
    ~Regex();

    // True when the pattern matches somewhere in the text.
    bool search(std::string_view text) const;
    // True when the pattern matches the whole text.
    bool fullMatch(std::string_view text) const;
    // The first match starting at or after `from`.
    std::optional<Match> firstMatch(std::string_view text, std::size_t from = 0) const;
    std::vector<Match> allMatches(std::string_view text) const;
    // Calls `visit` for each match in order; stops when it returns false.
    void forEachMatch(std::string_view text, const std::function<bool(const Match &)> &visit) const;
    std::size_t countMatches(std::string_view text) const;
    // Replaces every match; the replacement uses ICU's syntax ($1, \$ for a dollar).
    std::string replaceAll(std::string_view text, std::string_view replacement) const;

private:
    struct Compiled; // the ICU pattern, kept out of this header
    Regex() = default;
    std::shared_ptr<const Compiled> m_compiled;
};

} // namespace morvane::text
