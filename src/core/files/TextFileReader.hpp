#pragma once

// Checks, reads, decodes and classifies one file into a new TextFile. Blocking: callers
// on the GUI thread run it on a worker.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "core/files/FileOpenError.hpp"
#include "core/files/TextFile.hpp"

namespace morvane::TextFileReader {

// 8 MiB: a file of exactly this size is read, one byte more is too large.
inline constexpr std::int64_t readingLimit = 8 * 1024 * 1024;

// The content type of the file at a path (a MIME type here), when known.
using ContentTypeLookup = std::function<std::optional<std::string>(const std::filesystem::path &)>;

// Reads the file at `url` (already canonical). Throws Failure<FileOpenError>.
TextFile read(const std::filesystem::path &url, const ContentTypeLookup &contentType = {});

} // namespace morvane::TextFileReader
