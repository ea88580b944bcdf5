/*
 * Turns a model's free-form answer into checked fields, or refuses it whole. The embedded JSON
 * object is found first, then its keys are checked, then the three required sentences, and the
 * optional blocker last. A blocker can be absent without spoiling the answer, but a malformed one
 * refuses it, so its check has three outcomes where the others have two.
 */
#include "core/claude/summary/ClaudeSummaryParser.hpp"

#include <algorithm>
#include <array>
#include <variant>
#include <vector>

#include "core/codable/Codable.hpp"
#include "core/text/CharacterProperties.hpp"
#include "core/text/Text.hpp"

namespace morvane::ClaudeSummaryParser {

namespace {

constexpr std::array<std::string_view, 4> allowedKeys{"goal", "progress", "nextStep", "blocker"};
// Compared with the lowercased text, so entries here must be lowercase.
constexpr std::array<std::string_view, 5> nothingWords{"null", "none", "n/a", "-", "\u2014"};

bool isLineBreak(char32_t c)
{
    return c == 0x0A || c == 0x0B || c == 0x0C || c == 0x0D || c == 0x85 || c == 0x2028 ||
           c == 0x2029;
}

bool holdsLineBreak(std::string_view text)
{
    // A line break always begins a character of its own, so every scalar can be tested.
    for (std::size_t pos = 0; pos < text.size();) {
        const auto scalar = text::decodeScalar(text, pos);
        if (isLineBreak(scalar.scalar)) {
            return true;
        }
        pos += scalar.length;
    }
    return false;
}

// Nothing comes back for a missing, non-string or unfit value alike. Trimming comes first, so
// blanks or a line break at the ends neither count towards the limit nor refuse the sentence.
std::optional<std::string> sentence(const Json *value)
{
    if (value == nullptr || !value->is_string()) {
        return std::nullopt;
    }
    const auto &raw = value->get_ref<const std::string &>();
    const auto trimmedText = text::trimmed(raw);
    if (trimmedText.empty() || text::hasMoreGraphemesThan(trimmedText, sentenceLimit) ||
        holdsLineBreak(trimmedText) || !isOneSentence(trimmedText)) {
        return std::nullopt;
    }
    return std::string(trimmedText);
}

// Keeps a refused blocker apart from an absent one, which std::nullopt stands for.
struct Rejected {};
using BlockerOutcome = std::variant<std::nullopt_t, std::string, Rejected>;

// A missing key, JSON null, blank text and the words for nothing all mean no blocker: "N/A" is
// lowercased to "n/a" and matches. A number, or text that fails the sentence checks, gives
// Rejected.
BlockerOutcome blocker(const Json *value)
{
    if (value == nullptr || value->is_null()) {
        return std::nullopt;
    }
    if (!value->is_string()) {
        return Rejected{};
    }
    const auto trimmedText = text::trimmed(value->get_ref<const std::string &>());
    if (trimmedText.empty()) {
        return std::nullopt;
    }
    const auto lower = text::lowercased(trimmedText);
    for (const auto word : nothingWords) {
        if (lower == word) {
            return std::nullopt;
        }
    }
    // Wrapped as JSON again so that the blocker passes through the same checks as the required
    // sentences.
    const Json trimmedJson = std::string(trimmedText);
    if (auto text = sentence(&trimmedJson)) {
        return std::move(*text);
    }
    return Rejected{};
}

// The pointer leads into the object and is valid only while that object lives unchanged.
const Json *member(const Json &object, std::string_view key)
{
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

} // namespace

bool isOneSentence(std::string_view text)
{
    // The characters' first scalars and their own texts, in order.
    struct Character {
        std::string_view text;
        char32_t first;
    };
    std::vector<Character> characters;
    const auto boundaries = text::graphemeBoundaryFlags(text);
    std::size_t start = 0;
    // Runs up to and including text.size(), because the boundary at the end of the text closes the
    // last character.
    for (std::size_t pos = 1; pos <= text.size(); ++pos) {
        if (boundaries[pos]) {
            const auto piece = text.substr(start, pos - start);
            characters.push_back({piece, text::decodeScalar(piece, 0).scalar});
            start = pos;
        }
    }
    if (characters.size() < 3) {
        return true;
    }
    // "Done. Next" is refused at ".", " ", "N". "Uses v1.2 now" passes, as no white space follows
    // the dot, and so does "e.g. this", where a lowercase letter comes after the space.
    for (std::size_t i = 0; i + 2 < characters.size(); ++i) {
        const auto t = characters[i].text;
        if ((t == "." || t == "!" || t == "?") &&
            text::isWhitespaceOrNewline(characters[i + 1].first) &&
            text::isUppercase(characters[i + 2].first)) {
            return false;
        }
    }
    return true;
}

std::optional<ClaudeSummaryFields> parse(std::string_view text)
{
    const auto json = codable::embeddedObject(text);
    if (!json) {
        return std::nullopt;
    }
    for (const auto &[key, value] : json->items()) {
        if (std::find(allowedKeys.begin(), allowedKeys.end(), key) == allowedKeys.end()) {
            return std::nullopt;
        }
    }
    // Each step runs only if the one before succeeded, so a present nextStep proves that goal and
    // progress are present too. The dereferences in the return statement depend on this.
    auto goal = sentence(member(*json, "goal"));
    auto progress = goal ? sentence(member(*json, "progress")) : std::nullopt;
    auto nextStep = progress ? sentence(member(*json, "nextStep")) : std::nullopt;
    if (!nextStep) {
        return std::nullopt;
    }
    auto outcome = blocker(member(*json, "blocker"));
    if (std::holds_alternative<Rejected>(outcome)) {
        return std::nullopt;
    }
    std::optional<std::string> blockerText;
    if (auto *sentenceText = std::get_if<std::string>(&outcome)) {
        blockerText = std::move(*sentenceText);
    }
    return ClaudeSummaryFields{std::move(*goal), std::move(*progress), std::move(*nextStep),
                               std::move(blockerText)};
}

} // namespace morvane::ClaudeSummaryParser
