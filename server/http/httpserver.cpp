/*
 * Accepts connections on a plain or TLS listener and admits each under the address list and the
 * connection limits. Each admitted connection is wrapped in an HttpExchange that calls back twice:
 * checkHead once the request head is read, so a refusal comes before any body arrives, and build
 * once the request is complete. build runs the route's gate and page on the page thread pool. It
 * posts the outcome through a queued call to built, which lowers building_, counts token failures
 * and finds the exchange again by its id, since the exchange may have ended meanwhile.
 */
#include "httpserver.h"

#include "httpform.h"
#include "server/base/listener.h"

#include <QFile>
#include <QUrl>

#include <QSslServer>
#include <QSslSocket>
#include <QTcpSocket>

#include <utility>

namespace mvpda::server {

using namespace Qt::StringLiterals;

namespace {

// Every 401 carries "WWW-Authenticate: Bearer", the scheme the API expects.
HttpResponse unauthorized(const QString& message) {
    HttpResponse response = HttpJsonError(401, "unauthorized", message);
    response.headers << qMakePair(QByteArray("WWW-Authenticate"), QByteArray("Bearer"));
    return response;
}

// A QSslServer that hands each connection over as its handshake starts, so that one whose
// handshake never completes is noticed: QSslServer closes some of them without a signal (a
// client that does not speak TLS at all).
class TlsListener : public QSslServer {
public:
    std::function<void(QSslSocket* socket)> onIncoming;

protected:
    // The base class makes the socket a direct child. It is found again by its descriptor and
    // handed on right away, so onIncoming can connect to its handshake signals.
    void incomingConnection(qintptr handle) override {
        QSslServer::incomingConnection(handle);
        for (QSslSocket* socket : findChildren<QSslSocket*>(Qt::FindDirectChildrenOnly))
            if (socket->socketDescriptor() == handle) {
                onIncoming(socket);
                return;
            }
    }
};

bool isConsole(HttpAccess access) {
    return access == HttpAccess::SignedIn || access == HttpAccess::SignedInOrPublic;
}

bool isApi(HttpAccess access) {
    return access == HttpAccess::Read || access == HttpAccess::Write;
}

bool isRead(const HttpRequest& request) {
    return request.method == "GET" || request.method == "HEAD";
}

// The sign-in page, which sends the browser back to the request's path and query after.
HttpResponse toSignIn(const HttpRequest& request) {
    // Example: GET /orders?page=2 is sent to /login?next=%2Forders%3Fpage%3D2, with the whole
    // target percent-encoded into one query value.
    QString target = request.path;
    if (!request.query.isEmpty())
        target += u'?' + request.query.toString(QUrl::FullyEncoded);
    HttpResponse response{303, "text/plain; charset=utf-8", {}, {}, {}};
    response.headers << qMakePair(QByteArray("Location"),
                                  "/login?next=" + QUrl::toPercentEncoding(target));
    return response;
}

} // namespace

HttpServer::HttpServer(HttpRouter router, ServerLog log, AccessList allowed, HttpLimits limits,
                       QObject* parent)
    : QObject(parent), router_(std::move(router)), log_(Serialized(std::move(log))),
      refusals_(log_, limits.logSummaryMs), allowed_(std::move(allowed)), limits_(limits),
      failures_(limits.maxTokenFailures, limits.tokenFailureWindowMs, limits.maxFailingAddresses) {
    // At least one thread, even when pageThreads is 0 or less. The clock gives the times that
    // failures_ counts its lockouts by. The plain TCP listener serves until setTls replaces it.
    pages_.setMaxThreadCount(std::max(1, limits_.pageThreads));
    clock_.start();
    useListener(std::make_unique<QTcpServer>());
}

void HttpServer::useListener(std::unique_ptr<QTcpServer> listener) {
    listener_ = std::move(listener);
    // Taken in turns of half the connections: those of one turn have their request heads read
    // before the next turn's can take their places.
    listener_->setMaxPendingConnections(std::max(1, limits_.maxConnections / 2));
    // The signal may come once per connection. takeQueued_ folds a burst into a single queued
    // takePending, which clears the flag before draining so that later arrivals queue it again.
    connect(listener_.get(), &QTcpServer::pendingConnectionAvailable, this, [this] {
        if (std::exchange(takeQueued_, true))
            return;
        QMetaObject::invokeMethod(this, &HttpServer::takePending, Qt::QueuedConnection);
    });
}

void HttpServer::setTls(const QSslConfiguration& tls) {
    auto listener = std::make_unique<TlsListener>();
    listener->setSslConfiguration(tls);
    // Handshakes go on beside the served connections and end within a head's time.
    listener->setHandshakeTimeout(limits_.headTimeoutMs);
    // Each socket's pending reason starts as no handshake at all and is cleared once the socket is
    // encrypted. A failed handshake replaces it with the TLS error, and a timeout's text comes
    // only from the listener's own errorOccurred below.
    listener->onIncoming = [this](QSslSocket* socket) {
        const QString peer = Unmapped(socket->peerAddress()).toString();
        auto problem = std::make_shared<QString>(u"no TLS handshake"_s);
        connect(socket, &QSslSocket::encrypted, this, [this, socket, problem] {
            problem->clear();
            handshakes_.remove(socket);
        });
        connect(socket, &QSslSocket::errorOccurred, this,
                [socket, problem](QAbstractSocket::SocketError error) {
                    // Errors after the handshake are not handshake refusals.
                    if (socket->isEncrypted())
                        return;
                    if (error != QAbstractSocket::SocketTimeoutError)
                        *problem = u"TLS handshake failed: "_s + socket->errorString();
                });
        handshakes_.insert(socket, problem);
        // Logged once the server has told why, which it may do after the connection closed.
        const auto refused = [this, socket, peer, problem] {
            // The call is queued so that the listener's timeout report can land first.
            // disconnected and destroyed may both fire, and exchanging the reason for an empty one
            // logs it only once.
            QMetaObject::invokeMethod(
                this,
                [this, socket, peer, problem] {
                    handshakes_.remove(socket);
                    if (!problem->isEmpty())
                        refusals_.add(
                            u"http %1 refused: %2"_s.arg(peer, std::exchange(*problem, {})));
                },
                Qt::QueuedConnection);
        };
        connect(socket, &QAbstractSocket::disconnected, this, refused);
        connect(socket, &QObject::destroyed, this, refused);
    };
    connect(listener.get(), &QSslServer::errorOccurred, this,
            [this](QSslSocket* socket, QAbstractSocket::SocketError error) {
                // The timeout of the handshake is told here only.
                if (const auto problem = handshakes_.value(socket);
                    problem && error == QAbstractSocket::SocketTimeoutError)
                    *problem = u"no TLS handshake in time"_s;
            });
    useListener(std::move(listener));
    tls_ = true;
}

HttpServer::~HttpServer() {
    // Queued page jobs are dropped, and running ones, which use this server, are awaited first.
    // open_ is swapped out before deleting, so each destroyed handler's removeOne finds an empty
    // list while the loop walks the taken copy.
    pages_.clear();
    pages_.waitForDone();
    for (HttpExchange* exchange : std::exchange(open_, {}))
        delete exchange;
}

bool HttpServer::listen(const QHostAddress& address, quint16 port) {
    return listener_->listen(DualStack(address), port);
}

QString HttpServer::url() const {
    return (tls_ ? u"https://"_s : u"http://"_s) + ListenText(address(), port());
}

void HttpServer::takePending() {
    takeQueued_ = false;
    while (QTcpSocket* socket = listener_->nextPendingConnection())
        admit(socket);
}

void HttpServer::admit(QTcpSocket* socket) {
    const QHostAddress peer = Unmapped(socket->peerAddress());
    const auto turnAway = [&](const QString& reason) {
        refusals_.add(u"http %1 refused: %2"_s.arg(peer.toString(), reason));
        socket->abort();
        socket->deleteLater();
    };
    // An empty address list lets every address in.
    if (!allowed_.ranges().isEmpty() && !allowed_.allows(peer)) {
        turnAway(u"not in the allowed addresses"_s);
        return;
    }
    // Only exchanges not yet refused count, here and in served(), so connections being turned away
    // hold no place.
    if (servedFrom(peer) >= limits_.maxPerAddress) {
        turnAway(u"%1 connections of this address are open already"_s.arg(limits_.maxPerAddress));
        return;
    }
    // Even the refusals are bounded: beyond twice the limit a connection is just closed.
    if (open_.size() >= 2 * limits_.maxConnections) {
        // Example: with maxConnections 10, up to 10 served and 10 refused connections can be open,
        // and the 21st is aborted without a response.
        turnAway(u"%1 connections are open already"_s.arg(2 * limits_.maxConnections));
        return;
    }
    // Computed before the new exchange joins open_. When every place is taken, the oldest
    // connection still reading its head gives up its place. Only when none is reading does the new
    // one get 503, still through an exchange, so the client hears why.
    HttpExchange* waiting = served() >= limits_.maxConnections ? longestWaitingForHead() : nullptr;
    const bool full = served() >= limits_.maxConnections && !waiting;
    auto* exchange = new HttpExchange(
        socket, ++lastId_, limits_, log_, [this](const QString& line) { refusals_.add(line); },
        [this](const HttpRequest& request) { return checkHead(request); },
        [this](HttpExchange& asking, const HttpRequest& request) { build(asking, request); }, this);
    open_ << exchange;
    connect(exchange, &QObject::destroyed, this, [this, exchange] { open_.removeOne(exchange); });
    if (full) {
        exchange->refuse(503, u"%1 connections are being answered"_s.arg(limits_.maxConnections));
        return;
    }
    if (waiting)
        waiting->refuse(408, u"no complete request yet, and a new connection needed the room"_s);
    exchange->start();
}

int HttpServer::served() const {
    return int(std::count_if(open_.begin(), open_.end(), [](const HttpExchange* exchange) {
        return exchange->stage() != HttpExchange::Stage::Refused;
    }));
}

int HttpServer::servedFrom(const QHostAddress& peer) const {
    return int(std::count_if(open_.begin(), open_.end(), [&](const HttpExchange* exchange) {
        return exchange->stage() != HttpExchange::Stage::Refused && exchange->peer() == peer;
    }));
}

HttpExchange* HttpServer::longestWaitingForHead() const {
    // open_ is kept in connection order, so the first exchange still Reading is the one that has
    // waited longest.
    const auto waiting = std::find_if(open_.begin(), open_.end(), [](const HttpExchange* exchange) {
        return exchange->stage() == HttpExchange::Stage::Reading;
    });
    return waiting == open_.end() ? nullptr : *waiting;
}

// What is answered before the body is read: a request without a route, a route's gate, a body
// without a length or too long.
std::optional<HttpResponse> HttpServer::checkHead(const HttpRequest& request) {
    // Every refusal here spares reading and spooling a body. The checks that need the token's
    // owner or the posted form wait for the page thread.
    const HttpRouter::Match route = router_.match(request.method, request.path);
    if (!route.page)
        return route.refusal();
    // The session is only looked for here. signIn looks again on the page thread, where the
    // session may have ended.
    if (isConsole(route.access) && (!sessions_ || !sessions_->find(request, false)))
        if (std::optional<HttpResponse> refused = withoutSession(request, route.access))
            return refused;
    const bool api = isApi(route.access);
    if (api && !request.encrypted && !limits_.allowPlainApi &&
        !limits_.plainApiFrom.allows(request.peer))
        return HttpJsonError(403, "https_required",
                             u"API는 다른 PC에서 HTTPS로만 쓸 수 있습니다. 서버를 --tls-cert와 "
                             "--tls-key로 시작하거나, 보안을 알고 --allow-plain-api를 주세요."_s);
    if (api) {
        if (const qint64 locked = failures_.lockedFor(request.peer, clock_.elapsed()); locked > 0) {
            // Milliseconds are rounded up to whole seconds: 1500 ms gives 2 and 1 ms gives 1, so
            // Retry-After is never 0.
            const qint64 seconds = (locked + 999) / 1000;
            HttpResponse response = HttpJsonError(
                429, "too_many_failures",
                u"잘못된 API 토큰이 너무 많았습니다. %1초 후에 다시 시도하세요."_s.arg(seconds));
            response.headers << qMakePair(QByteArray("Retry-After"), QByteArray::number(seconds));
            return response;
        }
        // Only the token's presence is checked here; whose it is, is asked on a page thread in
        // build.
        if (BearerToken(request).isEmpty())
            return unauthorized(u"API 토큰이 필요합니다. Authorization: Bearer 헤더로 보내세요."_s);
    }
    if (LacksBodyLength(request))
        return api ? HttpJsonError(411, "length_required",
                                   u"요청 내용의 길이(Content-Length)가 없습니다."_s)
                   : HttpErrorResponse(411);
    // The limit is shown in MiB by shifting 20 bits: 8388608 bytes shows as 8, and a limit under 1
    // MiB shows as 0.
    if (request.bodyLength > limits_.maxBodyBytes)
        return api ? HttpJsonError(
                         413, "too_large",
                         u"요청 내용이 %1 MiB보다 큽니다."_s.arg(limits_.maxBodyBytes >> 20))
                   : HttpErrorResponse(413);
    return std::nullopt;
}

void HttpServer::build(HttpExchange& exchange, const HttpRequest& request) {
    // The route is matched again because checkHead keeps neither its match nor its params.
    HttpRouter::Match route = router_.match(request.method, request.path);
    if (!route.page) {
        exchange.answer(route.refusal());
        return;
    }
    // Pages of connections that ended meanwhile are skipped, but one being built runs to its end:
    // the builds are bounded as the connections are.
    if (building_ >= limits_.maxConnections) {
        exchange.refuse(503, u"%1 pages are being built"_s.arg(building_));
        return;
    }
    ++building_;
    HttpRequest routed = request;
    routed.params = std::move(route.params);
    // The page, the token check and the request are copied into the job, so a later setTokenCheck
    // does not reach jobs already started. The exchange is named by id, not by pointer, since it
    // may be deleted before the job ends.
    pages_.start([this, page = *route.page, access = route.access, check = tokenCheck_,
                  request = std::move(routed), id = exchange.id(), gone = exchange.gone()] {
        Built outcome;
        // gone is read on the page thread. A connection that ended before the job ran gets no gate
        // and no page, and its outcome carries no response.
        if (!*gone) {
            HttpRequest granted = request;
            if (isConsole(access)) {
                outcome.response = signIn(granted, access, outcome);
            } else if (isApi(access)) {
                granted.grant = check ? check(BearerToken(request)) : std::nullopt;
                if (!granted.grant) {
                    outcome.unknownToken = true;
                    outcome.response = unauthorized(u"API 토큰이 맞지 않습니다."_s);
                } else if (access == HttpAccess::Write && granted.grant->readOnly) {
                    outcome.response = HttpJsonError(
                        403, "read_only",
                        u"이 API 토큰은 읽기 전용입니다. 바꾸는 요청은 할 수 없습니다."_s);
                }
            }
            if (!outcome.response)
                outcome.response = page(granted);
        }
        // The outcome always goes back, even an empty one, so that built lowers building_ and
        // removes spooled files.
        QMetaObject::invokeMethod(
            this, [this, id, request, outcome] { built(id, request, outcome); },
            Qt::QueuedConnection);
    });
}

void HttpServer::built(quint64 exchange, const HttpRequest& request, const Built& outcome) {
    // Lowered for every job, whether it is answered or not.
    --building_;
    if (outcome.unknownToken) {
        // Each unknown token counts against the peer's address at the server's clock, which feeds
        // the 429 lockout in checkHead.
        failures_.add(request.peer, clock_.elapsed());
        refusals_.add(u"http %1 %2 %3: unknown API token"_s.arg(
            request.peer.toString(), QString::fromLatin1(request.method), request.path));
    }
    if (!outcome.unreadForm.isEmpty())
        refusals_.add(u"http %1 %2 %3: %4"_s.arg(request.peer.toString(),
                                                 QString::fromLatin1(request.method), request.path,
                                                 outcome.unreadForm));
    const auto asking = std::find_if(open_.begin(), open_.end(), [exchange](const HttpExchange* e) {
        return e->id() == exchange;
    });
    // The exchange ended while its page was built, so no exchange holds the form's uploaded files
    // and they are removed here.
    if (asking == open_.end()) {
        for (const QString& file : outcome.spooled)
            QFile::remove(file);
        return;
    }
    (*asking)->removeAtEnd(outcome.spooled);
    if (outcome.response)
        (*asking)->answer(*outcome.response);
}

std::optional<HttpResponse> HttpServer::withoutSession(const HttpRequest& request,
                                                       HttpAccess access) const {
    // The public front page is served without a session only to a GET or HEAD from an address the
    // list lets in; an empty list lets in every address.
    if (access == HttpAccess::SignedInOrPublic && publicStatus_ && isRead(request) &&
        (allowed_.ranges().isEmpty() || allowed_.allows(request.peer)))
        return std::nullopt;
    // Reads can be repeated after signing in, so they are redirected; anything else would lose its
    // body, so it gets 403.
    if (isRead(request))
        return toSignIn(request);
    return HttpMessagePage(403, u"로그인이 필요합니다. 다시 로그인한 뒤 시도하세요."_s);
}

std::optional<HttpResponse> HttpServer::signIn(HttpRequest& request, HttpAccess access,
                                               Built& outcome) const {
    // A session that has ended since checkHead falls to withoutSession, which may still serve a
    // public GET, without request.signIn.
    request.signIn = sessions_ ? sessions_->find(request) : std::nullopt;
    if (!request.signIn)
        return withoutSession(request, access);
    // Methods that carry no body have no form to read and no token to check.
    if (!TakesBody(request.method))
        return std::nullopt;
    std::optional<HttpForm> form = ReadHttpForm(request, limits_, outcome.unreadForm);
    if (!form)
        return HttpMessagePage(
            400, u"보낸 양식을 읽을 수 없습니다. 페이지를 새로 고친 뒤 다시 시도하세요."_s);
    // Upload files are listed before the token check, so they are removed even when the form is
    // refused.
    for (const HttpUpload& upload : form->files)
        outcome.spooled << upload.file;
    // The session's token must come back in the form's "csrf" field.
    if (!SameToken(form->fields.value(u"csrf"_s).toUtf8(), request.signIn->csrf))
        return HttpMessagePage(403,
                               u"요청이 만료되었습니다. 페이지를 새로 고친 뒤 다시 시도하세요."_s);
    request.form = std::move(*form);
    return std::nullopt;
}

} // namespace mvpda::server
