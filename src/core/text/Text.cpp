/*
 * Works on UTF-8 by byte offset, mostly in loops that decode one scalar, act on it and advance by
 * its length, with shortcuts for ASCII. The character functions pass a visitor to forEachBoundary,
 * which asks ICU's break iterator only where the classes of two neighbouring scalars do not settle
 * the break. That iterator is shared within a thread, so a visitor must not start another boundary
 * walk. Functions that return views return slices of the caller's text, which must outlive them.
 */
#include "core/text/Text.hpp"

#include <algorithm>
#include <memory>
#include <mutex>

#include <unicode/brkiter.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

namespace morvane::text {
namespace {

bool allAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// A character-break iterator per thread: building one is costly, using one is not.
icu::BreakIterator &characterIterator()
{
    // An iterator holds the text it is set to and its position, so two threads cannot use one at
    // the same time.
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

// Owns a UText that reads the caller's bytes in place, so those bytes must outlive the handle.
// Copying is deleted because two handles would close the same UText twice.
struct UTextHandle {
    UText *text = nullptr;
    explicit UTextHandle(std::string_view s)
    {
        UErrorCode status = U_ZERO_ERROR;
        text = utext_openUTF8(nullptr, s.data(), static_cast<int64_t>(s.size()), &status);
    }
    ~UTextHandle() { utext_close(text); }
    UTextHandle(const UTextHandle &) = delete;
    UTextHandle &operator=(const UTextHandle &) = delete;
};

// Grapheme-break class of a scalar, reduced to what the single-scalar shortcut needs.
enum class BreakClass { cr, lf, control, extending, complex, other };

// ASCII is classified by comparison; only other scalars cost a property lookup.
BreakClass breakClass(char32_t c)
{
    if (c < 0x80) {
        if (c == '\r')
            return BreakClass::cr;
        if (c == '\n')
            return BreakClass::lf;
        if (c < 0x20 || c == 0x7F)
            return BreakClass::control;
        return BreakClass::other;
    }
    switch (u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_GRAPHEME_CLUSTER_BREAK)) {
    case U_GCB_CR:
        return BreakClass::cr;
    case U_GCB_LF:
        return BreakClass::lf;
    case U_GCB_CONTROL:
        return BreakClass::control;
    // These attach to what precedes them, so a scalar followed by one of them is left to ICU. That
    // covers emoji joined by U+200D, as the joiner is in this class.
    case U_GCB_EXTEND:
    case U_GCB_ZWJ:
    case U_GCB_SPACING_MARK:
        return BreakClass::extending;
    // What follows one of these may belong to the same character by rules a simple pair test does
    // not cover: regional indicators pair up into flags, and Hangul parts join according to their
    // kind.
    case U_GCB_PREPEND:
    case U_GCB_REGIONAL_INDICATOR:
    case U_GCB_L:
    case U_GCB_V:
    case U_GCB_T:
    case U_GCB_LV:
    case U_GCB_LVT:
        return BreakClass::complex;
    default:
        return BreakClass::other;
    }
}

// Walks grapheme boundaries; `visit(boundary)` returns false to stop. Most clusters are
// one scalar followed by a scalar that cannot extend it; those are settled by the
// grapheme-break classes alone, and ICU decides only around marks, joiners, Hangul,
// flags and prepended scalars. Copies of mostly ASCII text thus never pay for ICU.
template <typename Visit> void forEachBoundary(std::string_view text, Visit visit)
{
    std::unique_ptr<UTextHandle> ut;
    icu::BreakIterator *it = nullptr;
    // Where the iterator stands, or npos before its first use. Clusters settled without ICU move
    // pos but not the iterator, and comparing the two shows whether it must be repositioned.
    std::size_t icuPosition = std::string_view::npos;
    UErrorCode status = U_ZERO_ERROR;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const auto current = decodeScalar(text, pos);
        const std::size_t after = pos + current.length;
        std::size_t boundary = std::string_view::npos;
        const auto currentClass = breakClass(current.scalar);
        // The last scalar ends at the text's end, and a line feed or control always ends its
        // character, so the next scalar need not be decoded.
        if (after >= text.size() || currentClass == BreakClass::lf ||
            currentClass == BreakClass::control) {
            boundary = after;
        } else {
            const auto nextClass = breakClass(decodeScalar(text, after).scalar);
            // CR LF is one character: with the CR at 0, after is 1 and the boundary is 2. A CR
            // before anything else stands alone.
            if (currentClass == BreakClass::cr) {
                boundary = nextClass == BreakClass::lf ? after + 1 : after;
            } else if (nextClass == BreakClass::cr || nextClass == BreakClass::lf ||
                       nextClass == BreakClass::control) {
                // There is always a break before a CR, line feed or control, even after a scalar
                // of the complex class, so this test comes before the one that looks at that
                // class.
                boundary = after;
            } else if (nextClass != BreakClass::extending && currentClass != BreakClass::complex) {
                // Only the current scalar must not be complex. A letter followed by a Hangul
                // syllable or a flag breaks here without ICU.
                boundary = after;
            }
        }
        if (boundary == std::string_view::npos) {
            // Set up at the first cluster that needs it, so a text without such clusters never
            // touches the iterator.
            if (!it) {
                ut = std::make_unique<UTextHandle>(text);
                it = &characterIterator();
                it->setText(ut->text, status);
            }
            // next() carries on from the previous ICU boundary; following() finds the first
            // boundary after pos once the walk has moved on without the iterator. A UText over
            // UTF-8 counts in bytes, so the results are byte offsets like pos.
            const int32_t b =
                icuPosition == pos ? it->next() : it->following(static_cast<int32_t>(pos));
            // DONE becomes the end of the text, which ends the loop after this visit.
            boundary = b == icu::BreakIterator::DONE ? text.size() : static_cast<std::size_t>(b);
            icuPosition = boundary;
        }
        if (!visit(boundary)) {
            break;
        }
        pos = boundary;
    }
    if (it) {
        // Detach so the iterator does not keep a pointer to our UText.
        UTextHandle empty(std::string_view{});
        it->setText(empty.text, status);
    }
}

// ASCII text breaks between every byte except inside CR LF.
std::size_t asciiGraphemeCount(std::string_view text)
{
    // Starts with one character per byte and takes one off for each CR LF: "a\r\nb" has 4 bytes
    // and 3 characters.
    std::size_t count = text.size();
    for (std::size_t i = 1; i < text.size(); ++i) {
        if (text[i] == '\n' && text[i - 1] == '\r') {
            --count;
        }
    }
    return count;
}

// Maps each scalar by itself, so the result does not depend on neighbours: a capital sigma becomes
// the ordinary small sigma even at the end of a word. The length can change, as "ß" becomes "SS"
// in upper case.
std::string caseMapped(std::string_view text, bool upper)
{
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            // A run of ASCII is copied whole and mapped in place.
            std::size_t end = i + 1;
            while (end < text.size() && static_cast<unsigned char>(text[end]) < 0x80) {
                ++end;
            }
            // Marks where this run begins in the output, so that only the bytes just appended are
            // mapped.
            const std::size_t from = out.size();
            out.append(text.substr(i, end - i));
            for (std::size_t k = from; k < out.size(); ++k) {
                char &c = out[k];
                if (upper && c >= 'a' && c <= 'z') {
                    c = static_cast<char>(c - 'a' + 'A');
                } else if (!upper && c >= 'A' && c <= 'Z') {
                    c = static_cast<char>(c - 'A' + 'a');
                }
            }
            i = end;
            continue;
        }
        const auto [scalar, length] = decodeScalar(text, i);
        // ICU maps UTF-16 here, so the scalar becomes one unit, or a surrogate pair above U+FFFF.
        // One scalar may map to several, hence the loop that reads the result back.
        UChar source[2];
        int32_t sourceLength = 0;
        U16_APPEND_UNSAFE(source, sourceLength, static_cast<UChar32>(scalar));
        UChar mapped[8];
        UErrorCode status = U_ZERO_ERROR;
        const int32_t mappedLength =
            upper ? u_strToUpper(mapped, 8, source, sourceLength, "", &status)
                  : u_strToLower(mapped, 8, source, sourceLength, "", &status);
        if (U_FAILURE(status)) {
            // A scalar that ICU fails to map is kept as it was.
            appendScalar(out, scalar);
        } else {
            for (int32_t k = 0; k < mappedLength;) {
                UChar32 c;
                U16_NEXT(mapped, k, mappedLength, c);
                appendScalar(out, static_cast<char32_t>(c));
            }
        }
        i += length;
    }
    return out;
}

} // namespace

