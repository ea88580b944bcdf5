#pragma once

#include <filesystem>
#include <map>
#include <optional>

#include "platform/watching/Inotify.hpp"

namespace morvane {

// Tells whether anything in a folder tree may have changed since it was last asked, from
// inotify watches on each of its folders, so that a look at the tree that would find what
// the last one found can be left out. Where watching fails (no inotify instance, the watch
// limit reached, no folder there yet) every ask answers "changed": a caller then looks as
// often as it would without it.
//
// `takeChanged` and `follow` may run on different threads, never at the same time.
class FolderTreeChanges {
public:
    explicit FolderTreeChanges(std::filesystem::path root);

    // Drains the events that wait. True when the tree may have changed since the last
    // call: something was created, written, removed, renamed or had its owner, permissions
    // or times changed in it, events were lost, or it is not wholly watched.
    bool takeChanged();
    // Watches the folders of the tree when they may have changed since the last time (or
    // were never watched): the root, through a link, and every folder below it that is
    // neither hidden nor reached through a link.
    void follow();

private:
    std::filesystem::path m_root;
    std::optional<Inotify> m_inotify;
    std::map<std::filesystem::path, int> m_watches;
    bool m_complete = false; // every folder of the tree was watched at the last follow
    bool m_foldersMayHaveChanged = true;
};

} // namespace morvane
