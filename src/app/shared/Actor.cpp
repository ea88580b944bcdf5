#include "app/shared/Actor.hpp"

namespace morvane {

void configureSerialPool(QThreadPool &pool)
{
    pool.setMaxThreadCount(1);
    // Keep the thread: SQLite and sockets like to stay on one thread.
    pool.setExpiryTimeout(-1);
}

} // namespace morvane
