#include "app/files/FileOpener.hpp"

#include <exception>

#include <QCoro/QCoroFuture>
#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>

#include "core/files/FileOpenError.hpp"
#include "core/files/FilePath.hpp"
#include "core/files/TextFileReader.hpp"
#include "core/shared/Error.hpp"
#include "platform/files/ContentType.hpp"

namespace morvane {

FileOpener::FileOpener(OpenFileStore *store, QObject *parent) : QObject(parent), m_store(store) {}

QFuture<TextFile> FileOpener::read(std::filesystem::path url)
{
    // Through a promise so that the failure reaches the awaiting side as the reader's
    // own exception, not wrapped as an unhandled one.
    return QtConcurrent::run([url = std::move(url)](QPromise<TextFile> &promise) {
        try {
            promise.addResult(TextFileReader::read(url, &ContentType::of));
        } catch (...) {
            promise.setException(std::current_exception());
        }
    });
}

QCoro::Task<Uuid> FileOpener::open(std::filesystem::path location)
{
    // Held locally: nothing of `this` is touched once the coroutine has suspended.
    const QPointer<OpenFileStore> store = m_store;
    const std::filesystem::path url = FilePath::canonical(location);
    if (auto existing = store->file(url)) {
        co_return existing->id;
    }

    TextFile file = co_await read(url);

    // The store outlives every open in the program; without it there is nowhere to put
    // the file, so the open fails as if the file could not be read.
    if (!store) {
        throw Failure<FileOpenError>(FileOpenError::unreadable(FilePath::lastComponent(url)));
    }
    // Another open of the same location may have finished while this one was reading.
    if (auto existing = store->file(url)) {
        co_return existing->id;
    }
    co_return store->open(std::move(file)).id;
}

} // namespace morvane
