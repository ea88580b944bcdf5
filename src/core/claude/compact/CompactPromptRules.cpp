/*
 * Decides which parsed options may be offered. reject tests a single option and returns the first
 * rule it breaks, from its prefix through its wording and length to the paths its chips name.
 * accept runs it over a list and keeps the first good option for each strategy, up to maxOptions.
 * What counts as known material is left to the caller's isKnown.
 */
#include "core/claude/compact/CompactPromptRules.hpp"

#include <set>

#include "core/text/Text.hpp"

namespace morvane::CompactPromptRules {

std::string_view prefix(CompactStrategy strategy)
{
    return strategy == CompactStrategy::clearInstead ? "/rename " : "/compact ";
}

// Counts the pieces between sentence marks that hold more than whitespace. "Keep A. Drop B."
// splits into "Keep A", " Drop B" and an empty rest, which makes 2; a run such as "..." adds
// nothing.
std::int64_t sentenceCount(std::string_view text)
{
    std::int64_t count = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        const auto end = text.find_first_of(".!?", start);
        const auto piece = text.substr(start, end == std::string_view::npos ? std::string_view::npos
                                                                            : end - start);
        if (!text::trimmed(piece).empty()) {
            ++count;
        }
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
    return count;
}

std::optional<CompactPromptRejection> reject(const CompactOption &option, const IsKnown &isKnown)
{
    const auto trimmed = text::trimmed(option.text);
    if (trimmed.empty()) {
        return CompactPromptRejection::empty();
    }
    const auto required = prefix(option.strategy);
    // The prefix ends in a space and the text is already trimmed, so a bare "/compact" is refused
    // here and an accepted option has something after its command.
    if (!trimmed.starts_with(required)) {
        return CompactPromptRejection::wrongPrefix();
    }

    // Command and chips are searched as one text. It is lowercased first, so the entries of
    // selfRestoringSources match only if they are in lower case themselves.
    std::string whole(trimmed);
    for (const auto &chip : option.preserves) {
        whole += ' ';
        whole += chip;
    }
    whole = text::lowercased(whole);
    for (const auto source : selfRestoringSources) {
        if (whole.find(source) != std::string::npos) {
            return CompactPromptRejection::wastedInstruction(std::string(source));
        }
    }

    // The prefix does not count towards the limits: "/compact keep the parser" has 3 words. For
    // clearInstead the "/clear" after the name does count.
    const auto body = trimmed.substr(required.size());
    std::int64_t words = 0;
    text::forEachWhitespaceSeparated(body, [&](std::string_view) {
        ++words;
        return true;
    });
    if (words > maxWords) {
        return CompactPromptRejection::tooLong(words);
    }
    if (const auto sentences = sentenceCount(body); sentences > maxSentences) {
        return CompactPromptRejection::tooManySentences(sentences);
    }

    // Only chips that look like paths are held to the material; the command text is not.
    for (const auto &chip : option.preserves) {
        // A chip such as "The failing test" has none of these marks and passes unchecked, while
        // "Parsing/ decisions" goes to isKnown because of its slash.
        const bool namesPath = chip.find('/') != std::string::npos ||
                               chip.find(".swift") != std::string::npos || chip.starts_with('#');
        if (namesPath && !isKnown(chip)) {
            return CompactPromptRejection::unknownReference(chip);
        }
    }
    return std::nullopt;
}

std::vector<CompactOption> accept(const std::vector<CompactOption> &options, const IsKnown &isKnown)
{
    std::vector<CompactOption> accepted;
    std::set<CompactStrategy> used;
    for (const auto &option : options) {
        // Tested before reject, so once a strategy is taken, later options using it are passed
        // over without being examined. The result keeps the order of the input.
        if (used.contains(option.strategy)) {
            continue;
        }
        if (reject(option, isKnown)) {
            // A broken option leaves its strategy free for a later one.
            continue;
        }
        accepted.push_back(option);
        used.insert(option.strategy);
        if (accepted.size() == maxOptions) {
            break;
        }
    }
    return accepted;
}

} // namespace morvane::CompactPromptRules
