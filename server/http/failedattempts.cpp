/*
 * Counts failures per address in fixed windows that start at the first failure, and evicts
 * addresses when the table is full.
 */
#include "failedattempts.h"

#include <algorithm>

namespace mvpda::server {

void FailedAttempts::add(const QHostAddress& address, qint64 now) {
    auto window = windows_.find(address);
    // A window that has run out is restarted, so old failures stop counting.
    if (window != windows_.end() && now - window->start >= windowMs_) {
        windows_.erase(window);
        window = windows_.end();
    }
    if (window == windows_.end()) {
        makeRoom(now);
        window = windows_.insert(address, {now, 0});
    }
    ++window->failures;
}

qint64 FailedAttempts::lockedFor(const QHostAddress& address, qint64 now) const {
    const auto window = windows_.constFind(address);
    if (window == windows_.constEnd() || window->failures < max_)
        return 0;
    // Example: a window starting at 1000 of 60000 ms, asked at 31000, stays locked for 30000 ms
    // more.
    return std::max<qint64>(0, window->start + windowMs_ - now);
}

void FailedAttempts::makeRoom(qint64 now) {
    if (windows_.size() < maxAddresses_)
        return;
    windows_.removeIf([&](const auto& entry) { return now - entry.value().start >= windowMs_; });
    // Expired windows go first; then the earliest-started are dropped until one more fits.
    while (windows_.size() >= std::max(1, maxAddresses_)) {
        const auto oldest =
            std::min_element(windows_.begin(), windows_.end(),
                             [](const Window& a, const Window& b) { return a.start < b.start; });
        windows_.erase(oldest);
    }
}

} // namespace mvpda::server
