#include "FuzzTarget.hpp"

#include "core/files/FileTextCodec.hpp"
#include "core/files/TextEncoding.hpp"
#include "core/shared/Error.hpp"

using namespace morvane;

// A file's bytes: encoding detection, decoding, and encoding the text back.
MORVANE_FUZZ_TARGET(text_codecs)
{
    constexpr TextEncoding encodings[] = {
        TextEncoding::utf8,           TextEncoding::isoLatin1,         TextEncoding::utf16BigEndian,
        TextEncoding::utf16LittleEndian, TextEncoding::utf32BigEndian, TextEncoding::utf32LittleEndian,
    };
    try {
        const auto decoded = FileTextCodec::decode(input);
        // A file is accepted only when its text gives back exactly its bytes.
        if (FileTextCodec::encode(decoded.source, decoded.encoding, decoded.hasByteOrderMark) !=
            input) {
            __builtin_trap();
        }
        for (const auto encoding : encodings) {
            FileTextCodec::encode(decoded.buffer, encoding, true);
        }
    } catch (const Failure<FileTextError> &) {
    }
    for (const auto encoding : encodings) {
        if (const auto text = decodedText(input, encoding)) {
            encodedBytes(*text, encoding);
        }
    }
}
