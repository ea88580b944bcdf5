#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "core/claude/compact/CompactAdvice.hpp"
#include "core/claude/reduce/CompactUrgency.hpp"
#include "core/shared/Date.hpp"

namespace morvane {

// Whether a session's compaction advice is stale enough to ask the model again. Asking
// costs a run of the tool, so advice is renewed only on a real change and never more
// often than every 120 seconds. Pure: the time comes in with the inputs.
class CompactAdviceTrigger {
public:
    static constexpr double minimumSpacingSeconds = 120;
    static constexpr double driftThreshold = 0.12;
    static constexpr std::int64_t newFilesThreshold = 5;

    struct Inputs {
        Date now;
        std::optional<CompactAdvice> previous; // the advice kept, fallback included
        CompactUrgency urgency{};
        std::string manifestHash;
        std::int64_t contextTokens = 0;
        std::int64_t contextWindowSize = 0; // 0 without a context sample
        // Since previous.generatedAt; all of the manifest's without a previous advice.
        std::int64_t newFilesSincePrevious = 0;
        std::int64_t compactionsSincePrevious = 0;
        bool sessionHasEnded = false;
        bool isGenerating = false;
        bool isPermitted = false;

        bool operator==(const Inputs &) const = default;
    };

    // Why no advice is asked for.
    class Hold {
    public:
        enum class Case {
            tooSoon,
            notPermitted,
            alreadyGenerating,
            noPressure,
            sessionEnded,
            unchanged
        };

        // `wait`: seconds until the previous advice is 120 seconds old.
        static Hold tooSoon(double wait) { return Hold(Case::tooSoon, wait); }
        static Hold notPermitted() { return Hold(Case::notPermitted); }
        static Hold alreadyGenerating() { return Hold(Case::alreadyGenerating); }
        static Hold noPressure() { return Hold(Case::noPressure); }
        static Hold sessionEnded() { return Hold(Case::sessionEnded); }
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

    // Why new advice is wanted.
    class Reason {
    public:
        enum class Case { firstAdvice, urgencyChanged, compacted, contextDrift, newFiles };

        static Reason firstAdvice() { return Reason(Case::firstAdvice); }
        static Reason urgencyChanged(CompactUrgency from, CompactUrgency to)
        {
            Reason reason(Case::urgencyChanged);
            reason.m_from = from;
            reason.m_to = to;
            return reason;
        }
        static Reason compacted() { return Reason(Case::compacted); }
        // The share of the window the token count moved by.
        static Reason contextDrift(double fraction)
        {
            Reason reason(Case::contextDrift);
            reason.m_fraction = fraction;
            return reason;
        }
        static Reason newFiles(std::int64_t count)
        {
            Reason reason(Case::newFiles);
            reason.m_count = count;
            return reason;
        }

        Case tag() const { return m_case; }
        bool is(Case c) const { return m_case == c; }
        // The values of the case that carries them; defaults for every other case.
        CompactUrgency from() const { return m_from; }
        CompactUrgency to() const { return m_to; }
        double fraction() const { return m_fraction; }
        std::int64_t count() const { return m_count; }

        bool operator==(const Reason &) const = default;

    private:
        explicit Reason(Case c) : m_case(c) {}
        Case m_case;
        CompactUrgency m_from{};
        CompactUrgency m_to{};
        double m_fraction = 0;
        std::int64_t m_count = 0;
    };

    struct Decision {
        std::variant<Hold, Reason> value;

        static Decision hold(Hold reason) { return {reason}; }
        static Decision generate(Reason reason) { return {reason}; }

        bool generates() const { return std::holds_alternative<Reason>(value); }
        // The hold reason; absent for a generate.
        std::optional<Hold> held() const;
        std::optional<Reason> reason() const;

        bool operator==(const Decision &) const = default;
    };

    static Decision decide(const Inputs &inputs);
};

} // namespace morvane
