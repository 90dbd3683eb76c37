#pragma once

#include "access.h"
#include "httprequest.h"
#include "serverlog.h"

#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QTcpServer>

#include <functional>

namespace mvpda::server {

// The pages of the server's HTTP port, by path.
class HttpRouter {
public:
    using Page = std::function<HttpResponse()>;
    void get(const QString& path, Page page) { pages_.insert(path, std::move(page)); }
    // 404 for a path without a page.
    HttpResponse route(const QString& path) const;

private:
    QHash<QString, Page> pages_;
};

struct HttpLimits {
    int maxConnections = 16;       // more get 503
    qsizetype maxHeadBytes = 8192; // a longer request head gets 431
    int headTimeoutMs = 10000;     // a head not complete by then gets 408
    int stallTimeoutMs = 30000;    // a client that reads nothing for this long is dropped
};

// The server's own HTTP port: GET and HEAD of the router's pages, one request per connection.
// It runs on the event loop of the thread it lives in and never waits there: files are sent in
// pieces as the client reads them.
class HttpServer : public QObject {
    Q_OBJECT
public:
    HttpServer(HttpRouter router, ServerLog log, AccessList allowed, HttpLimits limits = {},
               QObject* parent = nullptr);

    // Port 0 takes any free port; port() then tells which.
    bool listen(const QHostAddress& address, quint16 port);
    QString errorString() const { return listener_.errorString(); }
    QHostAddress address() const { return listener_.serverAddress(); }
    quint16 port() const { return listener_.serverPort(); }
    // "http://HOST:PORT", an IPv6 host in brackets.
    QString url() const;

private:
    void accept();

    HttpRouter router_;
    ServerLog log_;
    AccessList allowed_;
    HttpLimits limits_;
    QTcpServer listener_;
    int open_ = 0;
};

} // namespace mvpda::server
