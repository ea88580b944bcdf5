/*
 * Judges how soon a context needs compacting from the newest sample's fill, one level higher while
 * the fill grows fast unless it is already at the top. The growth is worked out only once the fill
 * has reached the lowest threshold. Both methods take the last sample as the newest.
 */
#include "core/claude/reduce/CompactUrgency.hpp"

#include <cstddef>

#include "core/claude/reduce/ClaudeSessionState.hpp"

namespace morvane {
namespace {

constexpr double suggestedFill = 0.55;
constexpr double advisedFill = 0.7;
constexpr double imminentFill = 0.85;
constexpr double fastGrowthPerTurn = 0.04;
// The growth is measured over at most this many of the latest samples.
constexpr std::size_t growthSpan = 5;

} // namespace

std::optional<double> ClaudeSessionState::contextGrowthPerTurn() const
{
    const std::size_t count = contextSamples.size();
    if (count < 2) {
        return std::nullopt;
    }
    const auto &latest = contextSamples[count - 1];
    // With seven samples the base is index 2, so indexes 2 to 6 are spanned; with fewer than five
    // it is the first sample.
    const auto &base = contextSamples[count >= growthSpan ? count - growthSpan : 0];
    if (!(base.sampledAt < latest.sampledAt)) {
        return std::nullopt;
    }
    const auto turns = std::count_if(events.begin(), events.end(), [&](const ClaudeEvent &event) {
        return event.kind == ClaudeEventKind::promptSubmitted &&
               event.occurredAt > base.sampledAt && event.occurredAt <= latest.sampledAt;
    });
    if (turns == 0) {
        return std::nullopt;
    }
    const double growth = latest.fillFraction() - base.fillFraction();
    if (!(growth > 0.0)) {
        return std::nullopt;
    }
    return growth / static_cast<double>(turns);
}

CompactUrgency ClaudeSessionState::compactUrgency() const
{
    if (contextSamples.empty()) {
        return CompactUrgency::none;
    }
    const double fill = contextSamples.back().fillFraction();
    if (fill < suggestedFill) {
        return CompactUrgency::none;
    }
    const auto growth = contextGrowthPerTurn();
    if (growth && *growth >= fastGrowthPerTurn) {
        // At fill 0.6, a growth of 0.05 gives advised instead of suggested; at 0.75, imminent
        // instead of advised.
        return fill < advisedFill ? CompactUrgency::advised : CompactUrgency::imminent;
    }
    if (fill < advisedFill) {
        return CompactUrgency::suggested;
    }
    return fill < imminentFill ? CompactUrgency::advised : CompactUrgency::imminent;
}

} // namespace morvane
