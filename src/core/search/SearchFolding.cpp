#include "core/search/SearchFolding.hpp"

#include <algorithm>

#include "core/text/Text.hpp"

namespace morvane::SearchFolding {

namespace {

// Every scalar of U+0591–U+05C7 is a non-spacing mark except these four punctuation
// marks (maqaf, paseq, sof pasuq, nun hafukha), which are kept.
bool isStrippedHebrewMark(char32_t scalar)
{
    if (scalar < 0x0591 || scalar > 0x05C7) {
        return false;
    }
    return scalar != 0x05BE && scalar != 0x05C0 && scalar != 0x05C3 && scalar != 0x05C6;
}

// A UTF-8 lead byte of 0xCC or more starts a scalar at or above U+0300; continuation
// bytes are all below it.
bool hasScalarAbove02FF(std::string_view text)
{
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) >= 0xCC; });
}

bool hasStrippedHebrewMark(std::string_view text)
{
    // U+0591–U+05C7 encode as D6 91–D6 BF and D7 80–D7 87.
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead != 0xD6 && lead != 0xD7) {
            continue;
        }
        if (isStrippedHebrewMark(text::decodeScalar(text, i).scalar)) {
            return true;
        }
    }
    return false;
}

} // namespace

std::string fold(std::string_view text)
{
    std::string lower = text::lowercased(text);
    if (!hasScalarAbove02FF(lower)) {
        return lower;
    }
    std::string composed = text::nfc(lower);
    if (!hasStrippedHebrewMark(composed)) {
        return composed;
    }
    std::string out;
    out.reserve(composed.size());
    for (std::size_t i = 0; i < composed.size();) {
        const auto decoded = text::decodeScalar(composed, i);
        if (!isStrippedHebrewMark(decoded.scalar)) {
            out.append(composed, i, decoded.length);
        }
        i += decoded.length;
    }
    return out;
}

} // namespace morvane::SearchFolding
