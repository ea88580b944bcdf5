#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/claude/narrative/ClaudeContextNarrative.hpp"

namespace morvane {

// Reads the model's narrative answer: the JSON object cut from the answer between its first
// "{" and its last "}", with a "lines" list of {"kind", "text"} objects; other keys are
// ignored. Kinds are matched loosely through a table of spellings. Form only: how many lines,
// how long and what they name is the validator's business.
namespace ContextNarrativeSchema {

class Failure {
public:
    enum class Case { unknownKind, notJSON, noLines };

    // `kind`: the line's kind exactly as the answer wrote it.
    static Failure unknownKind(std::string kind)
    {
        return Failure(Case::unknownKind, std::move(kind));
    }
    static Failure notJSON() { return Failure(Case::notJSON); }
    static Failure noLines() { return Failure(Case::noLines); }

    Case tag() const { return m_case; }
    // The unknown kind; empty for the other cases.
    const std::string &kind() const { return m_kind; }

    bool operator==(const Failure &) const = default;

    // For diagnostics only; the user never sees why an answer was refused.
    std::string description() const;

private:
    explicit Failure(Case c, std::string kind = {}) : m_case(c), m_kind(std::move(kind)) {}
    Case m_case;
    std::string m_kind;
};

// At least one line, sorted stably by kind; throws Failure<ContextNarrativeSchema::Failure>.
std::vector<ClaudeNarrativeLine> parse(std::string_view answer);

// The kind a spelling stands for: lowercased, letters only, then looked up.
std::optional<ClaudeNarrativeKind> kind(std::string_view raw);

} // namespace ContextNarrativeSchema

} // namespace morvane
