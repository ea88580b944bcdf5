#include "core/claude/narrative/ProjectFileTree.hpp"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <deque>
#include <memory>
#include <optional>
#include <utility>

#include <dirent.h>
#include <sys/stat.h>

namespace morvane::ProjectFileTree {

namespace {

using FolderID = std::pair<dev_t, ino_t>;

std::optional<std::vector<std::string>> entryNames(const std::string &folder)
{
    std::unique_ptr<DIR, int (*)(DIR *)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir) {
        return std::nullopt;
    }
    std::vector<std::string> names;
    while (const dirent *entry = ::readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") {
            names.push_back(name);
        }
    }
    return names;
}

std::optional<std::string> realPath(const std::string &path)
{
    std::unique_ptr<char, void (*)(void *)> resolved(::realpath(path.c_str(), nullptr), std::free);
    if (!resolved) {
        return std::nullopt;
    }
    return std::string(resolved.get());
}

bool isUnder(const std::string &path, const std::string &root)
{
    if (root == "/") {
        return true;
    }
    return path == root ||
           (path.starts_with(root) && path.size() > root.size() && path[root.size()] == '/');
}

} // namespace

const std::set<std::string> &ignoredDirectories()
{
    static const std::set<std::string> names{"node_modules", "DerivedData", "Pods",   "vendor",
                                             "dist",         "build",       "target", "__pycache__",
                                             "Carthage",     "coverage"};
    return names;
}

Reading scan(const std::string &rootPath, std::int64_t limit, std::int64_t folderLimit)
{
    std::string root = rootPath;
    if (!root.empty() && root.back() == '/') {
        root.pop_back();
    }
    Reading reading;
    struct stat rootInfo {};
    const auto realRoot = realPath(root);
    if (root.empty() || !realRoot || ::stat(root.c_str(), &rootInfo) != 0) {
        return reading;
    }

    std::set<FolderID> visited{{rootInfo.st_dev, rootInfo.st_ino}};
    std::deque<std::pair<std::string, int>> queue{{root, 0}};
    std::int64_t foldersListed = 0;
    auto finish = [&](bool truncated) {
        std::sort(reading.paths.begin(), reading.paths.end());
        reading.wasTruncated = truncated;
        return reading;
    };
    bool truncated = false;
    while (!queue.empty()) {
        auto [folder, depth] = std::move(queue.front());
        queue.pop_front();
        if (foldersListed >= folderLimit) {
            return finish(true);
        }
        ++foldersListed;
        auto names = entryNames(folder);
        if (!names) {
            continue;
        }
        std::sort(names->begin(), names->end());
        const int childDepth = depth + 1;
        for (const auto &name : *names) {
            if (name.starts_with('.') || ignoredDirectories().contains(name)) {
                continue;
            }
            const std::string full = folder + "/" + name;
            struct stat link {};
            if (::lstat(full.c_str(), &link) != 0) {
                continue;
            }
            struct stat target = link;
            const bool isLink = S_ISLNK(link.st_mode);
            if (isLink && ::stat(full.c_str(), &target) != 0) {
                continue; // a broken link
            }
            if (S_ISDIR(target.st_mode)) {
                if (childDepth > maxDepth) {
                    truncated = true;
                    continue;
                }
                // A real folder is reached once by its own path. A link is entered only when
                // it stays in the project and leads to a folder not yet queued, which
                // stops loops through links.
                const bool fresh = visited.insert({target.st_dev, target.st_ino}).second;
                if (isLink) {
                    const auto real = realPath(full);
                    if (!fresh || !real || !isUnder(*real, *realRoot)) {
                        continue;
                    }
                }
                queue.emplace_back(full, childDepth);
                continue;
            }
            if (static_cast<std::int64_t>(reading.paths.size()) >= limit) {
                return finish(true);
            }
            reading.paths.push_back(full.substr(root.size() + 1));
        }
    }
    return finish(truncated);
}

} // namespace morvane::ProjectFileTree
