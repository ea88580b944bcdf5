/*
 * Walks the text one decoded scalar at a time and copies the original bytes of those that pass the
 * test, so kept text is never re-encoded.
 */
#include "core/clipboard/PasteText.hpp"

#include "core/text/Text.hpp"

namespace morvane::PasteText {
namespace {

bool isKept(char32_t c, std::string_view bytes)
{
    if (c == 0xFFFD && bytes != "\xEF\xBF\xBD") {
        return false; // invalid bytes, not a real replacement character
    }
    if (c == '\t' || c == '\n' || c == '\r') {
        return true;
    }
    // ESC is 0x1B and goes, while a "[201~" after it stays as plain text.
    return !(c < 0x20 || (c >= 0x7F && c <= 0x9F));
}

} // namespace

std::string forTerminal(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const auto scalar = text::decodeScalar(text, pos);
        if (isKept(scalar.scalar, text.substr(pos, scalar.length))) {
            out.append(text.substr(pos, scalar.length));
        }
        pos += scalar.length;
    }
    return out;
}

} // namespace morvane::PasteText