DecodedScalar detail::decodeNonAsciiScalar(std::string_view text, std::size_t offset)
{
    int32_t i = 0;
    const auto *start = reinterpret_cast<const uint8_t *>(text.data() + offset);
    // No UTF-8 sequence is longer than 4 bytes, so a window of that size is enough, and it fits
    // int32_t however long the text is.
    const auto length = static_cast<int32_t>(std::min<std::size_t>(text.size() - offset, 4));
    UChar32 c;
    U8_NEXT(start, i, length, c);
    if (c < 0) {
        // At least one byte is consumed even on invalid input; the loops built on decodeScalar
        // rely on that to advance.
        return {0xFFFD, static_cast<std::size_t>(std::max(i, 1))};
    }
    return {static_cast<char32_t>(c), static_cast<std::size_t>(i)};
}

void appendScalar(std::string &out, char32_t scalar)
{
    if (scalar < 0x80) {
        out.push_back(static_cast<char>(scalar));
        return;
    }
    uint8_t buffer[4];
    int32_t length = 0;
    UBool error = false;
    U8_APPEND(buffer, length, 4, static_cast<UChar32>(scalar), error);
    // Surrogates and values above U+10FFFF have no UTF-8 form; U+FFFD is written in their place.
    if (error) {
        out.append("\xEF\xBF\xBD");
        return;
    }
    out.append(reinterpret_cast<const char *>(buffer), static_cast<std::size_t>(length));
}

