#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/claude/compact/CompactAdvice.hpp"

namespace morvane {

// Reads the model's advice answer strictly: one JSON object with exactly the expected keys
// and types, cut from the answer between its first "{" and its last "}". A single malformed
// option fails the whole answer. Form only: whether an option is any good is for the
// prompt rules.
namespace CompactAdviceSchema {

class Failure {
public:
    enum class Case { unexpectedKey, missingKey, wrongType, unknownStrategy, notJSON, noOptions };

    static Failure unexpectedKey(std::string key)
    {
        return Failure(Case::unexpectedKey, std::move(key));
    }
    static Failure missingKey(std::string key) { return Failure(Case::missingKey, std::move(key)); }
    static Failure wrongType(std::string key) { return Failure(Case::wrongType, std::move(key)); }
    static Failure unknownStrategy(std::string text)
    {
        return Failure(Case::unknownStrategy, std::move(text));
    }
    static Failure notJSON() { return Failure(Case::notJSON); }
    static Failure noOptions() { return Failure(Case::noOptions); }

    Case tag() const { return m_case; }
    // The key or the strategy text; empty for notJSON and noOptions.
    const std::string &value() const { return m_value; }

    bool operator==(const Failure &) const = default;

    // For diagnostics only; the user never sees why an answer was refused.
    std::string description() const;

private:
    explicit Failure(Case c, std::string value = {}) : m_case(c), m_value(std::move(value)) {}
    Case m_case;
    std::string m_value;
};

inline const std::set<std::string, std::less<>> topLevelKeys{"options"};
inline const std::set<std::string, std::less<>> optionKeys{"strategy", "text", "preserves"};

// The options in the answer's order; throws Failure<CompactAdviceSchema::Failure>.
std::vector<CompactOption> parse(std::string_view answer);

} // namespace CompactAdviceSchema

} // namespace morvane
