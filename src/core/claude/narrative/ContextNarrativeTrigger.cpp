/*
 * Decides from one snapshot of inputs whether a narrative run may start. The first check that
 * applies settles the answer, so their order matters. Once permission and a run in progress are
 * dealt with, a session without a narrative needs only material and an elapsed wait. One that has
 * a narrative must still be live, have waited, and show both a changed manifest and a sufficient
 * reason.
 */
#include "core/claude/narrative/ContextNarrativeTrigger.hpp"

#include <algorithm>

namespace morvane::ContextNarrativeTrigger {

namespace {

// Seconds still to wait after a run started at `since`. A clock that stepped back past
// `since` counts as no time elapsed, so the wait never exceeds the interval.
std::optional<double> remainingWait(Date now, std::optional<Date> since)
{
    if (!since) {
        return std::nullopt;
    }
    const double elapsed = std::max(seconds(now - *since), 0.0);
    if (elapsed >= minimumInterval) {
        return std::nullopt;
    }
    // With 50 seconds gone, 70 of the 120 remain.
    return minimumInterval - elapsed;
}

std::optional<Date> latest(std::optional<Date> a, std::optional<Date> b)
{
    if (!a) {
        return b;
    }
    if (!b) {
        return a;
    }
    return std::max(*a, *b);
}

} // namespace

Decision decide(const Inputs &in)
{
    if (!in.isPermitted) {
        return Decision::hold(Hold::notPermitted());
    }
    if (in.isGenerating) {
        return Decision::hold(Hold::alreadyGenerating());
    }
    if (!in.previous) {
        if (!in.hasMaterial) {
            return Decision::hold(Hold::nothingToNarrate());
        }
        if (const auto wait = remainingWait(in.now, in.lastAttemptAt)) {
            return Decision::hold(Hold::tooSoon(*wait));
        }
        return Decision::generate();
    }
    const Previous &previous = *in.previous;
    if (in.sessionHasEnded) {
        return Decision::hold(Hold::endedAndNarrated());
    }
    // The wait counts from the later of the last narrative and the last attempt. It binds user
    // requests too, as does the unchanged-manifest check below.
    if (const auto wait = remainingWait(in.now, latest(previous.generatedAt, in.lastAttemptAt))) {
        return Decision::hold(Hold::tooSoon(*wait));
    }
    if (in.manifestHash == previous.manifestHash) {
        return Decision::hold(Hold::unchanged());
    }
    if (in.compactionsSincePrevious > 0 || in.userRequested) {
        return Decision::generate();
    }
    if (in.contextWindowSize >= 1) {
        // Tokens can fall below the earlier figure, which counts as no growth. In a window of
        // 200000, growth of 30000 gives 0.15 and generates; 20000 gives 0.10 and is not enough by
        // itself.
        const auto grown = std::max<std::int64_t>(in.contextTokens - previous.basedOnTokens, 0);
        if (static_cast<double>(grown) / static_cast<double>(in.contextWindowSize) >= 0.12) {
            return Decision::generate();
        }
    }
    if (in.sawTurnEndSincePrevious && in.newFilesSincePrevious > 4) {
        return Decision::generate();
    }
    return Decision::hold(Hold::unchanged());
}

} // namespace morvane::ContextNarrativeTrigger
