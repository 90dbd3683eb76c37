/*
 * Counts failed sign-ins in two tables of the same shape, one keyed by the user name cut to 64
 * characters and one by the address text, both under one mutex and one monotonic clock. `add`
 * records a failure in both tables, `lockedFor` reports the longer of the two remaining lockouts,
 * and `succeeded` clears only the name's record.
 */
#include "signinfailures.h"

#include <QMutexLocker>

#include <algorithm>

namespace mvpda::server {

namespace {

// Names longer than any user's are counted by their start, so a key stays small.
constexpr qsizetype MaxKeyLength = 64;

} // namespace

// The failure maximums and key count are clamped to at least 1; the windows are taken as given.
SignInFailures::SignInFailures(const HttpLimits& limits)
    : maxKeys_(std::max(1, limits.maxSignInKeys)), users_{std::max(1, limits.maxUserSignInFailures),
                                                          limits.userSignInWindowMs,
                                                          {}},
      addresses_{std::max(1, limits.maxAddressSignInFailures), limits.addressSignInWindowMs, {}} {
    clock_.start();
}

qint64 SignInFailures::lockedFor(const QString& user, const QHostAddress& address) const {
    const QMutexLocker lock(&mutex_);
    const qint64 now = clock_.elapsed();
    // A sign-in is refused while either its name or its address is locked.
    return std::max(lockedFor(users_, user.left(MaxKeyLength), now),
                    lockedFor(addresses_, address.toString(), now));
}

void SignInFailures::add(const QString& user, const QHostAddress& address) {
    const QMutexLocker lock(&mutex_);
    const qint64 now = clock_.elapsed();
    add(users_, user.left(MaxKeyLength), now);
    add(addresses_, address.toString(), now);
}

void SignInFailures::succeeded(const QString& user) {
    const QMutexLocker lock(&mutex_);
    // The address keeps its failures, so trying many names from one address still counts against
    // it.
    users_.keys.remove(user.left(MaxKeyLength));
}

qint64 SignInFailures::lockedFor(const Kind& kind, const QString& key, qint64 now) const {
    const auto failures = kind.keys.constFind(key);
    // A lockout that has already passed gives a negative difference, which max turns into 0.
    return failures == kind.keys.constEnd() ? 0 : std::max<qint64>(0, failures->lockedUntil - now);
}

void SignInFailures::add(Kind& kind, const QString& key, qint64 now) {
    auto failures = kind.keys.find(key);
    if (failures == kind.keys.end()) {
        // Evicts the key whose latest failure is oldest. Each stored key holds at least one time,
        // since `max` is at least 1, so constLast is defined.
        if (kind.keys.size() >= maxKeys_) {
            const auto longestAgo = std::min_element(
                kind.keys.begin(), kind.keys.end(), [](const Failures& a, const Failures& b) {
                    return a.times.constLast() < b.times.constLast();
                });
            kind.keys.erase(longestAgo);
        }
        failures = kind.keys.insert(key, {});
    }
    failures->times << now;
    // Only the last `max` failure times are kept.
    if (failures->times.size() > kind.max)
        failures->times.removeFirst();
    // For example, with a maximum of 5 and a window of 60000, failures at 0, 10000, 20000, 30000
    // and 40000 lock until 100000; each later failure at the maximum can move the lockout on.
    if (failures->times.size() == kind.max && now - failures->times.constFirst() < kind.windowMs)
        failures->lockedUntil = now + kind.windowMs;
}

} // namespace mvpda::server
