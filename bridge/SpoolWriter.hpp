#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvane::SpoolWriter {

// The file in the spool folder that keeps the lines a drain could never deliver. Its name is
// no spool file's, so no drain reads it.
inline constexpr std::string_view setAsideName = "set-aside.jsonl";

// MORVANE_BRIDGE_SPOOL when set to an absolute path, else `spool` in the support folder.
std::optional<std::string> defaultDirectory();

// Makes every missing folder along `folder` with mode 0700.
bool makeDirectories(const std::string &folder);

// Two digits for a month or a day.
std::string padded(int value);

// YYYY-MM-DD.ndjson of the local calendar day holding `secondsSinceEpoch`.
std::string fileName(std::int64_t secondsSinceEpoch);

// Appends one whole line to the day's file, or nothing: a line is never left cut in half.
bool append(std::string_view line, const std::string &folder, std::int64_t seconds);

// The full paths of the spool files in `folder`, sorted, oldest day first.
std::vector<std::string> files(const std::string &folder);

} // namespace morvane::SpoolWriter
