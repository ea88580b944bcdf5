#pragma once

#include <string>
#include <utility>

#include "core/codable/JsonFwd.hpp"

namespace morvane {

// Where a piece of session knowledge was learnt. Only `hook` carries a value, the hook's
// event name; the type itself ranks nothing (the event ordering does).
class ClaudeEventOrigin {
public:
    enum class Case { hook, statusLine, transcript, liveProbe, derived };

    // An origin that claims the least: the program's own derivation.
    ClaudeEventOrigin() = default;

    static ClaudeEventOrigin hook(std::string eventName)
    {
        return ClaudeEventOrigin(Case::hook, std::move(eventName));
    }
    static ClaudeEventOrigin statusLine() { return ClaudeEventOrigin(Case::statusLine); }
    static ClaudeEventOrigin transcript() { return ClaudeEventOrigin(Case::transcript); }
    static ClaudeEventOrigin liveProbe() { return ClaudeEventOrigin(Case::liveProbe); }
    static ClaudeEventOrigin derived() { return ClaudeEventOrigin(Case::derived); }

    Case tag() const { return m_case; }
    bool is(Case c) const { return m_case == c; }
    // The hook's event name; empty for every other case.
    const std::string &hookEventName() const { return m_hookEventName; }

    bool operator==(const ClaudeEventOrigin &) const = default;

    // {"hook":{"_0":"Stop"}}, {"statusLine":{}}, ...
    Json toJson() const;
    static ClaudeEventOrigin fromJson(const Json &json);

private:
    explicit ClaudeEventOrigin(Case c, std::string hookEventName = {})
        : m_case(c), m_hookEventName(std::move(hookEventName))
    {
    }

    Case m_case = Case::derived;
    std::string m_hookEventName; // kept empty unless m_case is hook, so == compares by case
};

} // namespace morvane
