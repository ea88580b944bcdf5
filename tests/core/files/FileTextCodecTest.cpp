/*
 * Checks how raw file bytes become text and go back again. Decoding picks an encoding from the
 * byte order mark or, without one, tries UTF-8 and then Latin-1; it reports the line endings and
 * yields both the source, with its endings as found, and a buffer with line feeds only. Encoding
 * the source with the reported encoding and mark must give the original bytes, and content that is
 * not text or cannot make that trip is refused with an error kind.
 */
#include "core/files/FileTextCodec.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/shared/Error.hpp"

using namespace morvane;
using namespace std::string_literals;

namespace {

struct DecodeCase {
    const char *name;
    std::string bytes;
    TextEncoding encoding;
    bool hasByteOrderMark;
    std::string source; // UTF-8
    FileLineEnding lineEnding;
    bool mixed;
};

// Gives the kind of refusal, or nullopt when the bytes decode. An exception of another type is not
// caught and fails the test.
std::optional<FileTextError::Kind> decodeError(const std::string &bytes)
{
    try {
        FileTextCodec::decode(bytes);
    } catch (const Failure<FileTextError> &failure) {
        return failure.error().kind;
    }
    return std::nullopt;
}

} // namespace

TEST(FileTextCodec, DecodesEachMarkAndFallbackAndEncodesBackToTheSameBytes)
{
    using enum TextEncoding;
    using enum FileLineEnding;
    // Rows with NUL bytes need the s suffix, since a plain literal would end at the first NUL. The
    // first CR LF row splits its literal because the letter a would otherwise be read as another
    // hex digit of \xBF. In the UTF-16 BE row, D83D DE00 is a surrogate pair: 0x10000 + (0x3D <<
    // 10) + 0x200 = U+1F600, four bytes in UTF-8.
    const DecodeCase cases[] = {
        {"empty file", "", utf8, false, "", lf, false},
        {"UTF-8 mark alone", "\xEF\xBB\xBF", utf8, true, "", lf, false},
        {"UTF-8 mark, CR LF",
         "\xEF\xBB\xBF"
         "a\r\nb\r\n",
         utf8, true, "a\r\nb\r\n", crlf, false},
        {"UTF-8 without mark", "h\xC3\xA9llo\n", utf8, false, "h\xC3\xA9llo\n", lf, false},
        {"UTF-16 BE mark", "\xFE\xFF\x00\x61\x00\x0A\xD8\x3D\xDE\x00"s, utf16BigEndian, true,
         "a\n\xF0\x9F\x98\x80", lf, false},
        {"UTF-16 LE mark", "\xFF\xFE\x61\x00\x0D\x00"s, utf16LittleEndian, true, "a\r", cr, false},
        {"UTF-32 BE mark", "\x00\x00\xFE\xFF\x00\x00\x00\xE9"s, utf32BigEndian, true, "\xC3\xA9",
         lf, false},
        {"UTF-32 LE mark wins over UTF-16 LE", "\xFF\xFE\x00\x00\x61\x00\x00\x00"s,
         utf32LittleEndian, true, "a", lf, false},
        {"invalid UTF-8 falls back to Latin-1", "caf\xE9\x85\xFF\r\n", isoLatin1, false,
         "caf\xC3\xA9\xC2\x85\xC3\xBF\r\n", crlf, false},
        {"CR LF and LF tie to LF", "a\r\nb\nc", utf8, false, "a\r\nb\nc", lf, true},
        {"CR CR LF", "a\r\r\nb", utf8, false, "a\r\r\nb", crlf, true},
        {"CR LF dominates", "x\r\ny\r\nz\n", utf8, false, "x\r\ny\r\nz\n", crlf, true},
        {"second mark kept as text", "\xEF\xBB\xBF\xEF\xBB\xBFx", utf8, true, "\xEF\xBB\xBFx", lf,
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const DecodedText decoded = FileTextCodec::decode(c.bytes);
        EXPECT_EQ(decoded.encoding, c.encoding);
        EXPECT_EQ(decoded.hasByteOrderMark, c.hasByteOrderMark);
        EXPECT_EQ(decoded.source, c.source);
        EXPECT_EQ(decoded.lineEnding, c.lineEnding);
        EXPECT_EQ(decoded.hasMixedLineEndings, c.mixed);
        // The source is encoded, not the buffer, because the buffer no longer knows which endings
        // the file had.
        EXPECT_EQ(FileTextCodec::encode(decoded.source, decoded.encoding, decoded.hasByteOrderMark),
                  c.bytes);
    }
}

TEST(FileTextCodec, BufferTurnsEveryLineEndingIntoLineFeed)
{
    // CR CR LF is a lone CR followed by one CR LF pair, hence two line feeds and not three.
    EXPECT_EQ(FileTextCodec::decode("a\r\r\nb").buffer, "a\n\nb");
    // LF CR is not a pair: it counts as two endings and leaves an empty line.
    EXPECT_EQ(FileTextCodec::decode("a\rb\r\nc\n\r").buffer, "a\nb\nc\n\n");
    const auto plain = FileTextCodec::decode("no endings");
    EXPECT_EQ(plain.buffer, plain.source);
}

TEST(FileTextCodec, RejectsWhatIsNotTextOrDoesNotRoundTrip)
{
    using enum FileTextError::Kind;
    // A mark commits the decoder to its encoding: C3 alone after a UTF-8 mark is refused, with no
    // fall back to Latin-1. In the surrogate row D800 is followed by 0061, which is no low half,
    // and 00110000 is the first value past U+10FFFF.
    const std::pair<std::string, FileTextError::Kind> cases[] = {
        {"a\0b"s, notText},
        {"page\x0C"s, notText},
        {"\x1B[31mred"s, notText},
        {"a\0b\0"s, notText},                                     // UTF-16 without a mark
        {"\xEF\xBB\xBF\xC3"s, notText},                           // UTF-8 mark, malformed payload
        {"\xFE\xFF\x00"s, notText},                               // odd length after a UTF-16 mark
        {"\xFF\xFE\x00\x00\x61\x00\x00"s, notText},               // UTF-32 payload cut short
        {"\xFE\xFF\x00\x07"s, notText},                           // control character under a mark
        {"\xFE\xFF\xD8\x00\x00\x61"s, notRoundTrippable},         // unpaired surrogate
        {"\x00\x00\xFE\xFF\x00\x11\x00\x00"s, notRoundTrippable}, // beyond U+10FFFF
    };
    for (const auto &[bytes, expected] : cases) {
        // PrintToString escapes control and non-ASCII bytes, so a failing row stays readable in
        // the log.
        SCOPED_TRACE(testing::PrintToString(bytes));
        EXPECT_EQ(decodeError(bytes), expected);
    }
}

TEST(FileTextCodec, TextTestAllowsTabLineBreaksAndC1Controls)
{
    EXPECT_TRUE(FileTextCodec::isText(""));
    EXPECT_TRUE(FileTextCodec::isText("a\tb\r\nc\x7F\xC2\x85"));
    EXPECT_FALSE(FileTextCodec::isText("\x01"));
    // The NUL is built by count, because a "\0" literal could be taken for the empty text, which
    // passes.
    EXPECT_FALSE(FileTextCodec::isText(std::string(1, '\0')));
}

TEST(FileTextCodec, CountsLineEndingsByScalar)
{
    using enum FileLineEnding;
    using Counts = std::map<FileLineEnding, std::size_t>;
    // Endings that do not occur have no entry in the map, rather than a zero.
    EXPECT_EQ(FileTextCodec::lineEndingCounts("a\r\nb\n"), (Counts{{crlf, 1}, {lf, 1}}));
    EXPECT_EQ(FileTextCodec::lineEndingCounts("a\r\r\nb"), (Counts{{cr, 1}, {crlf, 1}}));
    EXPECT_EQ(FileTextCodec::lineEndingCounts("end\r"), (Counts{{cr, 1}}));
    EXPECT_EQ(FileTextCodec::lineEndingCounts("\r\r\r"), (Counts{{cr, 3}}));
    EXPECT_TRUE(FileTextCodec::lineEndingCounts("none").empty());
    // A tie goes to the kind listed first by allCases, so CR LF beats CR here, and a text with no
    // endings counts as LF.
    EXPECT_EQ(FileTextCodec::dominantLineEnding({{cr, 2}, {crlf, 2}}), crlf);
    EXPECT_EQ(FileTextCodec::dominantLineEnding({}), lf);
    EXPECT_EQ(fromRawValue<FileLineEnding>("crlf"), crlf);
    EXPECT_EQ(fromRawValue<FileLineEnding>("CRLF"), std::nullopt);
    EXPECT_EQ(allCases<FileLineEnding>(), (std::vector<FileLineEnding>{lf, crlf, cr}));
}

TEST(FileTextCodec, MarkTableAndDetection)
{
    EXPECT_EQ(FileTextCodec::byteOrderMarkBytes(TextEncoding::utf16LittleEndian), "\xFF\xFE");
    EXPECT_EQ(FileTextCodec::byteOrderMarkBytes(TextEncoding::utf32LittleEndian),
              "\xFF\xFE\x00\x00"s);
    EXPECT_TRUE(FileTextCodec::byteOrderMarkBytes(TextEncoding::isoLatin1).empty());
    // The first two bytes are also the UTF-16 LE mark, so the longer mark has to win for the
    // length to be 4.
    EXPECT_EQ(FileTextCodec::byteOrderMark("\xFF\xFE\x00\x00z"s).length, 4u);
    EXPECT_EQ(FileTextCodec::byteOrderMark("plain").length, 0u);
    EXPECT_EQ(FileTextCodec::detectedEncodings("\xC3\xA9"),
              std::vector<TextEncoding>{TextEncoding::utf8});
    EXPECT_EQ(FileTextCodec::detectedEncodings("\xE9"),
              std::vector<TextEncoding>{TextEncoding::isoLatin1});
}

TEST(TextEncoding, EncodesWithoutLossOrRefuses)
{
    EXPECT_EQ(encodedBytes("\xC3\xA9", TextEncoding::isoLatin1), "\xE9");
    EXPECT_EQ(encodedBytes("\xE2\x82\xAC", TextEncoding::isoLatin1), std::nullopt); // euro sign
    EXPECT_EQ(encodedBytes("\xF0\x9F\x98\x80", TextEncoding::utf16LittleEndian),
              "\x3D\xD8\x00\xDE"s);
    EXPECT_EQ(encodedBytes("a", TextEncoding::utf32BigEndian), "\x00\x00\x00\x61"s);
    // The input must be valid UTF-8 even when the target is UTF-8 too, so this is a check and not
    // a plain copy.
    EXPECT_EQ(encodedBytes("\xFF", TextEncoding::utf8), std::nullopt);
    EXPECT_EQ(encodedBytes("\xFF", TextEncoding::utf16BigEndian), std::nullopt);
    // U+FFFD, the replacement character, is ordinary text when the input really contains it and
    // must not be mistaken for a failed conversion.
    EXPECT_EQ(encodedBytes("\xEF\xBF\xBD", TextEncoding::utf16BigEndian), "\xFF\xFD");
}
