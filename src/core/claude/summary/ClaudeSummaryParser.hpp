#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace morvane {

// The four checked sentences of a usable summary answer.
struct ClaudeSummaryFields {
    std::string goal;
    std::string progress;
    std::string nextStep;
    std::optional<std::string> blocker;

    bool operator==(const ClaudeSummaryFields &) const = default;
};

// Reads the model's answer to the summary prompt: strict about content (exactly the four
// known keys, each value one plain sentence of at most 140 characters), lenient about
// what surrounds the object (prose, a code fence).
namespace ClaudeSummaryParser {

inline constexpr std::size_t sentenceLimit = 140;

// The fields of a usable answer, or nothing; never says why an answer was refused.
std::optional<ClaudeSummaryFields> parse(std::string_view text);

// Fewer than 3 characters, or no ".", "!" or "?" followed by white space and then an
// uppercase character.
bool isOneSentence(std::string_view text);

} // namespace ClaudeSummaryParser

} // namespace morvane
