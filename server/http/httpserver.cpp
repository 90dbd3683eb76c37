#include "httpserver.h"

#include "server/base/listener.h"

#include <QTcpSocket>

#include <utility>

namespace mvpda::server {

using namespace Qt::StringLiterals;

HttpServer::HttpServer(HttpRouter router, ServerLog log, AccessList allowed, HttpLimits limits,
                       QObject* parent)
    : QObject(parent), router_(std::move(router)), log_(Serialized(std::move(log))),
      refusals_(log_, limits.logSummaryMs), allowed_(std::move(allowed)), limits_(limits) {
    pages_.setMaxThreadCount(std::max(1, limits_.pageThreads));
    // Taken in turns of half the connections: those of one turn have their request heads read
    // before the next turn's can take their places.
    listener_.setMaxPendingConnections(std::max(1, limits_.maxConnections / 2));
    connect(&listener_, &QTcpServer::newConnection, this, [this] {
        if (std::exchange(takeQueued_, true))
            return;
        QMetaObject::invokeMethod(this, &HttpServer::takePending, Qt::QueuedConnection);
    });
}

HttpServer::~HttpServer() {
    pages_.clear();
    pages_.waitForDone();
    for (HttpExchange* exchange : std::exchange(open_, {}))
        delete exchange;
}

bool HttpServer::listen(const QHostAddress& address, quint16 port) {
    return listener_.listen(DualStack(address), port);
}

QString HttpServer::url() const {
    return u"http://"_s + ListenText(address(), port());
}

void HttpServer::takePending() {
    takeQueued_ = false;
    while (QTcpSocket* socket = listener_.nextPendingConnection())
        admit(socket);
}

void HttpServer::admit(QTcpSocket* socket) {
    const QHostAddress peer = Unmapped(socket->peerAddress());
    const auto turnAway = [&](const QString& reason) {
        refusals_.add(u"http %1 refused: %2"_s.arg(peer.toString(), reason));
        socket->abort();
        socket->deleteLater();
    };
    if (!allowed_.ranges().isEmpty() && !allowed_.allows(peer)) {
        turnAway(u"not in the allowed addresses"_s);
        return;
    }
    if (servedFrom(peer) >= limits_.maxPerAddress) {
        turnAway(u"%1 connections of this address are open already"_s.arg(limits_.maxPerAddress));
        return;
    }
    // Even the refusals are bounded: beyond twice the limit a connection is just closed.
    if (open_.size() >= 2 * limits_.maxConnections) {
        turnAway(u"%1 connections are open already"_s.arg(2 * limits_.maxConnections));
        return;
    }
    HttpExchange* waiting = served() >= limits_.maxConnections ? longestWaitingForHead() : nullptr;
    const bool full = served() >= limits_.maxConnections && !waiting;
    auto* exchange = new HttpExchange(
        socket, ++lastId_, limits_, log_, [this](const QString& line) { refusals_.add(line); },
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
    const auto waiting = std::find_if(open_.begin(), open_.end(), [](const HttpExchange* exchange) {
        return exchange->stage() == HttpExchange::Stage::Reading;
    });
    return waiting == open_.end() ? nullptr : *waiting;
}

void HttpServer::build(HttpExchange& exchange, const HttpRequest& request) {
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
    pages_.start([this, page = *route.page, request = std::move(routed), id = exchange.id(),
                  gone = exchange.gone()] {
        std::optional<HttpResponse> response;
        if (!*gone)
            response = page(request);
        QMetaObject::invokeMethod(
            this, [this, id, response] { built(id, response); }, Qt::QueuedConnection);
    });
}

void HttpServer::built(quint64 exchange, const std::optional<HttpResponse>& response) {
    --building_;
    const auto asking = std::find_if(open_.begin(), open_.end(), [exchange](const HttpExchange* e) {
        return e->id() == exchange;
    });
    if (asking != open_.end() && response)
        (*asking)->answer(*response);
}

} // namespace mvpda::server
