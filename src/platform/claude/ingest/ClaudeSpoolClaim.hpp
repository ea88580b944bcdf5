#pragma once

// Takes spool files away from the bridge the way its own drain does, so that a hook
// appending at the same moment never loses a line: each file is renamed to
// `<name>.<pid>.claim` while its exclusive lock is held (an appender re-checks the path
// once it holds the lock and starts a new file when the name has moved). Claims left by
// a drain that is no longer running are taken back; those of a running one are left to it.
// A claim stays until its lines are stored and it is released, so that a program ended at
// any moment finds them again at its next start.

#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace morvane::ClaudeSpoolClaim {

// Hands the bytes of every spool file (`*.ndjson`, the name compared exactly) to `take`,
// with the claim that now holds them, oldest day first, an abandoned claim of a day before
// that day's file. Each claim stays until `release`; the claims in `held` and those this
// process holds are left alone. A file that cannot be read is put back under its name
// for a later drain. Only a folder and files this user owns are drained (group and other
// access taken from them first), as the bridge requires; the others are left alone.
// Nothing is reported; a missing folder drains nothing.
void drainFolder(
    const std::filesystem::path &folder,
    const std::function<void(const std::filesystem::path &claim, std::string_view bytes)> &take,
    const std::set<std::filesystem::path> &held = {});

// Deletes a claim whose lines are stored (or were judged unusable).
void release(const std::filesystem::path &claim);
// Leaves a claim for the next drain to take back, as the end of this process would. Until
// released or abandoned, a claim of this process is left alone by its own drains.
void abandon(const std::filesystem::path &claim);

// Moves a claim whose lines the store refused for good out of every drain's way, to
// `<claim>.refused` beside it, where they stay for the user to look at. The path they now
// have; absent when the claim could not be moved, and then it is abandoned instead.
std::optional<std::filesystem::path> setAside(const std::filesystem::path &claim);

// Keeps lines that came by another road as a claim of this process in the spool folder
// (made, private, when missing), so that they are drained like spooled ones once this
// process has ended without releasing them. Absent, and nothing left behind, when they
// cannot be written whole or the folder is not this user's own.
std::optional<std::filesystem::path> keep(const std::filesystem::path &folder,
                                          std::string_view lines);

// `<name>.<pid>.claim`: the name a drain of process `pid` gives a claimed file.
std::string claimName(std::string_view spoolName, long pid);

} // namespace morvane::ClaudeSpoolClaim
