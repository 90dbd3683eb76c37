#pragma once

#include "httpexchange.h"
#include "httplimits.h"
#include "httprouter.h"
#include "server/base/access.h"
#include "server/base/serverlog.h"
#include "server/base/summarisedlog.h"

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QThreadPool>

#include <optional>

namespace mvpda::server {

// The server's own HTTP port: GET and HEAD of the router's pages, one request per connection.
// Connections are served on the event loop of the thread the server lives in, which never waits:
// pages are built on threads of the server's own, files are sent in pieces as the client reads
// them. The connections are bounded in all and per address; when all are taken, a new one takes
// the place of the one that has waited longest for its request head, so that clients which
// connect and send nothing, or a byte now and then, cannot shut the pages out.
class HttpServer : public QObject {
public:
    HttpServer(HttpRouter router, ServerLog log, AccessList allowed, HttpLimits limits = {},
               QObject* parent = nullptr);
    // Waits for the pages being built.
    ~HttpServer() override;

    // Port 0 takes any free port; port() then tells which. The IPv6 any-address ("::") takes IPv4
    // clients as well.
    bool listen(const QHostAddress& address, quint16 port);
    QString errorString() const { return listener_.errorString(); }
    QHostAddress address() const { return listener_.serverAddress(); }
    quint16 port() const { return listener_.serverPort(); }
    // "http://HOST:PORT", an IPv6 host in brackets.
    QString url() const;

private:
    void takePending();
    void admit(QTcpSocket* socket);
    // The connections that hold a place, in all and of one address.
    int served() const;
    int servedFrom(const QHostAddress& peer) const;
    HttpExchange* longestWaitingForHead() const;
    void build(HttpExchange& exchange, const HttpRequest& request);
    void built(quint64 exchange, const std::optional<HttpResponse>& response);

    HttpRouter router_;
    ServerLog log_;
    SummarisedLog refusals_;
    AccessList allowed_;
    HttpLimits limits_;
    QTcpServer listener_;
    bool takeQueued_ = false;
    quint64 lastId_ = 0;
    QList<HttpExchange*> open_; // in the order they connected
    int building_ = 0;
    QThreadPool pages_;
};

} // namespace mvpda::server
