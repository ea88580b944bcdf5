#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/shared/Date.hpp"

namespace morvane {

// Whether a session's context narrative should be written now, or why not. A narrative
// costs a run of the command-line tool, so runs are spaced and only a real change earns one.
namespace ContextNarrativeTrigger {

// Least time between two runs for one session.
inline constexpr double minimumInterval = 120;

// What the trigger needs of the narrative held for the session.
struct Previous {
    Date generatedAt;
    std::string manifestHash;
    std::int64_t basedOnTokens = 0;
    bool operator==(const Previous &) const = default;
};

struct Inputs {
    Date now;
    std::optional<Previous> previous;
    // The start of the session's last run, whether it succeeded or not; failed runs are
    // spaced like successful ones so a failing tool is not called back to back.
    std::optional<Date> lastAttemptAt;
    std::string manifestHash;
    std::int64_t contextTokens = 0;
    std::int64_t contextWindowSize = 0;
    std::int64_t compactionsSincePrevious = 0;
    std::int64_t newFilesSincePrevious = 0;
    bool sawTurnEndSincePrevious = false;
    bool userRequested = false;
    bool isGenerating = false;
    bool sessionHasEnded = false;
    bool hasMaterial = false;
    bool isPermitted = false;
    bool operator==(const Inputs &) const = default;
};

// Why no narrative is written now.
class Hold {
public:
    enum class Case {
        tooSoon,
        notPermitted,
        alreadyGenerating,
        endedAndNarrated,
        nothingToNarrate,
        unchanged,
    };

    // `wait`: seconds still to wait before the next run.
    static Hold tooSoon(double wait) { return Hold(Case::tooSoon, wait); }
    static Hold notPermitted() { return Hold(Case::notPermitted); }
    static Hold alreadyGenerating() { return Hold(Case::alreadyGenerating); }
    static Hold endedAndNarrated() { return Hold(Case::endedAndNarrated); }
    static Hold nothingToNarrate() { return Hold(Case::nothingToNarrate); }
    static Hold unchanged() { return Hold(Case::unchanged); }

    Case tag() const { return m_case; }
    bool is(Case c) const { return m_case == c; }
    double wait() const { return m_wait; } // 0 unless tooSoon

    bool operator==(const Hold &) const = default;

private:
    explicit Hold(Case c, double wait = 0) : m_case(c), m_wait(wait) {}
    Case m_case;
    double m_wait;
};

struct Decision {
    std::optional<Hold> held; // absent: write a narrative now

    static Decision generate() { return {}; }
    static Decision hold(Hold reason) { return {reason}; }
    bool generates() const { return !held; }

    bool operator==(const Decision &) const = default;
};

Decision decide(const Inputs &inputs);

} // namespace ContextNarrativeTrigger

} // namespace morvane