std::size_t scalarCount(std::string_view text)
{
    std::size_t count = 0;
    // An invalid sequence counts once for each decoding step it takes.
    for (std::size_t i = 0; i < text.size(); i += decodeScalar(text, i).length) {
        ++count;
    }
    return count;
}

// Uses ICU's decoder directly, not decodeScalar, which gives U+FFFD both for an invalid sequence
// and for a genuine U+FFFD in the text. Here the negative value marks only the invalid case. Empty
// text is valid.
bool isValidUtf8(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        int32_t k = 0;
        const auto *start = reinterpret_cast<const uint8_t *>(text.data() + i);
        const auto length = static_cast<int32_t>(std::min<std::size_t>(text.size() - i, 4));
        UChar32 c;
        U8_NEXT(start, k, length, c);
        if (c < 0) {
            return false;
        }
        i += static_cast<std::size_t>(k);
    }
    return true;
}

bool isAscii(std::string_view text)
{
    return allAscii(text);
}

std::size_t graphemeCount(std::string_view text)
{
    // Pure ASCII needs only the CR LF rule, so the boundary walk is skipped.
    if (allAscii(text)) {
        return asciiGraphemeCount(text);
    }
    std::size_t count = 0;
    forEachBoundary(text, [&](std::size_t) {
        ++count;
        return true;
    });
    return count;
}

std::vector<bool> graphemeBoundaryFlags(std::string_view text)
{
    // The extra flag is for the end of the text. "aé" takes 3 bytes and gives true, true, false,
    // true; an empty text gives a single true.
    std::vector<bool> flags(text.size() + 1, false);
    flags[0] = true;
    flags[text.size()] = true;
    forEachBoundary(text, [&](std::size_t boundary) {
        flags[boundary] = true;
        return true;
    });
    return flags;
}

