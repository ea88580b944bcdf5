/*
 * Decides which way a text reads by counting votes scalar by scalar, then uses the count to
 * prepare labels. display counts twice, once over the whole label for its direction and once for
 * each line, so a line may read against its label. Isolates that display adds would hide their
 * content from a later count, so the direction is taken from the label as given.
 */
#include "core/document/BidiRules.hpp"

#include <array>

#include "core/text/CharacterProperties.hpp"
#include "core/text/Text.hpp"

namespace morvane::BidiRules {
namespace {

constexpr char32_t leftToRightIsolate = 0x2066;
constexpr char32_t rightToLeftIsolate = 0x2067;
constexpr char32_t firstStrongIsolate = 0x2068;
constexpr char32_t popDirectionalIsolate = 0x2069;

struct ScalarRange {
    char32_t first;
    char32_t last;
};

// Hebrew, Arabic and the other right-to-left scripts, with their presentation forms.
constexpr std::array rightToLeftRanges{
    ScalarRange{0x0590, 0x08FF},   ScalarRange{0xFB1D, 0xFDFF},   ScalarRange{0xFE70, 0xFEFF},
    ScalarRange{0x10800, 0x10FFF}, ScalarRange{0x1E800, 0x1EFFF},
};

bool isRightToLeft(char32_t c)
{
    for (const auto &range : rightToLeftRanges) {
        if (c >= range.first && c <= range.last) {
            return true;
        }
    }
    return false;
}

bool isIsolateInitiator(char32_t c)
{
    return c == leftToRightIsolate || c == rightToLeftIsolate || c == firstStrongIsolate;
}

} // namespace

std::optional<TextDirection> StrongBalance::direction() const
{
    if (rightToLeft > leftToRight) {
        return TextDirection::rightToLeft;
    }
    if (rightToLeft < leftToRight) {
        return TextDirection::leftToRight;
    }
    return std::nullopt;
}

// Expects UTF-8 and advances by the length decodeScalar reports, so that length must not be zero.
// An isolate left open keeps the rest of the text from voting.
StrongBalance strongBalance(std::string_view text)
{
    StrongBalance balance;
    std::size_t depth = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // ASCII needs no decoding: its letters vote left-to-right, and its digits, blanks and
        // punctuation do not vote.
        if (byte < 0x80) {
            ++i;
            if (depth == 0 && ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z'))) {
                ++balance.leftToRight;
            }
            continue;
        }
        const auto [c, length] = text::decodeScalar(text, i);
        i += length;
        if (isIsolateInitiator(c)) {
            ++depth;
            continue;
        }
        if (c == popDirectionalIsolate) {
            // A stray closing mark is ignored; decrementing at zero would wrap the unsigned depth
            // and silence all that follows.
            if (depth > 0) {
                --depth;
            }
            continue;
        }
        // This must come before the range test, because the right-to-left ranges also hold marks
        // and digits, such as U+05B0 and U+0660.
        if (depth > 0 || text::isMark(c) || text::isNumberCategory(c) ||
            text::isControlOrFormat(c)) {
            continue;
        }
        if (isRightToLeft(c)) {
            ++balance.rightToLeft;
        } else if (text::isLetter(c)) {
            ++balance.leftToRight;
        }
    }
    return balance;
}

DisplayText display(std::string_view label)
{
    const auto whole = strongBalance(label);
    const bool labelIsRightToLeft = whole.rightToLeft > whole.leftToRight;
    DisplayText out;
    out.direction = labelIsRightToLeft ? TextDirection::rightToLeft : TextDirection::leftToRight;
    bool first = true;
    for (const auto line : text::lines(label)) {
        if (!first) {
            out.text += '\n';
        }
        // Cleared before the empty-line test, so an empty first line still gets its line feed.
        first = false;
        if (line.empty()) {
            continue;
        }
        const auto balance = strongBalance(line);
        // A tie follows the label: "123" counts 0 to 0, so it is isolated in a right-to-left label
        // and left bare in any other.
        if (balance.rightToLeft > balance.leftToRight ||
            (balance.rightToLeft == balance.leftToRight && labelIsRightToLeft)) {
            text::appendScalar(out.text, rightToLeftIsolate);
            out.text += line;
            text::appendScalar(out.text, popDirectionalIsolate);
        } else {
            out.text += line;
        }
    }
    return out;
}

} // namespace morvane::BidiRules
