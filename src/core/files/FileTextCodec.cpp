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

} // namespace

bool isText(std::string_view text)
{
    // In UTF-8 every byte below 0x20 is that control scalar and no other scalar uses one.
    return std::none_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r';
    });
}

std::map<FileLineEnding, std::size_t> lineEndingCounts(std::string_view text)
{
    // CR and LF are single bytes in UTF-8 and appear inside no other scalar, so walking
    // bytes walks the scalars that matter.
    std::size_t lf = 0;
    std::size_t crlf = 0;
    std::size_t cr = 0;
    bool pendingCR = false;
    for (const char c : text) {
        if (pendingCR) {
            if (c == '\n') {
                ++crlf;
                pendingCR = false;
            } else {
                ++cr;
                pendingCR = c == '\r';
            }
        } else if (c == '\n') {
            ++lf;
        } else if (c == '\r') {
            pendingCR = true;
        }
    }
    if (pendingCR) {
        ++cr;
    }
    std::map<FileLineEnding, std::size_t> counts;
    if (lf > 0) {
        counts[FileLineEnding::lf] = lf;
    }
    if (crlf > 0) {
        counts[FileLineEnding::crlf] = crlf;
    }
    if (cr > 0) {
        counts[FileLineEnding::cr] = cr;
    }
    return counts;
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
    const auto counts = lineEndingCounts(source);
    DecodedText result;
    // One pass does both replacements: CR LF becomes LF, then any CR left becomes LF.
    result.buffer.reserve(source.size());
    for (std::size_t i = 0; i < source.size(); ++i) {
        if (source[i] == '\r') {
            result.buffer.push_back('\n');
            if (i + 1 < source.size() && source[i + 1] == '\n') {
                ++i;
            }
        } else {
            result.buffer.push_back(source[i]);
        }
    }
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
        auto text = decodedText(payload, candidate);
        if (text && isText(*text)) {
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
    const auto reencoded = encode(result.source, chosenEncoding, hasMark);
    if (!reencoded || *reencoded != bytes) {
        fail(FileTextError::Kind::notRoundTrippable);
    }
    return result;
}

} // namespace FileTextCodec
} // namespace morvane
