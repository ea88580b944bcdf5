#include "app/shared/Actor.hpp"

#include <QException>

namespace morvane {

void configureSerialPool(QThreadPool &pool)
{
    pool.setMaxThreadCount(1);
    // Keep the thread: SQLite and sockets like to stay on one thread.
    pool.setExpiryTimeout(-1);
}

std::exception_ptr unwrapWorkerFailure(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const QUnhandledException &wrapped) {
        if (wrapped.exception()) {
            return wrapped.exception();
        }
    } catch (...) {
    }
    return error;
}

} // namespace morvane
