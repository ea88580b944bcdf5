#include "core/files/TextFileReader.hpp"

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/files/CappedRead.hpp"
#include "core/files/FileFormatRule.hpp"
#include "core/files/FilePath.hpp"
#include "core/parsing/ContentClassifier.hpp"
#include "core/shared/Error.hpp"
#include "core/shared/FileDescriptor.hpp"
#include "core/text/Text.hpp"

namespace morvane::TextFileReader {
namespace {

[[noreturn]] void fail(FileOpenError error)
{
    throw Failure<FileOpenError>(std::move(error));
}

// The whole file, but never more than the limit plus one byte, so that a file that grew
// after it was measured cannot make us hold more than the limit.
std::string readBytes(const std::filesystem::path &url, const std::string &name)
{
    // O_NONBLOCK: a file swapped for a FIFO since it was checked must not hang the read.
    FileDescriptor fd(::open(url.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) {
        fail(FileOpenError::unreadable(name));
    }
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0) {
        fail(FileOpenError::unreadable(name));
    }
    if (!S_ISREG(status.st_mode)) {
        fail(FileOpenError::notAFile(name));
    }
    const auto limit = static_cast<std::size_t>(readingLimit);
    auto bytes =
        readCapped(fd.get(), limit, static_cast<std::size_t>(std::max<off_t>(status.st_size, 0)));
    if (!bytes) {
        fail(FileOpenError::unreadable(name));
    }
    if (bytes->size() > limit) {
        // Grown past the limit between the size check and the read: refuse it rather
        // than open a cut-off text that a save would write back short.
        fail(FileOpenError::tooLarge(name,
                                     std::max<std::int64_t>(status.st_size, readingLimit + 1)));
    }
    return std::move(*bytes);
}

ContentFormat judgeFormat(const std::filesystem::path &url, const std::string &buffer,
                          const std::optional<std::string> &contentType)
{
    if (contentType && FileFormatRule::markdownTypeIdentifiers().contains(*contentType)) {
        return ContentFormat::markdown;
    }
    const std::string extension = url.extension().native();
    if (extension.size() > 1 && FileFormatRule::markdownExtensions().contains(
                                    text::lowercased(std::string_view(extension).substr(1)))) {
        return ContentFormat::markdown;
    }
    return ContentClassifier::classify(buffer, ClassificationHints{});
}

} // namespace

TextFile read(const std::filesystem::path &url, const ContentTypeLookup &contentType)
{
    const std::string name = FilePath::lastComponent(url);

    struct stat status {};
    if (::stat(url.c_str(), &status) != 0) {
        fail(FileOpenError::missing(name));
    }
    if (!S_ISREG(status.st_mode)) {
        fail(FileOpenError::notAFile(name));
    }
    const auto size = static_cast<std::int64_t>(status.st_size);
    if (size > readingLimit) {
        fail(FileOpenError::tooLarge(name, size));
    }
    const std::optional<std::string> type = contentType ? contentType(url) : std::nullopt;

    const std::string bytes = readBytes(url, name);
    DecodedText decoded;
    try {
        decoded = FileTextCodec::decode(bytes);
    } catch (const Failure<FileTextError> &) {
        fail(FileOpenError::notText(name));
    }

    TextFile file;
    file.id = Uuid::generate();
    file.url = url;
    file.displayName = name;
    file.format = judgeFormat(url, decoded.buffer, type);
    file.fingerprint = FileFingerprint::read(url);
    file.buffer = decoded.buffer;
    file.savedBuffer = decoded.buffer;
    file.decoded = std::move(decoded);
    file.isEditing = false;
    return file;
}

} // namespace morvane::TextFileReader
