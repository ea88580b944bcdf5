#pragma once

// Awaiting a QFuture with QCoro copies its result out of the future, which keeps its own
// until it is destroyed: a large result (a whole library) is then held twice. Awaiting
// takeResult(future) instead moves the result out, leaving the future empty.

#include <coroutine>
#include <type_traits>
#include <utility>

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>

namespace morvane {

template <typename T> class TakenResult {
    static_assert(std::is_nothrow_move_constructible_v<T>,
                  "a result that cannot move without throwing would be copied out");

public:
    explicit TakenResult(QFuture<T> future) : m_future(std::move(future)) {}

    bool await_ready() const noexcept { return m_future.isFinished() || m_future.isCanceled(); }

    void await_suspend(std::coroutine_handle<> awaiting)
    {
        auto *watcher = new QFutureWatcher<T>();
        QObject::connect(watcher, &QFutureWatcherBase::finished, [watcher, awaiting] {
            watcher->deleteLater();
            awaiting.resume();
        });
        watcher->setFuture(m_future);
    }

    // The result, moved out; a failed future throws its exception, as co_await does.
    T await_resume()
    {
        m_future.waitForFinished();
        if (!m_future.isValid()) {
            return m_future.result();
        }
        return m_future.takeResult();
    }

private:
    QFuture<T> m_future;
};

template <typename T> TakenResult<T> takeResult(QFuture<T> future)
{
    return TakenResult<T>(std::move(future));
}

} // namespace morvane
