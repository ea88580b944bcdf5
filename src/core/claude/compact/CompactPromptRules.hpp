#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/claude/compact/CompactAdvice.hpp"

namespace morvane {

// The rule an offered option broke.
class CompactPromptRejection {
public:
    enum class Case {
        wastedInstruction, // asks to keep what comes back from disk by itself
        tooLong,
        tooManySentences,
        unknownReference, // a chip names a path the session's context does not hold
        duplicateStrategy,
        wrongPrefix,
        empty,
    };

    static CompactPromptRejection wastedInstruction(std::string source)
    {
        return CompactPromptRejection(Case::wastedInstruction, std::move(source));
    }
    static CompactPromptRejection tooLong(std::int64_t words)
    {
        return CompactPromptRejection(Case::tooLong, {}, words);
    }
    static CompactPromptRejection tooManySentences(std::int64_t count)
    {
        return CompactPromptRejection(Case::tooManySentences, {}, count);
    }
    static CompactPromptRejection unknownReference(std::string reference)
    {
        return CompactPromptRejection(Case::unknownReference, std::move(reference));
    }
    static CompactPromptRejection duplicateStrategy(CompactStrategy strategy)
    {
        return CompactPromptRejection(Case::duplicateStrategy, {}, 0, strategy);
    }
    static CompactPromptRejection wrongPrefix()
    {
        return CompactPromptRejection(Case::wrongPrefix);
    }
    static CompactPromptRejection empty() { return CompactPromptRejection(Case::empty); }

    Case tag() const { return m_case; }
    bool is(Case c) const { return m_case == c; }
    // The source of wastedInstruction, the chip of unknownReference.
    const std::string &text() const { return m_text; }
    // The words of tooLong, the sentences of tooManySentences.
    std::int64_t count() const { return m_count; }
    CompactStrategy strategy() const { return m_strategy; }

    bool operator==(const CompactPromptRejection &) const = default;

private:
    explicit CompactPromptRejection(Case c, std::string text = {}, std::int64_t count = 0,
                                    CompactStrategy strategy = {})
        : m_case(c), m_text(std::move(text)), m_count(count), m_strategy(strategy)
    {
    }

    Case m_case;
    std::string m_text;
    std::int64_t m_count;
    CompactStrategy m_strategy;
};

// The validator the advice prompt promises: it judges one option at a time and keeps, of a
// whole answer, at most one acceptable option per strategy and three in all. What the
// session's context holds it learns only through `isKnown`.
namespace CompactPromptRules {

using IsKnown = std::function<bool(std::string_view)>;

inline constexpr std::int64_t maxWords = 40;
inline constexpr std::int64_t maxSentences = 2;
inline constexpr std::size_t maxOptions = 3;

// Material Claude Code restores from disk after a compaction, lower case, in test order.
inline constexpr std::array<std::string_view, 9> selfRestoringSources{
    "claude.md",    "claude md",           "auto memory",          "automemory",  "system prompt",
    "output style", "global instructions", "project instructions", "memory file",
};

// "/rename " for clearInstead, "/compact " for every other strategy.
std::string_view prefix(CompactStrategy strategy);

// The first rule the option breaks, or nothing when it is acceptable.
std::optional<CompactPromptRejection> reject(const CompactOption &option, const IsKnown &isKnown);
// The acceptable options in the given order, the first of each strategy, at most three.
std::vector<CompactOption> accept(const std::vector<CompactOption> &options,
                                  const IsKnown &isKnown);

// Pieces between ".", "!" and "?" that hold more than white space; a text without any of
// them is one sentence unless it is blank.
std::int64_t sentenceCount(std::string_view text);

} // namespace CompactPromptRules

} // namespace morvane
