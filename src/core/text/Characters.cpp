#include "core/text/Characters.hpp"

#include <cstdlib>
#include <memory>

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/utext.h>

namespace morvane::text {
namespace {

// A character-break iterator per thread: building one is costly, reusing one is cheap.
icu::BreakIterator &characterIterator()
{
    thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> it(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status) || !it) {
            std::abort(); // ICU data missing: nothing textual can work
        }
        return it;
    }();
    return *iterator;
}

} // namespace

std::vector<bool> graphemeBoundaryFlags(std::string_view text)
{
    std::vector<bool> flags(text.size() + 1, false);
    flags[0] = true;
    flags[text.size()] = true;

    bool ascii = true;
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii) {
        // In ASCII every byte is a character of its own except the LF of a CR LF pair.
        for (std::size_t i = 1; i < text.size(); ++i) {
            flags[i] = !(text[i] == '\n' && text[i - 1] == '\r');
        }
        return flags;
    }

    UErrorCode status = U_ZERO_ERROR;
    UText *ut = utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status);
    auto &it = characterIterator();
    it.setText(ut, status);
    for (int32_t b = it.next(); b != icu::BreakIterator::DONE; b = it.next()) {
        flags[static_cast<std::size_t>(b)] = true;
    }
    // Detach before the UText goes so the iterator keeps no dangling pointer.
    UText *empty = utext_openUTF8(nullptr, "", 0, &status);
    it.setText(empty, status);
    utext_close(empty);
    utext_close(ut);
    return flags;
}

bool isLetter(char32_t scalar)
{
    return u_isalpha(static_cast<UChar32>(scalar)) != 0;
}

bool isNumber(char32_t scalar)
{
    return u_getIntPropertyValue(static_cast<UChar32>(scalar), UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

bool isUppercase(char32_t scalar)
{
    return u_isUUppercase(static_cast<UChar32>(scalar)) != 0;
}

} // namespace morvane::text
