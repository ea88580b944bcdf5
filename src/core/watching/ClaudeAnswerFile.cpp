/*
 * Hands out a file's text or date only when every check on it passes, and gives the same empty
 * result whichever check fails. Status and bytes both come from one `OwnedFile::open`, and the
 * checks on date and size come before any content is read.
 */
#include "core/watching/ClaudeAnswerFile.hpp"

#include <limits>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/files/CappedRead.hpp"
#include "core/files/OwnedFile.hpp"
#include "core/text/Text.hpp"

namespace morvane::ClaudeAnswerFile {
namespace {

// UTF-8 spends at most four bytes on a scalar, and a character has at least one.
constexpr std::int64_t maximumBytesPerCharacter = 4;

} // namespace

std::optional<Contents> read(const std::filesystem::path &file, std::int64_t maximumCharacters)
{
    if (maximumCharacters < 0) {
        return std::nullopt;
    }
    const auto opened = OwnedFile::open(file);
    if (!opened) {
        return std::nullopt;
    }
    // Dividing first keeps the product from overflowing: 1,000 characters allow 4,000 bytes, and a
    // count too large to multiply gets the largest int64.
    const auto limit =
        maximumCharacters > std::numeric_limits<std::int64_t>::max() / maximumBytesPerCharacter
            ? std::numeric_limits<std::int64_t>::max()
            : maximumCharacters * maximumBytesPerCharacter;
    const auto modifiedAt = OwnedFile::modificationDate(opened->status);
    if (!modifiedAt || opened->status.st_size > limit) {
        return std::nullopt;
    }
    const auto byteLimit = static_cast<std::size_t>(limit);
    auto bytes = readCapped(opened->descriptor.get(), byteLimit,
                            static_cast<std::size_t>(opened->status.st_size));
    // The file may have grown since its status was taken, so the size is tested again on the bytes
    // read.
    if (!bytes || bytes->size() > byteLimit || !text::isValidUtf8(*bytes) ||
        text::hasMoreGraphemesThan(*bytes, static_cast<std::size_t>(maximumCharacters))) {
        return std::nullopt;
    }
    return Contents{std::move(*bytes), *modifiedAt};
}

std::optional<Date> modificationDate(const std::filesystem::path &file)
{
    const auto opened = OwnedFile::open(file);
    if (!opened) {
        return std::nullopt;
    }
    return OwnedFile::modificationDate(opened->status);
}

} // namespace morvane::ClaudeAnswerFile
