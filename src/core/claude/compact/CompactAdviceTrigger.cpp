/*
 * Weighs the inputs in a fixed chain of checks and returns at the first that settles the matter,
 * either a Hold or a Reason. Checks on whether a run may happen at all come first, then the
 * spacing, then the comparisons with the previous advice. The two accessors let a caller read the
 * outcome without touching the variant.
 */
#include "core/claude/compact/CompactAdviceTrigger.hpp"

#include <cstdlib>

namespace morvane {

std::optional<CompactAdviceTrigger::Hold> CompactAdviceTrigger::Decision::held() const
{
    // get_if gives null when the variant holds the other alternative, so a generate yields nullopt
    // instead of an exception.
    if (const auto *hold = std::get_if<Hold>(&value)) {
        return *hold;
    }
    return std::nullopt;
}

std::optional<CompactAdviceTrigger::Reason> CompactAdviceTrigger::Decision::reason() const
{
    if (const auto *reason = std::get_if<Reason>(&value)) {
        return *reason;
    }
    return std::nullopt;
}

CompactAdviceTrigger::Decision CompactAdviceTrigger::decide(const Inputs &in)
{
    // The order matters to callers: a session without pressure says so even when
    // generation is forbidden, and the spacing applies before any comparison with the
    // previous advice.
    if (in.urgency == CompactUrgency::none) {
        return Decision::hold(Hold::noPressure());
    }
    // isPermitted is false by default, so inputs that leave it unset end in a hold.
    if (!in.isPermitted) {
        return Decision::hold(Hold::notPermitted());
    }
    if (in.isGenerating) {
        return Decision::hold(Hold::alreadyGenerating());
    }
    if (in.sessionHasEnded) {
        return Decision::hold(Hold::sessionEnded());
    }
    // Without a previous advice there is nothing to space from or compare with; the code below
    // relies on it being present.
    if (!in.previous) {
        return Decision::generate(Reason::firstAdvice());
    }
    const auto &previous = *in.previous;
    const double age = seconds(in.now - previous.generatedAt);
    // An advice 45 seconds old gives a wait of 75; at exactly 120 seconds the check lets it
    // through.
    if (age < minimumSpacingSeconds) {
        return Decision::hold(Hold::tooSoon(minimumSpacingSeconds - age));
    }
    // Any change counts, a drop in urgency included, and it is tested before the hash, so it asks
    // again even for unchanged material.
    if (previous.urgency != in.urgency) {
        return Decision::generate(Reason::urgencyChanged(previous.urgency, in.urgency));
    }
    // Compactions, drift and new files count only when the material changed at all.
    if (in.manifestHash == previous.manifestHash) {
        return Decision::hold(Hold::unchanged());
    }
    if (in.compactionsSincePrevious > 0) {
        return Decision::generate(Reason::compacted());
    }
    if (in.contextWindowSize >= 1) {
        // The absolute difference makes a fall count like a rise. Going from 100000 to 130000
        // tokens in a window of 200000 is 0.15, above the threshold of 0.12; going to 80000 is
        // 0.10 and is not enough.
        const double drift = std::abs(static_cast<double>(in.contextTokens) -
                                      static_cast<double>(previous.basedOnTokens)) /
                             static_cast<double>(in.contextWindowSize);
        if (drift > driftThreshold) {
            return Decision::generate(Reason::contextDrift(drift));
        }
    }
    if (in.newFilesSincePrevious >= newFilesThreshold) {
        return Decision::generate(Reason::newFiles(in.newFilesSincePrevious));
    }
    // Also reached when the hash differs but no change was large enough, so unchanged here means
    // not changed enough.
    return Decision::hold(Hold::unchanged());
}

} // namespace morvane
