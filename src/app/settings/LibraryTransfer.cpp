/*
 * Writes clipboard items to a library file and reads such a file back in two steps. An export
 * filters the items, streams their encoded text through a buffer into an atomic file, then frees
 * them before reporting. An import first runs `readFile`, which touches no repository and so can
 * run on another thread, and then hands its `ReadFile` to `importRead` for the merge. Both
 * directions end in a `Result`, whose `message` turns the counts into the sentence the user reads.
 */
#include "app/settings/LibraryTransfer.hpp"

#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

#include <QFileInfo>
#include <QStringList>
#include <QtConcurrent/QtConcurrentRun>

#include "core/files/AtomicFile.hpp"
#include "core/files/CappedRead.hpp"
#include "core/shared/FileDescriptor.hpp"

namespace morvane::LibraryTransfer {
namespace {

QString entries(std::size_t count)
{
    return QString("%1 entr%2").arg(static_cast<qulonglong>(count)).arg(count == 1 ? "y" : "ies");
}

QString number(std::size_t count)
{
    return QString::number(static_cast<qulonglong>(count));
}

// The text is copied into a QString at once, since a later strerror call may reuse its buffer.
QString systemMessage(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

Result Result::failed(QString message)
{
    Result result;
    result.kind = Kind::failed;
    result.failure = std::move(message);
    return result;
}

std::optional<QString> Result::message() const
{
    switch (kind) {
    case Kind::exported: {
        QString text = "Exported " + entries(count) + " to " + QFileInfo(path).fileName() + ".";
        if (leftOutSensitive > 0) {
            text += " Left out " + entries(leftOutSensitive) + " flagged as sensitive.";
        }
        return text;
    }
    case Kind::imported: {
        // Entries dropped for their dates never reached the repository, so they are added to its
        // own count. With 5 added, `skipped()` at 3 and 1 date out of range, the line begins
        // "Imported 5, skipped 4".
        const QString head = "Imported " + number(outcome.added) + ", skipped " +
                             number(outcome.skipped() + outOfRangeDates);
        // The short form also covers an import that skipped nothing: both counts are 0 and equal.
        if (outcome.skipped() == outcome.alreadyInLibrary && outOfRangeDates == 0) {
            return head + " already in the library.";
        }
        QStringList reasons;
        const auto reason = [&](std::size_t count, const char *why) {
            if (count > 0) {
                reasons << number(count) + " " + why;
            }
        };
        reason(outcome.alreadyInLibrary, "already in the library");
        reason(outcome.tooLong, "longer than the largest copy kept");
        reason(outcome.expired, "already expired");
        reason(outcome.overHistoryLimit, "beyond the history limit");
        reason(outOfRangeDates, "with a date outside the years 1678 to 2261");
        return head + ": " + reasons.join(", ") + ".";
    }
    case Kind::failed:
        return failure;
    case Kind::cancelled:
        return std::nullopt;
    }
    return std::nullopt;
}

Result exportItems(std::vector<ClipboardItem> items, const QString &path, bool includesSensitive,
                   Date now)
{
    // These point into `items`, which must not change or be freed until `encode` has returned.
    std::vector<const ClipboardItem *> written;
    written.reserve(items.size());
    std::size_t leftOut = 0;
    for (const auto &item : items) {
        if (item.isSensitive && !includesSensitive) {
            ++leftOut;
            continue;
        }
        written.push_back(&item);
    }
    // The library is private whatever the file it replaces allowed.
    AtomicWriteOptions options;
    options.mode = 0600;
    AtomicFile file(path.toStdString(), options);
    // The entries go to the file as they are encoded, a few at a time: however large the
    // library, its texts are held once, here.
    constexpr std::size_t bufferBytes = 1 << 20;
    std::string buffer;
    // When the file could not be set up, nothing is encoded; `commit` below still runs and its
    // result is the one reported.
    if (!file.error()) {
        buffer.reserve(bufferBytes);
        encode(now, written, [&](std::string_view piece) {
            buffer.append(piece);
            // The size is tested after appending, so the buffer may pass 1 MiB by part of a piece:
            // 1,048,000 bytes plus a piece of 1,000 makes 1,049,000, over 1,048,576, and all of it
            // is written at once.
            if (buffer.size() >= bufferBytes) {
                file.append(buffer);
                buffer.clear();
            }
        });
        // Writes the remainder that never reached the threshold; without it the end of the
        // document would be lost.
        file.append(buffer);
    }
    const auto error = file.commit();
    // Taken before `written` is emptied, because the success message needs it.
    const std::size_t count = written.size();
    // The texts were many small blocks, which the heaps keep once freed.
    written.clear();
    // Swapping with an empty vector gives up the storage itself, where `clear` would keep the
    // capacity. This comes before the error check, so a failed export frees its memory too.
    std::vector<ClipboardItem>().swap(items);
    malloc_trim(0);
    if (error) {
        return Result::failed("Export failed: " + QString::fromStdString(error.message()) + ".");
    }
    Result result;
    result.kind = Result::Kind::exported;
    result.count = count;
    result.path = path;
    result.leftOutSensitive = leftOut;
    return result;
}

ReadFile readFile(const QString &path, std::size_t limit)
{
    const auto fail = [](QString why) { return ReadFile{std::nullopt, std::move(why)}; };
    // Non-blocking, so that a named pipe cannot hold the reader.
    FileDescriptor file(::open(path.toLocal8Bit().constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!file) {
        return fail(systemMessage(errno) + ".");
    }
    struct stat status {};
    // Asks about the open descriptor, not the path, so the checks hold for the very file that is
    // read even if the path is replaced meanwhile.
    if (::fstat(file.get(), &status) != 0) {
        return fail(systemMessage(errno) + ".");
    }
    // A directory can be opened read-only as well, so opening alone does not rule one out.
    if (!S_ISREG(status.st_mode)) {
        return fail("It is not a regular file.");
    }
    const auto tooLarge = [&] {
        return fail(
            QString("The file is larger than %1 bytes, the most Morvane reads as a library.")
                .arg(static_cast<qulonglong>(limit)));
    };
    // Refused before a byte is read when its size says so; one that grows meanwhile is cut
    // off by the read.
    const auto stated = static_cast<std::size_t>(std::max<off_t>(status.st_size, 0));
    // The limit is inclusive: a file of exactly `limit` bytes passes.
    if (stated > limit) {
        return tooLarge();
    }
    const auto text = readCapped(file.get(), limit, stated);
    if (!text) {
        return fail(systemMessage(errno) + ".");
    }
    // Catches what the stated size missed, such as a file that grew or one under /proc that states
    // 0.
    if (text->size() > limit) {
        return tooLarge();
    }
    try {
        // A `DecodingError` becomes the text in `error`; other exceptions pass on to the caller.
        return ReadFile{Document::decode(*text), {}};
    } catch (const DecodingError &error) {
        return fail(QString::fromStdString(error.what()));
    }
}

QFuture<ReadFile> readFileInBackground(const QString &path)
{
    // The path is captured by value, since the task may outlive the caller's reference.
    return QtConcurrent::run([path] { return readFile(path); });
}

Result importRead(ReadFile read, ClipboardRepository &repository)
{
    if (!read.document) {
        return Result::failed("Import failed: " + read.error);
    }
    Result result;
    result.kind = Result::Kind::imported;
    result.outOfRangeDates = read.document->outOfRangeDates;
    result.outcome = repository.importItems(std::move(read.document->items));
    return result;
}

} // namespace morvane::LibraryTransfer
