#pragma once

// The content type of a file as the shared MIME database judges it by its name, the
// stand-in for the content type a file's location reports.

#include <filesystem>
#include <optional>
#include <string>

namespace morvane::ContentType {

// The MIME type for the file's name, or absent when the database knows none. Safe to
// call from any thread.
std::optional<std::string> of(const std::filesystem::path &url);

} // namespace morvane::ContentType
