/*
 * Wraps a log so that a mutex shared by every copy of the result lets only one call run at a time.
 */
#include "serverlog.h"

#include <QMutex>

#include <memory>

namespace mvpda::server {

ServerLog Serialized(ServerLog log) {
    auto mutex = std::make_shared<QMutex>();
    return [mutex, log = std::move(log)](const QString& line) {
        const QMutexLocker lock(mutex.get());
        log(line);
    };
}

} // namespace mvpda::server
