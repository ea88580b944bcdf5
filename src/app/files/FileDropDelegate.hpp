#pragma once

// The main window's drop handler for dragged files: keeps the window's drop verdict up to
// date while a drag moves over it and, on drop, hands the openable files to `open` or the
// reason nothing opens to `reject`. The window forwards its drag events here and shows the
// overlay from `state()`. Main thread only.

#include <functional>
#include <vector>

#include <QObject>

#include "core/files/FileDropTarget.hpp"

class QMimeData;

namespace morvane {

class FileDropDelegate final : public QObject {
    Q_OBJECT

public:
    // The openable files of a drop, in the drag's order.
    using Open = std::function<void(std::vector<std::filesystem::path>)>;
    using Reject = std::function<void(const std::string &message)>;

    FileDropDelegate(Open open, Reject reject, QObject *parent = nullptr);

    const FileDropTarget::State &state() const { return m_state; }

    // The dragged local files and folders, in the drag's order; a folder is told by its
    // path's trailing separator or, failing that, by asking the file system.
    static std::vector<DroppedURL> droppedURLs(const QMimeData &data);

    // Whether the drag holds at least one local file or folder.
    bool validateDrop(const QMimeData &data) const;
    // Shows at once that the items are being looked at, then the verdict for them.
    void dropEntered(const QMimeData &data);
    // Whether the drop would be taken (a copy) at the current verdict.
    bool dropUpdated() const;
    void dropExited();
    // Hides the verdict, then opens what can be opened or reports why nothing can.
    bool performDrop(const QMimeData &data);

signals:
    void stateChanged();

private:
    void setState(FileDropTarget::State state);

    Open m_open;
    Reject m_reject;
    FileDropTarget::State m_state = FileDropTarget::State::inactive();
};

} // namespace morvane
