#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrlQuery>

#include <optional>

namespace mvpda::server {

// Who called a route that wants an API token: the token's name, and whether it may only read.
struct HttpGrant {
    QString name;
    bool readOnly = true;
};

// A file sent with a form (multipart/form-data), spooled to a temporary file that is removed as
// the exchange ends.
struct HttpUpload {
    QString fileName; // as the browser named it; never a path to use
    QString file;
    qint64 size = 0;
};

// The fields of a posted form (application/x-www-form-urlencoded or multipart/form-data).
struct HttpForm {
    QHash<QString, QString> fields;
    QHash<QString, HttpUpload> files;
};

// Who is signed in to the office console, with the session's token that every form must carry.
struct HttpSignIn {
    QString user;
    QString store; // the store the user may see; empty: every store of the database
    QByteArray csrf;
};

// A request the server's HTTP port takes: GET, HEAD or DELETE of a path, or POST or PUT of a
// path with a body.
struct HttpRequest {
    QByteArray method;
    QString path;                        // percent-decoded, without query
    QHash<QString, QString> params = {}; // the "{name}" segments of its route's path
    QUrlQuery query = {};                // the request target's query
    // Names lower-cased; a header sent more than once has its values joined with ", ".
    QHash<QByteArray, QByteArray> headers = {};
    QHostAddress peer = {};
    bool encrypted = false; // came over TLS
    // The body, spooled to a temporary file that is removed as the exchange ends; empty when
    // the request has none.
    QString bodyFile = {};
    qint64 bodyLength = 0;
    std::optional<HttpGrant> grant = {};   // set for the routes that want an API token
    std::optional<HttpSignIn> signIn = {}; // set for the console's routes when signed in
    HttpForm form = {}; // a console POST's form, read (and its token checked) before the route

    // The header's value, empty when it was not sent.
    QByteArray header(const QByteArray& lowerName) const { return headers.value(lowerName); }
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
// The request of a head: its method, path, query and headers, and the length of the body that
// follows (POST and PUT only, which must give it).
HttpRequestHead ReadHttpRequestHead(const QByteArray& head);
// The token of "Authorization: Bearer <token>"; empty when there is none.
QByteArray BearerToken(const HttpRequest& request);
// Whether requests of the method carry a body.
bool TakesBody(const QByteArray& method);
// Whether the request is a POST or PUT that does not give its body's length (Content-Length;
// a chunked body is not taken), which gets 411.
bool LacksBodyLength(const HttpRequest& request);

struct HttpResponse {
    int status = 200;
    QByteArray contentType;
    QByteArray body;
    QString file; // when not empty, the body is this file's content
    QList<QPair<QByteArray, QByteArray>> headers;
};

// A short Korean text page for a status other than 200.
HttpResponse HttpErrorResponse(int status);
// A short Korean HTML page that tells the office why its request was not done.
HttpResponse HttpMessagePage(int status, const QString& message);
// An API's refusal: {"error":"<code>","message":"<message>"} as JSON.
HttpResponse HttpJsonError(int status, const QByteArray& code, const QString& message);
// The status line and headers of a response whose body has `contentLength` bytes; the
// connection closes after it.
QByteArray HttpResponseHead(const HttpResponse& response, qint64 contentLength);

} // namespace mvpda::server