bool hasMoreGraphemesThan(std::string_view text, std::size_t limit)
{
    if (text.size() <= limit) {
        return false; // every character takes at least one byte
    }
    // Two ASCII characters other than a carriage return always have a boundary between
    // them, so a text that starts with limit + 1 of them holds more than limit: most
    // lines the clean-up measures are decided without decoding.
    const auto head = text.substr(0, limit + 1);
    // Length of the leading run of ASCII without a CR, looked for only in the first limit + 1
    // bytes. The text is longer than limit here, so head has exactly that many bytes.
    const auto plain = static_cast<std::size_t>(
        std::find_if(head.begin(), head.end(),
                     [](char c) { return static_cast<unsigned char>(c) >= 0x80 || c == '\r'; }) -
        head.begin());
    if (plain == head.size()) {
        return true;
    }
    // Each character of the plain run but its last is followed by another such one, so
    // each is a character of its own; the walk starts at the run's last, where nothing
    // before it (ASCII alone) can change where later characters break.
    const std::size_t settled = plain > 0 ? plain - 1 : 0;
    // The walk stops past the limit, so a long text costs only `limit` characters.
    std::size_t count = settled;
    // With limit 3 and "abéc", the plain run is 2 and one character is settled. The walk starts at
    // "b" and counts b, é and c as 2, 3 and 4, then stops, and 4 > 3 gives true.
    forEachBoundary(text.substr(settled), [&](std::size_t) {
        ++count;
        return count <= limit;
    });
    return count > limit;
}

std::string_view graphemePrefix(std::string_view text, std::size_t count)
{
    // Handled apart because the walk first compares after counting a character: seen would never
    // equal 0 and the whole text would come back.
    if (count == 0) {
        return text.substr(0, 0);
    }
    // Stays at the full size when the text has fewer than count characters.
    std::size_t end = text.size();
    std::size_t seen = 0;
    forEachBoundary(text, [&](std::size_t boundary) {
        ++seen;
        if (seen == count) {
            end = boundary;
            return false;
        }
        return true;
    });
    return text.substr(0, end);
}

std::string shortened(std::string_view text, std::size_t count)
{
    const auto prefix = graphemePrefix(text, count);
    // Equal sizes mean nothing was cut, so a text of exactly count characters gets no ellipsis. A
    // cut text has the ellipsis on top of its count characters.
    if (prefix.size() == text.size()) {
        return std::string(text);
    }
    std::string out(prefix);
    out.append("\u2026");
    return out;
}

bool detail::isNonAsciiWhitespaceOrNewline(char32_t c)
{
    // U+0085 is a control by general category, so the separator test below would miss it.
    if (c == 0x85) {
        return true;
    }
    const auto type = u_charType(static_cast<UChar32>(c));
    return type == U_SPACE_SEPARATOR || type == U_LINE_SEPARATOR || type == U_PARAGRAPH_SEPARATOR;
}

bool detail::isNonAsciiBlank(char32_t c)
{
    // Takes in the no-break space U+00A0, but not U+0085 or the line and paragraph separators.
    return u_charType(static_cast<UChar32>(c)) == U_SPACE_SEPARATOR;
}

namespace {

// Finds the start of the scalar that ends at end, which must be above 0. It steps back over
// continuation bytes, at most to 4 bytes before end, and then decodes forward to confirm: for "€",
// 3 bytes with end 3, start goes from 2 to 0 and the decoded length 3 matches.
std::size_t previousScalarStart(std::string_view text, std::size_t end)
{
    if (static_cast<unsigned char>(text[end - 1]) < 0x80) {
        return end - 1;
    }
    std::size_t start = end - 1;
    while (start > 0 && end - start < 4 &&
           (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) {
        --start;
    }
    // A lone continuation byte or a sequence that does not decode to its full length
    // is one invalid byte.
    if (decodeScalar(text, start).length != end - start) {
        return end - 1;
    }
    return start;
}

template <typename Pred> std::string_view trimLeading(std::string_view text, Pred pred)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto d = decodeScalar(text, i);
        if (!pred(d.scalar)) {
            break;
        }
        i += d.length;
    }
    // When every scalar passes the test, i equals the size and the result is an empty view.
    return text.substr(i);
}

template <typename Pred> std::string_view trimTrailing(std::string_view text, Pred pred)
{
    std::size_t end = text.size();
    while (end > 0) {
        // Steps back by whole scalars, so the cut never falls inside a valid sequence.
        const std::size_t start = previousScalarStart(text, end);
        if (!pred(decodeScalar(text, start).scalar)) {
            break;
        }
        end = start;
    }
    return text.substr(0, end);
}

// As lambdas, so that each trim inlines its test rather than calling through a pointer.
constexpr auto whitespaceOrNewline = [](char32_t c) { return isWhitespaceOrNewline(c); };
constexpr auto blank = [](char32_t c) { return isBlank(c); };

} // namespace

