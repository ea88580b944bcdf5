#pragma once

// Takes spool files away from the bridge the way its own drain does, so that a hook
// appending at the same moment never loses a line: each file is renamed to
// `<name>.<pid>.claim` while its exclusive lock is held (an appender re-checks the path
// once it holds the lock and starts a new file when the name has moved). Claims left by
// a drain that is no longer running are taken back; those of a running one are left to it.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace morvane::ClaudeSpoolClaim {

// Hands the bytes of every spool file (`*.ndjson`, the name compared exactly) to `take`,
// oldest day first, an abandoned claim of a day before that day's file, and deletes each
// file once taken. A file that cannot be read is put back under its name for a later
// drain. Only a folder and files this user owns are drained (group and other access taken
// from them first), as the bridge requires; the others are left alone. Nothing is
// reported; a missing folder drains nothing.
void drainFolder(const std::filesystem::path &folder,
                 const std::function<void(std::string_view bytes)> &take);

// `<name>.<pid>.claim`: the name a drain of process `pid` gives a claimed file.
std::string claimName(std::string_view spoolName, long pid);

} // namespace morvane::ClaudeSpoolClaim
