#pragma once

#include "httplimits.h"

#include <QElapsedTimer>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QMutex>
#include <QString>

namespace mvpda::server {

// The failed sign-ins to the office console, per user name and per address: a name (known or
// not) or an address that fails its maximum number of times within its window is locked out for
// a window's time from that last failure. Bounded: beyond HttpLimits::maxSignInKeys names or
// addresses, the one that failed longest ago is forgotten. Safe on several threads at once.
class SignInFailures {
public:
    explicit SignInFailures(const HttpLimits& limits = {});

    // How long sign-ins of the name or from the address are refused, in ms; 0 when they may try.
    qint64 lockedFor(const QString& user, const QHostAddress& address) const;
    void add(const QString& user, const QHostAddress& address);
    // A successful sign-in: the name starts afresh (the address does not).
    void succeeded(const QString& user);

private:
    struct Failures {
        QList<qint64> times; // the last ones, at most the maximum
        qint64 lockedUntil = 0;
    };
    struct Kind {
        int max;
        qint64 windowMs;
        QHash<QString, Failures> keys;
    };
    void add(Kind& kind, const QString& key, qint64 now);
    qint64 lockedFor(const Kind& kind, const QString& key, qint64 now) const;

    int maxKeys_;
    mutable QMutex mutex_;
    Kind users_;
    Kind addresses_;
    QElapsedTimer clock_;
};

} // namespace mvpda::server
