/*
 * Walks a folder breadth first and gives the paths found in it, relative to the root and sorted,
 * with a flag for an incomplete listing. scan keeps two queues: real folders wait in one and links
 * in the other, which is served only while the first is empty. A folder entered through a link
 * puts its real subfolders in the first queue, so they are walked before the next link. Files and
 * folders are recognised by device and inode number, not by path.
 */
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
    // With a null buffer realpath allocates its result by malloc, so the pointer releases it with
    // free.
    std::unique_ptr<char, void (*)(void *)> resolved(::realpath(path.c_str(), nullptr), std::free);
    if (!resolved) {
        return std::nullopt;
    }
    return std::string(resolved.get());
}

// Both paths must be resolved already, as only their text is compared. The "/" after the root
// keeps /work/app2 from counting as under /work/app.
bool isUnder(const std::string &path, const std::string &root)
{
    // For the root "/" the test below would fail: in /usr the character after the root is "u", not
    // "/".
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
    // listFile cuts root.size() + 1 characters off each path, which fits only a root without a
    // trailing "/". For /work/app that is 10, so /work/app/src/a.c becomes src/a.c. A root of "/"
    // becomes empty here and gives an empty reading.
    if (!root.empty() && root.back() == '/') {
        root.pop_back();
    }
    Reading reading;
    struct stat rootInfo {};
    const auto realRoot = realPath(root);
    if (root.empty() || !realRoot || ::stat(root.c_str(), &rootInfo) != 0) {
        return reading;
    }

    // A file or folder is listed once, by its own path where it has one: entries reached
    // through a link wait until every real folder is walked, and one whose target was
    // listed already is left out. So a folder link never lists its target's files twice.
    struct Entry {
        std::string path;
        int depth = 0;
        bool isFolder = false;
    };
    // The root is marked from the start, so a link back to it is not walked again.
    std::set<FolderID> visited{{rootInfo.st_dev, rootInfo.st_ino}};
    std::set<FolderID> listedFiles;
    std::deque<Entry> queue{{root, 0, true}};
    std::deque<Entry> linked;
    std::int64_t foldersListed = 0;
    // The walk meets files level by level, so the paths need sorting before they are returned.
    auto finish = [&](bool truncated) {
        std::sort(reading.paths.begin(), reading.paths.end());
        reading.wasTruncated = truncated;
        return reading;
    };
    // False once the file limit stops the walk.
    auto listFile = [&](const std::string &full, const struct stat &info) {
        // The duplicate test comes before the limit test, so another name for a listed file does
        // not count as a cut. With a limit of 2, only a third distinct file stops the walk.
        if (!listedFiles.insert({info.st_dev, info.st_ino}).second) {
            return true;
        }
        if (static_cast<std::int64_t>(reading.paths.size()) >= limit) {
            return false;
        }
        reading.paths.push_back(full.substr(root.size() + 1));
        return true;
    };
    bool truncated = false;
    while (!queue.empty() || !linked.empty()) {
        Entry entry;
        if (!queue.empty()) {
            entry = std::move(queue.front());
            queue.pop_front();
        } else {
            entry = std::move(linked.front());
            linked.pop_front();
            struct stat target {};
            // The queue entry holds no identity, so the target is looked up again; one that has
            // gone since is passed over.
            if (::stat(entry.path.c_str(), &target) != 0) {
                continue;
            }
            if (!entry.isFolder) {
                if (!listFile(entry.path, target)) {
                    return finish(true);
                }
                continue;
            }
            // A linked folder is marked when its turn comes, not when it is queued, so that its
            // real path, if the walk finds it meanwhile, is the one used.
            if (!visited.insert({target.st_dev, target.st_ino}).second) {
                continue;
            }
        }
        if (foldersListed >= folderLimit) {
            return finish(true);
        }
        // Counted before it is opened, so an unreadable folder uses up the limit too.
        ++foldersListed;
        auto names = entryNames(entry.path);
        if (!names) {
            continue;
        }
        std::sort(names->begin(), names->end());
        const int childDepth = entry.depth + 1;
        for (const auto &name : *names) {
            // The names are compared before the type is known, so a plain file called "build" is
            // left out as well.
            if (name.starts_with('.') || ignoredDirectories().contains(name)) {
                continue;
            }
            const std::string full = entry.path + "/" + name;
            struct stat link {};
            if (::lstat(full.c_str(), &link) != 0) {
                continue;
            }
            struct stat target = link;
            const bool isLink = S_ISLNK(link.st_mode);
            if (isLink && ::stat(full.c_str(), &target) != 0) {
                continue; // a broken link
            }
            const bool isFolder = S_ISDIR(target.st_mode);
            // Files in a folder at depth 8 are still listed; a folder at depth 9 is not entered
            // and only sets the flag, while the walk goes on.
            if (isFolder && childDepth > maxDepth) {
                truncated = true;
                continue;
            }
            if (isLink) {
                // A folder link is entered only when it stays in the project; the visited
                // set stops loops.
                const auto real = realPath(full);
                if (!isFolder || (real && isUnder(*real, *realRoot))) {
                    linked.push_back({full, childDepth, isFolder});
                }
                continue;
            }
            if (isFolder) {
                if (visited.insert({target.st_dev, target.st_ino}).second) {
                    queue.push_back({full, childDepth, true});
                }
                continue;
            }
            if (!listFile(full, target)) {
                return finish(true);
            }
        }
    }
    return finish(truncated);
}

} // namespace morvane::ProjectFileTree
