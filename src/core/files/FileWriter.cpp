/*
 * Turns an open file's text back into bytes and replaces the file on disk with them. The bytes are
 * built first, so text that cannot be encoded ends the save before AtomicFile is involved.
 * AtomicFile then takes the data, and its commit calls back to compare fingerprints; whatever it
 * reports becomes a FileWriteError carrying the display name.
 */
#include "core/files/FileWriter.hpp"

#include <cstring>

#include "core/files/AtomicFile.hpp"
#include "core/files/FileTextCodec.hpp"
#include "core/shared/Error.hpp"

namespace morvane {

std::string FileWriteError::message() const
{
    switch (kind) {
    case Kind::cannotEncode:
        return "Could not save " + name + " in its own text encoding.";
    case Kind::failed:
        return "Could not save " + name + ". " + reason;
    case Kind::changedOnDisk:
        return "Did not save " + name + ": it changed on disk since it was opened.";
    }
    return {};
}

namespace FileWriter {
namespace {

std::string withLineEnding(const std::string &buffer, FileLineEnding ending)
{
    if (ending == FileLineEnding::lf) {
        return buffer;
    }
    const std::string_view replacement = ending == FileLineEnding::crlf ? "\r\n" : "\r";
    std::string text;
    // The extra sixteenth is only a guess at the growth from CR LF; a text with more line breaks
    // just reallocates.
    text.reserve(buffer.size() + buffer.size() / 16);
    for (const char c : buffer) {
        if (c == '\n') {
            text.append(replacement);
        } else {
            text.push_back(c);
        }
    }
    return text;
}

} // namespace

std::string bytes(const TextFile &file)
{
    const auto &decoded = file.decoded;
    // A file reported unchanged is written from its source, so mixed line endings survive. A
    // changed one gets its dominant ending throughout: "a\r\nb\r\nc\n" is saved with three CR LF.
    const std::string text = file.isChangedSinceRead()
                                 ? withLineEnding(file.buffer, decoded.lineEnding)
                                 : decoded.source;
    auto encoded = FileTextCodec::encode(text, decoded.encoding, decoded.hasByteOrderMark);
    if (!encoded) {
        throw Failure<FileWriteError>(FileWriteError::cannotEncode(file.displayName));
    }
    return std::move(*encoded);
}

std::string describe(int errorNumber)
{
    // The untranslated description: the rest of the message is English, and strerror
    // would follow the user's locale once Qt has set it.
    const char *description = ::strerrordesc_np(errorNumber);
    std::string reason = description != nullptr ? description : "Unknown error";
    // The reason closes the message built for a failed save, so it must end as a sentence.
    if (!reason.empty() && reason.back() != '.') {
        reason.push_back('.');
    }
    return reason;
}

std::optional<FileFingerprint> writeSynchronously(const TextFile &file)
{
    const std::string data = bytes(file);
    // A new file gets the usual mode for new files (umask applies).
    AtomicFile atomic(file.url,
                      {.temporaryPrefix = std::string(temporaryPrefix), .newFileMode = 0666});
    atomic.append(data);
    const auto error = atomic.commit([&file] {
        if (!file.fingerprint) {
            return true; // nothing known to compare with
        }
        const auto now = FileFingerprint::read(file.url);
        // An absent fingerprint lets the commit go on, which is how a deleted file gets written
        // again.
        return !now || *now == *file.fingerprint;
    });
    // Tested before the general case, which would otherwise report this outcome as an ordinary
    // failure.
    if (error == AtomicFile::targetChanged()) {
        throw Failure<FileWriteError>(FileWriteError::changedOnDisk(file.displayName));
    }
    if (error) {
        throw Failure<FileWriteError>(
            FileWriteError::failed(file.displayName, describe(error.value())));
    }
    // The save has already succeeded here, so an absent result means only that the attributes
    // could not be read.
    return FileFingerprint::read(file.url);
}

} // namespace FileWriter
} // namespace morvane
