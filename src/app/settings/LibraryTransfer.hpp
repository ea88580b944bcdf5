#pragma once

// Saving the whole library to a file and reading such a file back. The file panels belong to
// the view; these operations take the path it chose. Export writes the file atomically with
// mode 0600 and leaves sensitive clips out unless told to write them in the clear. Import
// reads at most `maximumFileBytes` off the main thread, refuses a file it does not know,
// and merges through the repository, which says what it skipped and why.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <QFuture>
#include <QString>

#include "app/clipboard/ClipboardRepository.hpp"
#include "core/clipboard/LibraryTransferDocument.hpp"

namespace morvane::LibraryTransfer {

// Four times the file of the longest history the settings offer, 20,000 clips of the sizes
// a developer copies (about 340 MB).
inline constexpr std::size_t maximumFileBytes = 1024u * 1024 * 1024;

struct Result {
    enum class Kind { exported, imported, failed, cancelled };
    Kind kind = Kind::cancelled;
    // exported
    std::size_t count = 0;
    QString path;
    std::size_t leftOutSensitive = 0;
    // imported
    ClipImportOutcome outcome;
    std::size_t outOfRangeDates = 0; // left out of the file's reading, before the merge
    // failed: the whole message
    QString failure;

    static Result cancelled() { return {}; }
    static Result failed(QString message);
    // What the user reads; absent for a cancelled operation.
    std::optional<QString> message() const;
};

// The file's text and what it holds, before anything is merged.
struct ReadFile {
    std::optional<Document> document;
    QString error; // when there is no document
};

// Takes the items and frees them once written, giving their memory back to the system: a
// large library's texts are read for the export alone.
Result exportItems(std::vector<ClipboardItem> items, const QString &path, bool includesSensitive,
                   Date now);
// Reads and decodes the file, refusing one of more than `limit` bytes; safe on any thread.
ReadFile readFile(const QString &path, std::size_t limit = maximumFileBytes);
QFuture<ReadFile> readFileInBackground(const QString &path);
// Merges what was read, its entries handed over without a copy; on the main thread.
Result importRead(ReadFile read, ClipboardRepository &repository);

} // namespace morvane::LibraryTransfer
