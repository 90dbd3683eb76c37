#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace mvpda::server {

// A request the server's HTTP port takes: GET or HEAD of a path, without a body.
struct HttpRequest {
    QByteArray method;
    QString path;                        // percent-decoded, without query
    QHash<QString, QString> params = {}; // the "{name}" segments of its route's path
};

// The request read from its head, or the status that refuses it and why.
struct HttpRequestHead {
    std::optional<HttpRequest> request;
    int status = 0;
    QString problem;
};

// The length of the request head at the start of `received`, through the blank line that ends
// it; 0 while it has not all arrived.
qsizetype HttpHeadLength(const QByteArray& received);
HttpRequestHead ReadHttpRequestHead(const QByteArray& head);

struct HttpResponse {
    int status = 200;
    QByteArray contentType;
    QByteArray body;
    QString file; // when not empty, the body is this file's content
    QList<QPair<QByteArray, QByteArray>> headers;
};

// A short Korean text page for a status other than 200.
HttpResponse HttpErrorResponse(int status);
// The status line and headers of a response whose body has `contentLength` bytes; the
// connection closes after it.
QByteArray HttpResponseHead(const HttpResponse& response, qint64 contentLength);

} // namespace mvpda::server
