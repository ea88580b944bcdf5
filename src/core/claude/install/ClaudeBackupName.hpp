#pragma once

// The names of settings backups: the settings file's name, ".morvane-backup-" and the UTC
// time stamp; a second backup in the same second gets "-2", "-3" … after the stamp.

#include <string>
#include <string_view>

#include "core/shared/Date.hpp"

namespace morvane::ClaudeBackupName {

inline constexpr std::string_view infix = ".morvane-backup-";

// yyyyMMdd'T'HHmmss'Z' in UTC.
std::string stamp(Date date);
// `collision` 1 is the plain name; 2 and up add "-N".
std::string name(std::string_view settingsName, Date date, int collision = 1);
// True only for a name `name` can make for this settings file: a name from outside (the
// manifest) can then never reach another file or folder.
bool isBackupName(std::string_view settingsName, std::string_view candidate);

} // namespace morvane::ClaudeBackupName
