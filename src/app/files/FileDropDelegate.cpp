/*
 * Turns drag events into a verdict the window can draw and, at the drop, into one callback: the
 * paths to open, or a message. dropEntered works the verdict out, dropUpdated only reads it, and
 * dropExited or performDrop clears it. performDrop reads the dragged data again, so it does not
 * depend on the stored verdict.
 */
#include "app/files/FileDropDelegate.hpp"

#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace morvane {

FileDropDelegate::FileDropDelegate(Open open, Reject reject, QObject *parent)
    : QObject(parent), m_open(std::move(open)), m_reject(std::move(reject))
{
}

std::vector<DroppedURL> FileDropDelegate::droppedURLs(const QMimeData &data)
{
    std::vector<DroppedURL> urls;
    if (!data.hasUrls()) {
        return urls;
    }
    for (const QUrl &url : data.urls()) {
        // Web links and other non-local URLs are skipped, so the result can be shorter than the
        // drag's list, or empty.
        if (!url.isLocalFile()) {
            continue;
        }
        const QString path = url.toLocalFile();
        if (path.isEmpty()) {
            continue;
        }
        // A file manager's URL of a folder seldom ends with a separator, so the file system
        // is asked once per item.
        const bool directory = path.endsWith(QLatin1Char('/')) || QFileInfo(path).isDir();
        urls.push_back({std::filesystem::path(path.toStdString()), directory});
    }
    return urls;
}

bool FileDropDelegate::validateDrop(const QMimeData &data) const
{
    if (!data.hasUrls()) {
        return false;
    }
    const QList<QUrl> urls = data.urls();
    return std::any_of(urls.begin(), urls.end(), [](const QUrl &url) { return url.isLocalFile(); });
}

void FileDropDelegate::dropEntered(const QMimeData &data)
{
    const std::vector<DroppedURL> urls = droppedURLs(data);
    setState(FileDropTarget::State::accepting(static_cast<int>(urls.size())));
    setState(FileDropTarget::state(urls));
}

bool FileDropDelegate::dropUpdated() const
{
    return m_state.opensSomething();
}

void FileDropDelegate::dropExited()
{
    setState(FileDropTarget::State::inactive());
}

bool FileDropDelegate::performDrop(const QMimeData &data)
{
    // Cleared before the callbacks run, so the verdict is already gone while files open or a
    // message is shown.
    setState(FileDropTarget::State::inactive());
    const std::vector<DroppedURL> urls = droppedURLs(data);
    const std::vector<DroppedURL> openable = FileDropTarget::openable(urls);
    if (!openable.empty()) {
        if (m_open) {
            std::vector<std::filesystem::path> paths;
            for (const DroppedURL &url : openable) {
                paths.push_back(url.path);
            }
            m_open(std::move(paths));
        }
    } else if (m_reject) {
        m_reject(FileDropTarget::rejection(urls));
    }
    // True in the rejected case as well: the result does not tell whether files were opened.
    return true;
}

void FileDropDelegate::setState(FileDropTarget::State state)
{
    // An equal state sends no signal, so listeners hear of real changes only.
    if (state == m_state) {
        return;
    }
    m_state = std::move(state);
    emit stateChanged();
}

} // namespace morvane
