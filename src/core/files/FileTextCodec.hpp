#pragma once

// Byte-faithful decoding of a file's bytes into text, and the inverse rule the writer
// uses: a file is accepted only when its decoded text encodes back to exactly its bytes.

#include <array>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/codable/RawEnum.hpp"
#include "core/files/TextEncoding.hpp"

namespace morvane {

enum class FileLineEnding {
    lf,
    crlf,
    cr,
};

template <> struct RawEnumTraits<FileLineEnding> {
    static constexpr std::array cases{
        std::pair{FileLineEnding::lf, std::string_view("lf")},
        std::pair{FileLineEnding::crlf, std::string_view("crlf")},
        std::pair{FileLineEnding::cr, std::string_view("cr")},
    };
};

// A file's text as decoded from its bytes.
struct DecodedText {
    std::string source; // exactly as in the file, without the byte-order mark
    std::string buffer; // source with CR LF and then lone CR turned into LF
    TextEncoding encoding = TextEncoding::utf8;
    bool hasByteOrderMark = false;
    FileLineEnding lineEnding = FileLineEnding::lf;
    bool hasMixedLineEndings = false;

    bool operator==(const DecodedText &) const = default;
};

struct FileTextError {
    enum class Kind {
        notText,
        notRoundTrippable,
        cannotEncode,
    };
    Kind kind;

    // Internal wording only: the reader and writer report these with their own messages.
    std::string description() const;
    bool operator==(const FileTextError &) const = default;
};

namespace FileTextCodec {

// Decodes a file's bytes. Throws Failure<FileTextError> with notText or
// notRoundTrippable.
DecodedText decode(std::string_view bytes);

// No scalar below U+0020 except TAB, LF and CR.
bool isText(std::string_view text);

// The kinds of line ending that occur, each with its count.
std::map<FileLineEnding, std::size_t> lineEndingCounts(std::string_view text);

// The byte-order mark written for the encoding; empty for ISO Latin-1.
std::string_view byteOrderMarkBytes(TextEncoding encoding);

struct ByteOrderMark {
    std::optional<TextEncoding> encoding;
    std::size_t length = 0;
};
// The mark the bytes begin with, four-byte marks before the two-byte marks they start.
ByteOrderMark byteOrderMark(std::string_view bytes);

// What encoding detection limited to UTF-8 and ISO Latin-1 settles on without loss:
// at most one encoding.
std::vector<TextEncoding> detectedEncodings(std::string_view bytes);

DecodedText make(std::string source, TextEncoding encoding, bool hasByteOrderMark);

// Ties go to the earlier kind of lf, crlf, cr; no endings give lf.
FileLineEnding dominantLineEnding(const std::map<FileLineEnding, std::size_t> &counts);

// The text in the encoding without loss, behind the encoding's mark when asked for;
// absent when the text cannot be represented.
std::optional<std::string> encode(std::string_view text, TextEncoding encoding,
                                  bool withByteOrderMark);

} // namespace FileTextCodec
} // namespace morvane
