/*
 * Converts whole texts between UTF-8 and Latin-1, UTF-16 or UTF-32 in either byte order.
 * decodedText picks a decoder that assembles code units from bytes and appends them as UTF-8
 * scalars; encodedBytes walks the UTF-8 scalars and writes them back as units. Decoding replaces
 * malformed units with U+FFFD, while encoding gives up on the first scalar it cannot take. UTF-8
 * itself is validated and copied in both directions.
 */
#include "core/files/TextEncoding.hpp"

#include <algorithm>
#include <cstdint>

#include "core/text/Text.hpp"

namespace morvane {
namespace {

constexpr char32_t replacementCharacter = 0xFFFD;

bool isSurrogate(std::uint32_t unit)
{
    return unit >= 0xD800 && unit <= 0xDFFF;
}

// Builds the value from its most significant byte down: the bytes 3D D8 read little-endian give
// 0xD83D. The caller must make sure that offset + width stays within the bytes, as nothing is
// checked here.
std::uint32_t readUnit(std::string_view bytes, std::size_t offset, std::size_t width,
                       bool bigEndian)
{
    std::uint32_t value = 0;
    for (std::size_t k = 0; k < width; ++k) {
        const auto byte =
            static_cast<unsigned char>(bytes[offset + (bigEndian ? k : width - 1 - k)]);
        value = (value << 8) | byte;
    }
    return value;
}

// The inverse of readUnit: 0xD83D with width 2 is pushed as D8 3D big-endian and as 3D D8
// little-endian.
void writeUnit(std::string &out, std::uint32_t unit, std::size_t width, bool bigEndian)
{
    for (std::size_t k = 0; k < width; ++k) {
        const std::size_t shift = 8 * (bigEndian ? width - 1 - k : k);
        out.push_back(static_cast<char>((unit >> shift) & 0xFF));
    }
}

std::optional<std::string> decodeUtf16(std::string_view bytes, bool bigEndian)
{
    if (bytes.size() % 2 != 0) {
        return std::nullopt;
    }
    std::string text;
    text.reserve(bytes.size());
    const std::size_t count = bytes.size() / 2;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t unit = readUnit(bytes, 2 * i, 2, bigEndian);
        // A high surrogate needs a unit after it; one at the very end falls through to the
        // replacement below.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < count) {
            const std::uint32_t low = readUnit(bytes, 2 * (i + 1), 2, bigEndian);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // Both surrogates carry ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
                // 0x1F600. The extra step of i skips the low half, which is now spent.
                text::appendScalar(text, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                ++i;
                continue;
            }
        }
        // Just the unpaired unit is replaced; the unit after it is read afresh on the next pass,
        // so a valid character there is kept.
        text::appendScalar(text, isSurrogate(unit) ? replacementCharacter : unit);
    }
    return text;
}

std::optional<std::string> decodeUtf32(std::string_view bytes, bool bigEndian)
{
    if (bytes.size() % 4 != 0) {
        return std::nullopt;
    }
    std::string text;
    text.reserve(bytes.size());
    for (std::size_t offset = 0; offset < bytes.size(); offset += 4) {
        const std::uint32_t value = readUnit(bytes, offset, 4, bigEndian);
        const bool scalar = value <= 0x10FFFF && !isSurrogate(value);
        text::appendScalar(text, scalar ? value : replacementCharacter);
    }
    return text;
}

std::string decodeLatin1(std::string_view bytes)
{
    // Each byte from 0x80 takes two bytes in UTF-8: the text is sized once, never grown.
    const auto high = static_cast<std::size_t>(std::count_if(
        bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }));
    std::string text;
    text.reserve(bytes.size() + high);
    for (const char c : bytes) {
        text::appendScalar(text, static_cast<unsigned char>(c));
    }
    return text;
}

// Calls visit(scalar) for every scalar of valid UTF-8 text; false when the text is not
// valid UTF-8 or visit refused a scalar.
template <typename Visit> bool forEachScalar(std::string_view text, Visit visit)
{
    // ASCII bytes bypass the decoder. Scalars before a failure have been visited already, so a
    // caller that collects output must drop it on false.
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            if (!visit(static_cast<char32_t>(byte))) {
                return false;
            }
            ++i;
            continue;
        }
        const auto [scalar, length] = text::decodeScalar(text, i);
        // decodeScalar reports malformed input as U+FFFD; a real U+FFFD takes three bytes.
        if (scalar == replacementCharacter &&
            (length != 3 || text.substr(i, 3) != "\xEF\xBF\xBD")) {
            return false;
        }
        if (!visit(scalar)) {
            return false;
        }
        i += length;
    }
    return true;
}

} // namespace

std::optional<std::string> decodedText(std::string_view bytes, TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::utf8:
        if (!text::isValidUtf8(bytes)) {
            return std::nullopt;
        }
        return std::string(bytes);
    case TextEncoding::isoLatin1:
        return decodeLatin1(bytes);
    case TextEncoding::utf16BigEndian:
        return decodeUtf16(bytes, true);
    case TextEncoding::utf16LittleEndian:
        return decodeUtf16(bytes, false);
    case TextEncoding::utf32BigEndian:
        return decodeUtf32(bytes, true);
    case TextEncoding::utf32LittleEndian:
        return decodeUtf32(bytes, false);
    }
    // Reached when the value is none of the enumerators.
    return std::nullopt;
}

std::optional<std::string> encodedBytes(std::string_view text, TextEncoding encoding)
{
    std::string out;
    bool ok = false;
    switch (encoding) {
    case TextEncoding::utf8:
        if (!text::isValidUtf8(text)) {
            return std::nullopt;
        }
        return std::string(text);
    case TextEncoding::isoLatin1:
        out.reserve(text.size());
        // Latin-1 bytes equal the scalars up to U+00FF: U+00E9 goes out as E9, while U+20AC fails
        // the whole conversion.
        ok = forEachScalar(text, [&](char32_t c) {
            if (c > 0xFF) {
                return false;
            }
            out.push_back(static_cast<char>(c));
            return true;
        });
        break;
    case TextEncoding::utf16BigEndian:
    case TextEncoding::utf16LittleEndian: {
        const bool bigEndian = encoding == TextEncoding::utf16BigEndian;
        // An upper bound: one UTF-8 byte becomes at most two bytes here, as ASCII doubles and a
        // four-byte character stays at four.
        out.reserve(text.size() * 2);
        ok = forEachScalar(text, [&](char32_t c) {
            if (c >= 0x10000) {
                // U+1F600 minus 0x10000 leaves 0xF600; its upper bits 0x3D and lower ten bits
                // 0x200 give D83D DE00.
                writeUnit(out, 0xD800 + ((c - 0x10000) >> 10), 2, bigEndian);
                writeUnit(out, 0xDC00 + ((c - 0x10000) & 0x3FF), 2, bigEndian);
            } else {
                writeUnit(out, c, 2, bigEndian);
            }
            return true;
        });
        break;
    }
    case TextEncoding::utf32BigEndian:
    case TextEncoding::utf32LittleEndian: {
        const bool bigEndian = encoding == TextEncoding::utf32BigEndian;
        out.reserve(text.size() * 4);
        ok = forEachScalar(text, [&](char32_t c) {
            writeUnit(out, c, 4, bigEndian);
            return true;
        });
        break;
    }
    }
    if (!ok) {
        return std::nullopt;
    }
    return out;
}

} // namespace morvane
