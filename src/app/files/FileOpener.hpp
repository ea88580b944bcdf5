#pragma once

// Opens a location the user named into the open-file store, reading and decoding the
// file on a worker thread while the main thread stays free.

#include <filesystem>

#include <QCoro/QCoroTask>
#include <QFuture>
#include <QObject>
#include <QPointer>

#include "app/files/OpenFileStore.hpp"
#include "core/files/TextFile.hpp"
#include "core/shared/Uuid.hpp"

namespace morvane {

class FileOpener : public QObject {
    Q_OBJECT

public:
    explicit FileOpener(OpenFileStore *store, QObject *parent = nullptr);

    OpenFileStore *store() const { return m_store; }

    // The id of the open file for the location: the one already open at its canonical
    // path, or one read now. Fails with Failure<FileOpenError>, leaving the store as it
    // was. Call on the main thread.
    QCoro::Task<Uuid> open(std::filesystem::path location);

    // Reads a file on the shared worker pool (opening, and the shell's reload). The
    // future fails with the reader's Failure<FileOpenError> itself.
    static QFuture<TextFile> read(std::filesystem::path url);

private:
    QPointer<OpenFileStore> m_store;
};

} // namespace morvane
