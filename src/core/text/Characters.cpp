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
    flags[text.size()] = true;
    const auto isAscii = [&](std::size_t i) { return static_cast<unsigned char>(text[i]) < 0x80; };
    // Between two ASCII characters there is always a break except inside CR LF: no ASCII
    // character extends, joins or prepends. Such breaks cut the text into stretches that
    // the break iterator can judge on their own, so it only ever sees non-ASCII ones.
    const auto isSureBreak = [&](std::size_t i) {
        return i == 0 || i == text.size() ||
               (isAscii(i - 1) && isAscii(i) && !(text[i - 1] == '\r' && text[i] == '\n'));
    };

    auto &it = characterIterator();
    std::size_t i = 0;
    while (i < text.size()) {
        if (isAscii(i)) {
            flags[i] = isSureBreak(i);
            ++i;
            continue;
        }
        // A non-ASCII stretch: from the last sure break before it to the next one after.
        std::size_t start = i;
        while (!isSureBreak(start)) {
            --start;
        }
        std::size_t end = i + 1;
        while (!isSureBreak(end)) {
            ++end;
        }
        UErrorCode status = U_ZERO_ERROR;
        UText *ut = utext_openUTF8(nullptr, text.data() + start, static_cast<int64_t>(end - start),
                                   &status);
        it.setText(ut, status);
        flags[start] = true;
        for (int32_t b = it.next(); b != icu::BreakIterator::DONE; b = it.next()) {
            flags[start + static_cast<std::size_t>(b)] = true;
        }
        // Detach before the UText goes so the iterator keeps no dangling pointer.
        UText *empty = utext_openUTF8(nullptr, "", 0, &status);
        it.setText(empty, status);
        utext_close(empty);
        utext_close(ut);
        i = end;
    }
    return flags;
}

bool isUppercase(char32_t scalar)
{
    if (scalar < 0x80) {
        return scalar >= 'A' && scalar <= 'Z';
    }
    return u_isUUppercase(static_cast<UChar32>(scalar)) != 0;
}

} // namespace morvane::text
