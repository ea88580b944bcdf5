/*
 * Estimates what fills a session's context in two steps. inputs() walks the state's instructions
 * and events once and sums characters per category, taking the observed total from the newest
 * context sample. estimate() turns those sums into tokens, shrinks them when together they exceed
 * that total, and returns the non-empty categories, largest first. Negative counts are treated as
 * zero and the sums saturate, so odd input cannot wrap a total.
 */
#include "core/claude/reduce/ContextCompositionEstimator.hpp"

#include <algorithm>
#include <array>

#include "core/codable/Codable.hpp"
#include "core/shared/Numbers.hpp"
#include "core/text/Text.hpp"

namespace morvane::ContextCompositionEstimator {
namespace {

// Wide enough that count × observed total never wraps; the counts are outside numbers.
__extension__ typedef __int128 Wide;

std::int64_t characters(std::string_view text)
{
    return numbers::saturate<std::int64_t>(text::graphemeCount(text));
}

std::int64_t nonNegative(std::int64_t value)
{
    return std::max<std::int64_t>(value, 0);
}

} // namespace

Json Slice::toJson() const
{
    Json json = Json::object();
    codable::put(json, "category", category);
    codable::put(json, "estimatedTokens", estimatedTokens);
    codable::put(json, "fractionOfObserved", fractionOfObserved);
    return json;
}

Slice Slice::fromJson(const Json &json)
{
    return {codable::required<Category>(json, "category"),
            codable::required<std::int64_t>(json, "estimatedTokens"),
            codable::required<double>(json, "fractionOfObserved")};
}

Inputs inputs(const ClaudeSessionState &state)
{
    Inputs in;
    if (!state.contextSamples.empty()) {
        const auto &last = state.contextSamples.back();
        // Only the newest sample counts. Without one the total stays 0, and estimate() then
        // returns no slices.
        in.observedTokens = numbers::saturatingAdd(last.totalInputTokens, last.totalOutputTokens);
    }
    for (const auto &instruction : state.instructions) {
        const auto bytes = nonNegative(instruction.byteCount);
        // The reference selects which of the two sums this file's bytes are added to.
        auto &sum = instruction.kind == ClaudeInstructionKind::skill ||
                            instruction.kind == ClaudeInstructionKind::memory
                        ? in.skillAndMemoryCharacters
                        : in.instructionCharacters;
        sum = numbers::saturatingAdd(sum, bytes);
    }
    for (const auto &event : state.events) {
        const auto &payload = event.payload;
        switch (event.kind) {
        case ClaudeEventKind::promptSubmitted:
        case ClaudeEventKind::turnEnded:
            in.conversationCharacters =
                numbers::saturatingAdd(in.conversationCharacters, characters(payload.label));
            // Counted even when the label is empty, because estimate() gives each message a
            // minimum size.
            ++in.messageCount;
            break;
        case ClaudeEventKind::toolSucceeded:
        case ClaudeEventKind::fileRead:
        case ClaudeEventKind::fileEdited:
        case ClaudeEventKind::fileWritten:
        case ClaudeEventKind::commandRun:
        case ClaudeEventKind::testsRan:
            in.toolResultCharacters =
                numbers::saturatingAdd(in.toolResultCharacters, characters(payload.label));
            break;
        case ClaudeEventKind::turnFailed:
        case ClaudeEventKind::toolFailed:
            // A failure contributes its error message, not its label, and nothing when it has
            // none.
            if (payload.errorMessage) {
                in.toolResultCharacters = numbers::saturatingAdd(in.toolResultCharacters,
                                                                 characters(*payload.errorMessage));
            }
            break;
        default:
            break;
        }
    }
    return in;
}

Composition estimate(const Inputs &in, std::int64_t charactersPerToken,
                     std::int64_t charactersPerMessage)
{
    if (in.observedTokens < 1) {
        return {};
    }
    const std::int64_t divisor = charactersPerToken < 2 ? 1 : charactersPerToken;
    // The larger of the two wins: 10 messages with 500 characters in all, at a minimum of 200
    // each, count as 2000.
    const std::int64_t conversation = std::max(
        nonNegative(in.conversationCharacters),
        numbers::saturatingMul(nonNegative(in.messageCount), nonNegative(charactersPerMessage)));
    std::array<std::int64_t, 5> tokens{
        conversation / divisor,
        nonNegative(in.toolResultCharacters) / divisor,
        nonNegative(in.instructionCharacters) / divisor,
        nonNegative(in.skillAndMemoryCharacters) / divisor,
        nonNegative(in.systemAndToolCharacters) / divisor,
    };
    Wide sum = 0;
    for (const auto count : tokens) {
        sum += count;
    }
    // Scaling only ever shrinks. With 1000 tokens observed and estimates adding up to 4000, a
    // count of 1500 becomes 375. The division rounds down, so the scaled counts never add up to
    // more than the observed total. Estimates below that total stay as they are, and the slices
    // then cover only part of it.
    if (in.observedTokens < sum) {
        for (auto &count : tokens) {
            count = static_cast<std::int64_t>(static_cast<Wide>(count) * in.observedTokens / sum);
        }
    }

    Composition composition;
    composition.observedTokens = in.observedTokens;
    // Tokens and categories are paired by position, so the array above must keep the order of the
    // Category cases.
    const auto categories = allCases<Category>();
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        // A category can reach zero through either rounding down, and it then gets no slice.
        if (tokens[i] >= 1) {
            composition.slices.push_back(
                {categories[i], tokens[i],
                 static_cast<double>(tokens[i]) / static_cast<double>(in.observedTokens)});
        }
    }
    // Slices are already in category order, so a stable sort breaks ties by it.
    std::stable_sort(
        composition.slices.begin(), composition.slices.end(),
        [](const Slice &a, const Slice &b) { return a.estimatedTokens > b.estimatedTokens; });
    return composition;
}

} // namespace morvane::ContextCompositionEstimator
