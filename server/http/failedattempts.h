#pragma once

#include <QHash>
#include <QHostAddress>

namespace mvpda::server {

// Failed attempts per address, such as unknown API tokens: an address that fails `max` times
// within a window, which starts at its first failure, is locked out for the rest of that window.
// At most `maxAddresses` addresses are kept; beyond, the one whose window began first is
// forgotten. Times are milliseconds of a clock the caller keeps. Used on one thread.
class FailedAttempts {
public:
    FailedAttempts(int max, qint64 windowMs, int maxAddresses)
        : max_(max), windowMs_(windowMs), maxAddresses_(maxAddresses) {}

    void add(const QHostAddress& address, qint64 now);
    // How long the address is locked out for; 0 when it may try.
    qint64 lockedFor(const QHostAddress& address, qint64 now) const;
    qsizetype addresses() const { return windows_.size(); }

private:
    struct Window {
        qint64 start = 0;
        int failures = 0;
    };
    void makeRoom(qint64 now);

    int max_;
    qint64 windowMs_;
    int maxAddresses_;
    QHash<QHostAddress, Window> windows_;
};

} // namespace mvpda::server