std::string_view trimmed(std::string_view text)
{
    // A text of white space alone is emptied by the leading trim, and the trailing trim then has
    // nothing to do.
    return trimTrailing(trimLeading(text, whitespaceOrNewline), whitespaceOrNewline);
}

std::string_view trimmedBlanks(std::string_view text)
{
    // Line breaks are not blanks and stop the trim: a space followed by a line feed leaves the
    // line feed.
    return trimTrailing(trimLeading(text, blank), blank);
}

std::string_view trimmedLeadingBlanks(std::string_view text)
{
    return trimLeading(text, blank);
}

std::string_view trimmedTrailingBlanks(std::string_view text)
{
    return trimTrailing(text, blank);
}

std::string_view strippedEdges(std::string_view token, std::string_view edges)
{
    // Compares single bytes, which is why edges must be ASCII: a non-ASCII edge would match byte
    // by byte and could split a character of the token.
    while (!token.empty() && edges.find(token.front()) != std::string_view::npos) {
        token.remove_prefix(1);
    }
    while (!token.empty() && edges.find(token.back()) != std::string_view::npos) {
        token.remove_suffix(1);
    }
    return token;
}

std::vector<std::string_view> lines(std::string_view text)
{
    std::vector<std::string_view> result;
    std::size_t start = 0;
    while (true) {
        const auto newline = text.find('\n', start);
        if (newline == std::string_view::npos) {
            // The rest after the last line feed is added even when empty, so the result has at
            // least one element. A CR before the line feed stays on its line: "a\r\nb" gives "a\r"
            // and "b".
            result.push_back(text.substr(start));
            return result;
        }
        result.push_back(text.substr(start, newline - start));
        start = newline + 1;
    }
}

std::string nfc(std::string_view text)
{
    // ASCII is already in composed form and is returned as it is.
    if (allAscii(text)) {
        return std::string(text);
    }
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2 *normalizer = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) {
        // When ICU fails, here or below, the caller gets the text unchanged, not an error.
        return std::string(text);
    }
    std::string out;
    // The size is a capacity hint, so the output seldom has to grow.
    icu::StringByteSink<std::string> sink(&out, static_cast<int32_t>(text.size()));
    normalizer->normalizeUTF8(0, icu::StringPiece(text.data(), static_cast<int32_t>(text.size())),
                              sink, nullptr, status);
    if (U_FAILURE(status)) {
        return std::string(text);
    }
    return out;
}

std::string lowercased(std::string_view text)
{
    return caseMapped(text, false);
}

std::string uppercased(std::string_view text)
{
    return caseMapped(text, true);
}

std::size_t utf16Length(std::string_view text)
{
    std::size_t units = 0;
    for (std::size_t i = 0; i < text.size();) {
        const auto d = decodeScalar(text, i);
        // Scalars above U+FFFF take a surrogate pair in UTF-16, all others one unit.
        units += d.scalar > 0xFFFF ? 2 : 1;
        i += d.length;
    }
    return units;
}

std::size_t utf16Offset(std::string_view text, std::size_t byteOffset)
{
    byteOffset = std::min(byteOffset, text.size());
    std::size_t units = 0;
    std::size_t i = 0;
    while (i < byteOffset) {
        const auto d = decodeScalar(text, i);
        // The offset falls inside this scalar, so it is not counted: offset 1 in "é", which has 2
        // bytes, gives 0.
        if (i + d.length > byteOffset) {
            break;
        }
        units += d.scalar > 0xFFFF ? 2 : 1;
        i += d.length;
    }
    return units;
}

std::size_t byteOffset(std::string_view text, std::size_t utf16Offset)
{
    std::size_t units = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto d = decodeScalar(text, i);
        const std::size_t width = d.scalar > 0xFFFF ? 2 : 1;
        // Stops before a scalar that would pass the offset. In "a😀b", offset 2 lies inside the
        // pair and gives byte 1, offset 3 gives byte 5, and an offset past the end gives the
        // text's size.
        if (units + width > utf16Offset) {
            break;
        }
        units += width;
        i += d.length;
    }
    return i;
}

} // namespace morvane::text
