#pragma once

// The text encodings a file may be read and written in, with strict conversions between
// their bytes and UTF-8 text. No conversion here adds or strips a byte-order mark.

#include <optional>
#include <string>
#include <string_view>

namespace morvane {

enum class TextEncoding {
    utf8,
    isoLatin1,
    utf16BigEndian,
    utf16LittleEndian,
    utf32BigEndian,
    utf32LittleEndian,
};

// The bytes as UTF-8 text, or absent when they do not form text in the encoding:
// malformed UTF-8, or a UTF-16 or UTF-32 payload whose length is not a whole number of
// code units. Unpaired UTF-16 surrogates and UTF-32 values that are no scalar decode as
// U+FFFD, so such bytes never survive the round-trip check. ISO Latin-1 always decodes.
std::optional<std::string> decodedText(std::string_view bytes, TextEncoding encoding);

// The text (UTF-8) in the encoding, or absent when the text is not valid UTF-8 or holds
// a character the encoding cannot represent. Never lossy.
std::optional<std::string> encodedBytes(std::string_view text, TextEncoding encoding);

} // namespace morvane
