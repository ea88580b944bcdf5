#pragma once

// An actor: a plain synchronous object owned by one worker thread. Every call reaches it
// through run(), which queues the call on the actor's single-thread pool and returns a
// QFuture that the main thread awaits (co_await with QCoro, or .then()). Calls run one at
// a time, in the order they were made.

#include <exception>
#include <memory>
#include <type_traits>
#include <utility>

#include <QFuture>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace morvane {

void configureSerialPool(QThreadPool &pool);

// The exception an actor's call threw: a failed future holds it wrapped in
// QUnhandledException; anything else is given back as it is.
std::exception_ptr unwrapWorkerFailure(std::exception_ptr error);

template <typename T>
class Actor {
public:
    explicit Actor(std::unique_ptr<T> object) : m_object(std::move(object))
    {
        configureSerialPool(m_pool);
    }
    ~Actor() { m_pool.waitForDone(); }
    Actor(const Actor &) = delete;
    Actor &operator=(const Actor &) = delete;

    // Runs `call(object)` on the actor's thread. An exception thrown by the call fails
    // the future (as QUnhandledException holding the original exception).
    template <typename F>
    auto run(F call) -> QFuture<std::invoke_result_t<F, T &>>
    {
        T *object = m_object.get();
        return QtConcurrent::run(&m_pool, [object, call = std::move(call)]() mutable {
            return call(*object);
        });
    }

    // Waits until every queued call has run (for quitting and tests).
    void waitForIdle() { m_pool.waitForDone(); }

private:
    std::unique_ptr<T> m_object;
    QThreadPool m_pool;
};

} // namespace morvane
