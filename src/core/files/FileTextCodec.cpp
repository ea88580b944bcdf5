#include "core/files/FileTextCodec.hpp"

#include <algorithm>

#include "core/shared/Error.hpp"
#include "core/text/Text.hpp"

namespace morvane {

std::string FileTextError::description() const
{
    switch (kind) {
    case Kind::notText:
        return "The bytes are not text.";
    case Kind::notRoundTrippable:
        return "The text does not encode back to the same bytes.";
    case Kind::cannotEncode:
        return "The text cannot be represented in the file's encoding.";
    }
    return {};
}

namespace FileTextCodec {
namespace {

struct MarkEntry {
    std::string_view bytes;
    TextEncoding encoding;
};

// Searched in order: each four-byte mark comes before the two-byte mark it begins with.
constexpr std::array<MarkEntry, 5> marks{{
    {std::string_view("\x00\x00\xFE\xFF", 4), TextEncoding::utf32BigEndian},
    {std::string_view("\xFF\xFE\x00\x00", 4), TextEncoding::utf32LittleEndian},
    {std::string_view("\xEF\xBB\xBF", 3), TextEncoding::utf8},
    {std::string_view("\xFE\xFF", 2), TextEncoding::utf16BigEndian},
    {std::string_view("\xFF\xFE", 2), TextEncoding::utf16LittleEndian},
}};

[[noreturn]] void fail(FileTextError::Kind kind)
{
    throw Failure<FileTextError>(FileTextError{kind});
}

// The counts of each kind of line ending, from the carriage returns and CR LF pairs found.
std::map<FileLineEnding, std::size_t> countsOf(std::string_view text, std::size_t crTotal,
                                               std::size_t crlf)
{
    const auto lfTotal = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    std::map<FileLineEnding, std::size_t> counts;
    if (lfTotal > crlf) {
        counts[FileLineEnding::lf] = lfTotal - crlf;
    }
    if (crlf > 0) {
        counts[FileLineEnding::crlf] = crlf;
    }
    if (crTotal > crlf) {
        counts[FileLineEnding::cr] = crTotal - crlf;
    }
    return counts;
}

} // namespace

bool isText(std::string_view text)
{
    // In UTF-8 every byte below 0x20 is that control scalar and no other scalar uses one.
    // Whole blocks are scanned without branches so that the compiler can vectorise them.
    const auto *bytes = reinterpret_cast<const unsigned char *>(text.data());
    const auto refused = [](unsigned char b) {
        return static_cast<unsigned>(b < 0x20) & static_cast<unsigned>(b != '\t') &
               static_cast<unsigned>(b != '\n') & static_cast<unsigned>(b != '\r');
    };
    constexpr std::size_t block = 1024;
    std::size_t i = 0;
    for (; i + block <= text.size(); i += block) {
        unsigned bad = 0;
        for (std::size_t k = 0; k < block; ++k) {
            bad |= refused(bytes[i + k]);
        }
        if (bad != 0) {
            return false;
        }
    }
    for (; i < text.size(); ++i) {
        if (refused(bytes[i]) != 0) {
            return false;
        }
    }
    return true;
}

std::map<FileLineEnding, std::size_t> lineEndingCounts(std::string_view text)
{
    // Walking the scalars with a pending-CR flag counts a CR followed by LF as crlf, any
    // other CR as cr and any other LF as lf. CR and LF are single bytes in UTF-8 that
    // appear inside no other scalar, so the same counts come from the bytes: the CR LF
    // pairs, and every other CR and LF.
    std::size_t crTotal = 0;
    std::size_t crlf = 0;
    for (std::size_t cr = text.find('\r'); cr != std::string_view::npos;
         cr = text.find('\r', cr + 1)) {
        ++crTotal;
        if (cr + 1 < text.size() && text[cr + 1] == '\n') {
            ++crlf;
        }
    }
    return countsOf(text, crTotal, crlf);
}

std::string_view byteOrderMarkBytes(TextEncoding encoding)
{
    for (const auto &entry : marks) {
        if (entry.encoding == encoding) {
            return entry.bytes;
        }
    }
    return {};
}

ByteOrderMark byteOrderMark(std::string_view bytes)
{
    for (const auto &entry : marks) {
        if (bytes.starts_with(entry.bytes)) {
            return {entry.encoding, entry.bytes.size()};
        }
    }
    return {};
}

std::vector<TextEncoding> detectedEncodings(std::string_view bytes)
{
    // Limited to UTF-8 and ISO Latin-1 without loss: valid UTF-8 is taken as UTF-8, and
    // any other bytes read losslessly as ISO Latin-1.
    if (text::isValidUtf8(bytes)) {
        return {TextEncoding::utf8};
    }
    return {TextEncoding::isoLatin1};
}

FileLineEnding dominantLineEnding(const std::map<FileLineEnding, std::size_t> &counts)
{
    FileLineEnding best = FileLineEnding::lf;
    std::size_t bestCount = 0;
    for (const auto kind : {FileLineEnding::lf, FileLineEnding::crlf, FileLineEnding::cr}) {
        const auto found = counts.find(kind);
        const std::size_t count = found == counts.end() ? 0 : found->second;
        if (count > bestCount) {
            best = kind;
            bestCount = count;
        }
    }
    return best;
}

DecodedText make(std::string source, TextEncoding encoding, bool hasByteOrderMark)
{
    DecodedText result;
    const std::string_view text(source);
    // One walk from carriage return to carriage return counts them and writes the buffer:
    // CR LF becomes LF, then any CR left becomes LF; the stretches between are copied whole
    // into a buffer sized once. A text without CR is copied as it is.
    std::size_t crTotal = 0;
    std::size_t crlf = 0;
    std::size_t cr = text.find('\r');
    if (cr == std::string_view::npos) {
        result.buffer = source;
    } else {
        result.buffer.reserve(text.size());
        std::size_t start = 0;
        for (; cr != std::string_view::npos; cr = text.find('\r', start)) {
            result.buffer.append(text.data() + start, cr - start);
            result.buffer.push_back('\n');
            ++crTotal;
            start = cr + 1;
            if (start < text.size() && text[start] == '\n') {
                ++crlf;
                ++start;
            }
        }
        result.buffer.append(text.data() + start, text.size() - start);
    }
    const auto counts = countsOf(text, crTotal, crlf);
    result.source = std::move(source);
    result.encoding = encoding;
    result.hasByteOrderMark = hasByteOrderMark;
    result.lineEnding = dominantLineEnding(counts);
    result.hasMixedLineEndings = counts.size() > 1;
    return result;
}

std::optional<std::string> encode(std::string_view text, TextEncoding encoding,
                                  bool withByteOrderMark)
{
    auto bytes = encodedBytes(text, encoding);
    if (!bytes) {
        return std::nullopt;
    }
    if (withByteOrderMark) {
        bytes->insert(0, byteOrderMarkBytes(encoding));
    }
    return bytes;
}

DecodedText decode(std::string_view bytes)
{
    const auto mark = byteOrderMark(bytes);
    const std::string_view payload = bytes.substr(mark.length);

    std::optional<std::string> chosen;
    TextEncoding chosenEncoding = TextEncoding::utf8;
    std::vector<TextEncoding> tried;
    // The first candidate whose text passes the text test is taken; later ones never run.
    const auto attempt = [&](TextEncoding candidate) {
        // Decoding is deterministic, so a candidate listed twice can only repeat its answer.
        if (chosen || std::find(tried.begin(), tried.end(), candidate) != tried.end()) {
            return;
        }
        tried.push_back(candidate);
        // UTF-8 and ISO Latin-1 keep every byte below 0x20 as that control and make no other
        // byte one: their text test runs on the bytes, so a refused file is never copied.
        const bool bytesAreScalars =
            candidate == TextEncoding::utf8 || candidate == TextEncoding::isoLatin1;
        if (bytesAreScalars && !isText(payload)) {
            return;
        }
        auto text = decodedText(payload, candidate);
        if (text && (bytesAreScalars || isText(*text))) {
            chosen = std::move(text);
            chosenEncoding = candidate;
        }
    };
    if (mark.encoding) {
        attempt(*mark.encoding);
    } else {
        attempt(TextEncoding::utf8);
        if (!chosen) {
            // Detection is asked only when needed; it cannot change an earlier choice.
            for (const auto detected : detectedEncodings(bytes)) {
                attempt(detected);
            }
        }
        attempt(TextEncoding::isoLatin1);
    }
    if (!chosen) {
        fail(FileTextError::Kind::notText);
    }

    const bool hasMark = mark.encoding.has_value();
    DecodedText result = make(std::move(*chosen), chosenEncoding, hasMark);
    // Valid UTF-8 decodes to its own bytes and ISO Latin-1 maps each byte to the scalar of
    // that value, so both encode back to exactly the bytes read: checking it would only copy
    // and compare the whole file once more. The other encodings are checked.
    if (chosenEncoding != TextEncoding::utf8 && chosenEncoding != TextEncoding::isoLatin1) {
        const auto reencoded = encode(result.source, chosenEncoding, hasMark);
        if (!reencoded || *reencoded != bytes) {
            fail(FileTextError::Kind::notRoundTrippable);
        }
    }
    return result;
}

} // namespace FileTextCodec
} // namespace morvane
