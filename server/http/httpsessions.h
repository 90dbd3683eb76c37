#pragma once

#include "httplimits.h"
#include "httprequest.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QElapsedTimer>
#include <QHash>
#include <QMutex>
#include <QString>

#include <optional>

namespace mvpda::server {

// The name of the cookie that carries the console's session.
inline constexpr char SessionCookieName[] = "mvpda_session";

// The office console's sessions, in memory: each a random id (the cookie's value), the signed-in
// user with the store they may see, and a token every form of the session carries. A session
// idle for longer than HttpLimits::sessionIdleMs ends; beyond HttpLimits::maxSessions the one
// idle longest is dropped. Safe to use on several threads at once.
class HttpSessions {
public:
    explicit HttpSessions(const HttpLimits& limits = {});

    struct Opened {
        QByteArray id;
        HttpSignIn signIn;
    };
    // A new session with a fresh id and token.
    Opened open(const QString& user, const QString& store);
    // The session the request's cookie names, as it was last used; no value without one that is
    // still open. `touch` counts the request as a use.
    std::optional<HttpSignIn> find(const HttpRequest& request, bool touch = true);
    // Ends the session the request's cookie names.
    void close(const HttpRequest& request);
    qsizetype size() const;

private:
    struct Session {
        HttpSignIn signIn;
        qint64 lastUse = 0;
    };
    void dropIdle(qint64 now);

    qint64 idleMs_;
    int maxSessions_;
    mutable QMutex mutex_;
    QHash<QByteArray, Session> sessions_;
    QElapsedTimer clock_;
};

// The values of the session cookies a request carries (a browser may send more than one).
QByteArrayList SessionCookies(const HttpRequest& request);
// The Set-Cookie value that hands the browser the session: only for this server's pages, never
// to scripts nor with requests from other sites, and over TLS only when it came over TLS.
QByteArray SessionCookie(const QByteArray& id, bool encrypted);
// The Set-Cookie value that makes the browser forget the session.
QByteArray ExpiredSessionCookie(bool encrypted);
// Whether the token a form carried is the session's, compared in constant time.
bool SameToken(const QByteArray& sent, const QByteArray& expected);

} // namespace mvpda::server
