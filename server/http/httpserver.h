#pragma once

#include "failedattempts.h"
#include "httpexchange.h"
#include "httplimits.h"
#include "httprouter.h"
#include "httpsessions.h"
#include "server/base/access.h"
#include "server/base/serverlog.h"
#include "server/base/summarisedlog.h"

#include <QElapsedTimer>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QThreadPool>

#include <functional>
#include <memory>
#include <optional>

namespace mvpda::server {

// Who a presented API token is; no value for a token that is not known. Runs on the threads that
// build the pages, several at once.
using HttpTokenCheck = std::function<std::optional<HttpGrant>(const QByteArray& token)>;

// The server's own HTTP port: the router's pages and API, one request per connection, over plain
// HTTP or TLS. Connections are served on the event loop of the thread the server lives in, which
// never waits: pages are built on threads of the server's own, request bodies are written to
// files and files are sent in pieces as the client reads them. The connections are bounded in all
// and per address; when all are taken, a new one takes the place of the one that has waited
// longest for its request head, so that clients which connect and send nothing, or a byte now
// and then, cannot shut the pages out.
//
// Routes that want an API token (HttpAccess::Read, Write) are gated: before the body is read, a
// request over plain HTTP from outside HttpLimits::plainApiFrom is refused (unless
// allowPlainApi), an address with too many unknown tokens gets 429, a request without
// "Authorization: Bearer <token>" gets 401; then, on a page thread, the token check says who it
// is: unknown gets 401 (and counts as a failure of the address), a read-only token gets 403 on a
// Write route, else the route runs with request.grant set.
//
// The office console's routes (HttpAccess::SignedIn, SignedInOrPublic) want the session the
// request's cookie names: without one, a GET or HEAD is sent on to the sign-in page (which sends
// it back after), anything else gets 403. A POST of a session has its form read on a page thread
// and must carry the session's token in its field "csrf", else 403; the route then runs with
// request.signIn and request.form set. With a public status, a GET of a SignedInOrPublic route
// without a session is served too, without request.signIn.
class HttpServer : public QObject {
public:
    HttpServer(HttpRouter router, ServerLog log, AccessList allowed, HttpLimits limits = {},
               QObject* parent = nullptr);
    // Waits for the pages being built.
    ~HttpServer() override;

    // Without a check every token is unknown.
    void setTokenCheck(HttpTokenCheck check) { tokenCheck_ = std::move(check); }
    // The console's sessions, which the sign-in page opens; without them no one is signed in.
    void setSessions(std::shared_ptr<HttpSessions> sessions) { sessions_ = std::move(sessions); }
    // Whether the front page is served without sign-in to the addresses let in; before listen().
    void setPublicStatus(bool publicStatus) { publicStatus_ = publicStatus; }
    // Serves HTTPS with the configuration's certificate and key; before listen().
    void setTls(const QSslConfiguration& tls);

    // Port 0 takes any free port; port() then tells which. The IPv6 any-address ("::") takes IPv4
    // clients as well.
    bool listen(const QHostAddress& address, quint16 port);
    QString errorString() const { return listener_->errorString(); }
    QHostAddress address() const { return listener_->serverAddress(); }
    quint16 port() const { return listener_->serverPort(); }
    // "http://HOST:PORT" or "https://HOST:PORT", an IPv6 host in brackets.
    QString url() const;

private:
    // What a page thread made of a request.
    struct Built {
        std::optional<HttpResponse> response; // none when the connection ended meanwhile
        bool unknownToken = false;
        QString unreadForm;  // why the posted form could not be read
        QStringList spooled; // the form's files, removed as the exchange ends
    };
    // The console gate's answer to a request without a session; no value when it is served.
    std::optional<HttpResponse> withoutSession(const HttpRequest& request, HttpAccess access) const;
    // On a page thread: the request's session and form, or the answer that refuses it.
    std::optional<HttpResponse> signIn(HttpRequest& request, HttpAccess access,
                                       Built& outcome) const;

    void useListener(std::unique_ptr<QTcpServer> listener);
    void takePending();
    void admit(QTcpSocket* socket);
    // The connections that hold a place, in all and of one address.
    int served() const;
    int servedFrom(const QHostAddress& peer) const;
    HttpExchange* longestWaitingForHead() const;
    std::optional<HttpResponse> checkHead(const HttpRequest& request);
    void build(HttpExchange& exchange, const HttpRequest& request);
    void built(quint64 exchange, const HttpRequest& request, const Built& outcome);

    HttpRouter router_;
    ServerLog log_;
    SummarisedLog refusals_;
    AccessList allowed_;
    HttpLimits limits_;
    HttpTokenCheck tokenCheck_;
    std::shared_ptr<HttpSessions> sessions_;
    bool publicStatus_ = false;
    std::unique_ptr<QTcpServer> listener_;
    bool tls_ = false;
    // Why each connection in its TLS handshake would be refused, were it to end now.
    QHash<const QObject*, std::shared_ptr<QString>> handshakes_;
    bool takeQueued_ = false;
    quint64 lastId_ = 0;
    QList<HttpExchange*> open_; // in the order they connected
    int building_ = 0;
    FailedAttempts failures_;
    QElapsedTimer clock_; // of the failures
    QThreadPool pages_;
};

} // namespace mvpda::server
