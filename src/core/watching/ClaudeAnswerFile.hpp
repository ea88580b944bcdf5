#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "core/shared/Date.hpp"

namespace morvane {

// An answer file read from the shared temporary folder, where any local user can plant
// files: only what the current user's own private folder holds is trusted.
namespace ClaudeAnswerFile {

struct Contents {
    std::string text;
    Date modifiedAt;

    bool operator==(const Contents &) const = default;
};

// The file's text and modification date, or absent unless: its folder is a real folder
// (not a link) that belongs to the user and that neither group nor others may write; the
// file is a regular file (not a link, FIFO or device) that belongs to the user; it holds
// valid UTF-8 of at most `maximumCharacters` characters; its modification date is one a
// date can hold (1678 to 2261). Never blocks on a FIFO and never
// reads more than the limit allows.
std::optional<Contents> read(const std::filesystem::path &file, std::int64_t maximumCharacters);

// The file's modification date under the same folder and file checks, without reading
// it; absent when the checks fail or the date is out of range.
std::optional<Date> modificationDate(const std::filesystem::path &file);

} // namespace ClaudeAnswerFile
} // namespace morvane
