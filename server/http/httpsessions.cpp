/*
 * Keeps the console's sessions in a hash guarded by a mutex, keyed by random URL-safe ids and
 * stamped with times from a monotonic clock. `open` creates a session, `find` looks one up by the
 * request's cookie values, and `close` removes them. Idle sessions are dropped lazily: `open`
 * sweeps them all, while `find` erases only the ones it meets. Free functions read the Cookie
 * header, build the Set-Cookie values and compare form tokens.
 */
#include "httpsessions.h"

#include <QMutexLocker>

#include <algorithm>

#include <sodium.h>

namespace mvpda::server {

namespace {

// 32 random bytes give 43 base64url characters once the padding is left off.
constexpr int RandomBytes = 32;

QByteArray randomText() {
    QByteArray random(RandomBytes, Qt::Uninitialized);
    randombytes_buf(random.data(), size_t(random.size()));
    const QByteArray text =
        random.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    // The raw bytes are wiped after encoding, so only their text leaves the function.
    sodium_memzero(random.data(), size_t(random.size()));
    return text;
}

QByteArray cookieAttributes(bool encrypted) {
    // Secure is added only for encrypted connections, so that over plain HTTP the browser still
    // sends the cookie back.
    return QByteArray("; Path=/; HttpOnly; SameSite=Strict") + (encrypted ? "; Secure" : "");
}

} // namespace

HttpSessions::HttpSessions(const HttpLimits& limits)
    : idleMs_(limits.sessionIdleMs), maxSessions_(std::max(1, limits.maxSessions)) {
    clock_.start();
}

HttpSessions::Opened HttpSessions::open(const QString& user, const QString& store) {
    // Both random values are drawn before the lock is taken, which keeps the locked part short.
    Opened opened{randomText(), {user, store, randomText()}};
    const QMutexLocker lock(&mutex_);
    const qint64 now = clock_.elapsed();
    // Sweeping before counting means idle sessions are removed first and do not push out live
    // ones.
    dropIdle(now);
    // Evicts by least recent use. For example, with a limit of 2 and sessions last used at 100 and
    // 400, the one at 100 goes.
    while (sessions_.size() >= maxSessions_) {
        const auto oldest = std::min_element(
            sessions_.begin(), sessions_.end(),
            [](const Session& a, const Session& b) { return a.lastUse < b.lastUse; });
        sessions_.erase(oldest);
    }
    sessions_.insert(opened.id, {opened.signIn, now});
    return opened;
}

std::optional<HttpSignIn> HttpSessions::find(const HttpRequest& request, bool touch) {
    // The header is parsed before locking, and up to four ids are tried in order; the first open
    // one wins.
    const QByteArrayList ids = SessionCookies(request);
    const QMutexLocker lock(&mutex_);
    const qint64 now = clock_.elapsed();
    for (const QByteArray& id : ids) {
        const auto session = sessions_.find(id);
        if (session == sessions_.end())
            continue;
        // The comparison is >=, so with idleMs_ 60000 a session last used at 1000 is expired at
        // 61000.
        if (now - session->lastUse >= idleMs_) {
            sessions_.erase(session);
            continue;
        }
        // With `touch` false, a request can read a session without extending its life.
        if (touch)
            session->lastUse = now;
        return session->signIn;
    }
    return std::nullopt;
}

void HttpSessions::close(const HttpRequest& request) {
    const QByteArrayList ids = SessionCookies(request);
    const QMutexLocker lock(&mutex_);
    // Every id the request carries is removed; ids with no session are ignored.
    for (const QByteArray& id : ids)
        sessions_.remove(id);
}

qsizetype HttpSessions::size() const {
    const QMutexLocker lock(&mutex_);
    return sessions_.size();
}

void HttpSessions::dropIdle(qint64 now) {
    sessions_.removeIf([&](const auto& entry) { return now - entry.value().lastUse >= idleMs_; });
}

QByteArrayList SessionCookies(const HttpRequest& request) {
    QByteArrayList ids;
    // Several Cookie headers arrive joined with ", "; cookies of one are separated by "; ".
    for (QByteArray pair : request.header("cookie").replace(',', ';').split(';')) {
        pair = pair.trimmed();
        const qsizetype equals = pair.indexOf('=');
        // `equals > 0` rejects pairs with an empty name, and the name is compared after trimming.
        if (equals > 0 && pair.left(equals).trimmed() == SessionCookieName) {
            const QByteArray value = pair.mid(equals + 1).trimmed();
            // Empty values are skipped, and at most four are kept, which bounds the lookups done
            // for each request.
            if (!value.isEmpty() && ids.size() < 4)
                ids << value;
        }
    }
    return ids;
}

QByteArray SessionCookie(const QByteArray& id, bool encrypted) {
    return SessionCookieName + QByteArray("=") + id + cookieAttributes(encrypted);
}

QByteArray ExpiredSessionCookie(bool encrypted) {
    // The same Path and flags as the original cookie are used, so the browser matches it and
    // deletes it.
    return SessionCookieName + QByteArray("=; Max-Age=0") + cookieAttributes(encrypted);
}

bool SameToken(const QByteArray& sent, const QByteArray& expected) {
    // An empty expected token never matches. Lengths are checked first because sodium_memcmp
    // compares only equal lengths; only the content comparison runs in constant time.
    return !expected.isEmpty() && sent.size() == expected.size() &&
           sodium_memcmp(sent.constData(), expected.constData(), size_t(expected.size())) == 0;
}

} // namespace mvpda::server
