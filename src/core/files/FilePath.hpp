#pragma once

// Path rules shared by the file road: the canonical location of a file the user names,
// the name that messages use, and the home folder shortened to "~" for display.

#include <filesystem>
#include <string>
#include <string_view>

namespace morvane::FilePath {

// The path made absolute, "." and ".." resolved lexically, then symbolic links resolved
// in as much of it as exists; no trailing separator.
std::filesystem::path canonical(const std::filesystem::path &location);

// The last component, trailing separators ignored ("/" stays "/").
std::string lastComponent(const std::filesystem::path &location);

// The path with a leading home folder written "~". Only a whole folder counts: the home
// folder must end the path or be followed by "/", so with home /home/me the path
// /home/meg/notes stays as it is. A trailing "/" of `home` is ignored; an empty home
// shortens nothing.
std::string homeShortened(std::string_view path, std::string_view home);

} // namespace morvane::FilePath
