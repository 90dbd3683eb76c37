/*
 * Accepts TCP connections, refuses them by the allow list and by the connection count, and wraps
 * each admitted one in an HttpExchange with a numeric id. An exchange calls back into `build`,
 * which runs the page on a thread pool. The result is posted back to the server's thread, where
 * `built` looks the exchange up again by id, because it may have ended meanwhile. `open_` lists
 * the live exchanges, and each one removes itself when destroyed.
 */
#include "httpserver.h"

#include <QTcpSocket>

#include <utility>

namespace mvpda::server {

using namespace Qt::StringLiterals;

HttpServer::HttpServer(HttpRouter router, ServerLog log, AccessList allowed, HttpLimits limits,
                       QObject* parent)
    : QObject(parent), router_(std::move(router)), log_(Serialized(std::move(log))),
      allowed_(std::move(allowed)), limits_(limits) {
    pages_.setMaxThreadCount(std::max(1, limits_.pageThreads));
    connect(&listener_, &QTcpServer::newConnection, this, [this] {
        // newConnection can fire several times before the queued call runs; the flag makes a
        // single `takePending` drain all of them.
        if (std::exchange(takeQueued_, true))
            return;
        QMetaObject::invokeMethod(this, &HttpServer::takePending, Qt::QueuedConnection);
    });
}

HttpServer::~HttpServer() {
    // Jobs not yet started are dropped and running ones are awaited before the exchanges are
    // deleted.
    pages_.clear();
    pages_.waitForDone();
    // The list is swapped out first, so the destroyed handlers' removeOne runs on an empty list.
    for (HttpExchange* exchange : std::exchange(open_, {}))
        delete exchange;
}

bool HttpServer::listen(const QHostAddress& address, quint16 port) {
    return listener_.listen(address, port);
}

QString HttpServer::url() const {
    const QHostAddress host = address();
    const QString name = host.protocol() == QAbstractSocket::IPv6Protocol
                             ? u"[%1]"_s.arg(host.toString())
                             : host.toString();
    return u"http://%1:%2"_s.arg(name).arg(port());
}

void HttpServer::takePending() {
    // The flag is cleared before draining, so a connection arriving during the loop queues another
    // drain.
    takeQueued_ = false;
    while (QTcpSocket* socket = listener_.nextPendingConnection())
        admit(socket);
}

void HttpServer::admit(QTcpSocket* socket) {
    const QString peer = socket->peerAddress().toString();
    // An empty allow list admits every address.
    if (!allowed_.ranges().isEmpty() && !allowed_.allows(socket->peerAddress())) {
        log_(u"http %1 refused: not in the allowed addresses"_s.arg(peer));
        socket->abort();
        socket->deleteLater();
        return;
    }
    // With a limit of 16, connections 17 to 32 are answered with 503 and any beyond that are
    // aborted.
    const bool full = open_.size() >= limits_.maxConnections;
    if (full)
        log_(u"http %1 refused: %2 connections are open already"_s.arg(peer).arg(
            limits_.maxConnections));
    // Even the refusals are bounded: beyond twice the limit a connection is just closed.
    if (open_.size() >= 2 * limits_.maxConnections) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    // Ids start at 1. Pool jobs carry the id rather than the pointer, because the exchange may be
    // deleted before the job ends.
    auto* exchange = new HttpExchange(
        socket, ++lastId_, limits_, log_, log_,
        [this](HttpExchange& asking, const HttpRequest& request) { build(asking, request); }, this);
    open_ << exchange;
    connect(exchange, &QObject::destroyed, this, [this, exchange] { open_.removeOne(exchange); });
    if (full)
        exchange->refuse(503, u"%1 connections are open already"_s.arg(limits_.maxConnections));
    else
        exchange->start();
}

void HttpServer::build(HttpExchange& exchange, const HttpRequest& request) {
    const HttpRouter::Page* page = router_.find(request.path);
    if (!page) {
        exchange.answer(HttpErrorResponse(404));
        return;
    }
    // Pages of connections that ended meanwhile are skipped, but one being built runs to its end:
    // the builds are bounded as the connections are.
    if (building_ >= limits_.maxConnections) {
        exchange.refuse(503, u"%1 pages are being built"_s.arg(building_));
        return;
    }
    // building_ is changed only on the server's thread: raised here and lowered in `built`.
    ++building_;
    // The job copies the page, the request and the shared `gone` flag, so nothing on the pool
    // thread refers to the exchange itself.
    pages_.start([this, page = *page, request, id = exchange.id(), gone = exchange.gone()] {
        std::optional<HttpResponse> response;
        // If the connection ended before the job ran, the page is skipped, but `built` is still
        // posted so building_ goes back down.
        if (!*gone)
            response = page(request);
        // Queued with `this` as context, so `built` runs on the server's thread.
        QMetaObject::invokeMethod(
            this, [this, id, response] { built(id, response); }, Qt::QueuedConnection);
    });
}

void HttpServer::built(quint64 exchange, const std::optional<HttpResponse>& response) {
    --building_;
    const auto asking = std::find_if(open_.begin(), open_.end(), [exchange](const HttpExchange* e) {
        return e->id() == exchange;
    });
    // The answer is sent only if the exchange is still open and the page was built.
    if (asking != open_.end() && response)
        (*asking)->answer(*response);
}

} // namespace mvpda::server
