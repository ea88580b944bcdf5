/*
 * Keeps inotify watches on the folders of a tree and reduces their events to one answer, changed
 * or not. follow walks the tree and sets the watches; takeChanged drains the events and notes in
 * m_foldersMayHaveChanged whether the next follow must walk again. While m_complete is false,
 * takeChanged answers true and asks for another walk, so a failed walk is retried.
 */
#include "platform/watching/FolderTreeChanges.hpp"

#include <set>
#include <system_error>
#include <utility>

namespace morvane {
namespace {

constexpr std::uint32_t watchedEvents = Inotify::entriesChanged | Inotify::contentChanged |
                                        Inotify::attributesChanged | Inotify::selfGone;

bool isHidden(const std::filesystem::path &path)
{
    const auto name = path.filename().native();
    return !name.empty() && name.front() == '.';
}

} // namespace

FolderTreeChanges::FolderTreeChanges(std::filesystem::path root)
    : m_root(std::move(root)), m_inotify(Inotify::create())
{
}

bool FolderTreeChanges::takeChanged()
{
    bool changed = !m_complete;
    if (m_inotify) {
        for (const auto &event : m_inotify->readEvents()) {
            changed = true;
            // A folder may have come or gone: the next follow looks for it.
            if (event.watch < 0 ||
                (event.events & (Inotify::entriesChanged | Inotify::selfGone)) != 0) {
                // Events that report only writes or attribute changes leave this flag alone, and
                // follow then returns without walking.
                m_foldersMayHaveChanged = true;
            }
        }
    }
    if (!m_complete) {
        m_foldersMayHaveChanged = true;
    }
    return changed;
}

void FolderTreeChanges::follow()
{
    if (!m_foldersMayHaveChanged) {
        return;
    }
    // Cleared before the walk. The early returns below leave m_complete false, which makes the
    // next takeChanged set this flag again.
    m_foldersMayHaveChanged = false;
    m_complete = false;
    if (!m_inotify) {
        return;
    }
    std::error_code error;
    // Resolved first because Inotify::watch does not follow a link at the end of a path.
    const auto root = std::filesystem::canonical(m_root, error);
    if (error) {
        return;
    }
    std::map<std::filesystem::path, int> watches;
    const auto watch = [&](const std::filesystem::path &folder) {
        const auto added = m_inotify->watch(folder, watchedEvents);
        if (added) {
            watches.emplace(folder, *added);
        }
        return added.has_value();
    };
    // Each folder is watched before its entries are listed, so an entry created meanwhile is
    // either listed or leaves an event.
    bool complete = watch(root);
    std::filesystem::recursive_directory_iterator walk(
        root, std::filesystem::directory_options::skip_permission_denied, error);
    if (error) {
        complete = false;
    }
    for (const std::filesystem::recursive_directory_iterator end; complete && walk != end;
         walk.increment(error)) {
        if (error) {
            complete = false;
            break;
        }
        // The type the folder listing gave; links are not followed.
        std::error_code typeError;
        if (walk->symlink_status(typeError).type() != std::filesystem::file_type::directory) {
            continue;
        }
        if (isHidden(walk->path())) {
            // Skipping the watch alone would still let the walk descend into the hidden folder.
            walk.disable_recursion_pending();
            continue;
        }
        complete = watch(walk->path());
    }
    // A folder renamed keeps its watch under its new name.
    std::set<int> kept;
    for (const auto &[folder, descriptor] : watches) {
        kept.insert(descriptor);
    }
    for (const auto &[folder, descriptor] : m_watches) {
        // inotify returns the same descriptor for a folder it already watches. If "a" with
        // descriptor 5 became "b", the new map holds "b" with 5, so 5 must stay.
        if (!kept.contains(descriptor)) {
            m_inotify->unwatch(descriptor);
        }
    }
    m_watches = std::move(watches);
    m_complete = complete;
}

} // namespace morvane
