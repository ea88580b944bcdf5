#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace morvane {

// Lists a session's project folder so a narrative can tell which parts of the project
// never entered the session. Breadth first with names in ascending order, so a cut at the
// limit keeps the files nearest the root. Hidden entries and dependency and build folders
// are left out, the walk never leaves the project through a symbolic link, and a file is
// listed once, by its own path, however many links lead to it.
namespace ProjectFileTree {

struct Reading {
    std::vector<std::string> paths; // project-relative, ascending
    // The file or folder limit was reached or a folder lay deeper than the depth limit.
    bool wasTruncated = false;
    bool operator==(const Reading &) const = default;
};

// Folders below the root entered at most this deep (the root is depth 0).
inline constexpr int maxDepth = 8;
// Folders listed at most, so a tree of empty or linked folders cannot keep a walk going.
inline constexpr std::int64_t defaultFolderLimit = 20000;

const std::set<std::string> &ignoredDirectories();

// Never fails: folders that cannot be read are skipped, a missing root gives nothing.
Reading scan(const std::string &root, std::int64_t limit,
             std::int64_t folderLimit = defaultFolderLimit);

} // namespace ProjectFileTree

} // namespace morvane
