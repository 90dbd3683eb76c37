/*
 * Parses an HTTP/1 request head into an HttpRequest, and builds response heads and stock error
 * responses. HttpHeadLength finds where the head ends. ReadHttpRequestHead checks the request line
 * and each header, joins repeated headers, reads Content-Length, and decodes and vets the path,
 * giving either a request or a status with a reason. The response side writes the status line,
 * Content-Length, any extra headers, a default Cache-Control, and always Connection: close.
 */
#include "httprequest.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <cctype>
#include <string_view>

namespace mvpda::server {

namespace {

using namespace Qt::StringLiterals;

// A head result with no request: the status and reason become the caller's refusal.
HttpRequestHead refuse(int status, const QString& problem) {
    return {std::nullopt, status, problem};
}

// The decoded path must be absolute, with no backslash, no control character and no "." or ".."
// segment. "/a/%2e%2e/b" decodes to "/a/../b" and is refused.
bool isSafePath(const QString& path) {
    if (!path.startsWith(u'/') || path.contains(u'\\'))
        return false;
    if (std::any_of(path.begin(), path.end(),
                    [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; }))
        return false;
    const QStringList segments = path.split(u'/');
    return !segments.contains(u".."_s) && !segments.contains(u"."_s);
}

// Reason phrases for the status line; a code not listed still gets a line, with "Error".
QByteArray statusText(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 100:
        return "Continue";
    case 204:
        return "No Content";
    case 303:
        return "See Other";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 408:
        return "Request Timeout";
    case 409:
        return "Conflict";
    case 411:
        return "Length Required";
    case 413:
        return "Content Too Large";
    case 422:
        return "Unprocessable Content";
    case 429:
        return "Too Many Requests";
    case 431:
        return "Request Header Fields Too Large";
    case 500:
        return "Internal Server Error";
    case 501:
        return "Not Implemented";
    case 503:
        return "Service Unavailable";
    default:
        return "Error";
    }
}

// The characters of a method or a header name.
bool isToken(const QByteArray& text) {
    static constexpr std::string_view Others = "!#$%&'*+-.^_`|~";
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isalnum(uchar(c)) || Others.find(c) != std::string_view::npos;
    });
}

// Headers whose repeats would let a client make two requests of one, or hide a second token.
const QSet<QByteArray> SingleHeaders{"authorization", "content-length", "host"};

// The body's length from Content-Length; no value when the head is right. A body is only for
// POST and PUT; whether they give its length is told once their route is known.
std::optional<HttpRequestHead> readBodyLength(HttpRequest& request) {
    // Transfer-Encoding is refused outright for methods without a body. For POST and PUT, a
    // missing length or any Transfer-Encoding leaves bodyLength at its default, to be judged later
    // through LacksBodyLength.
    const bool takesBody = TakesBody(request.method);
    if (!takesBody && request.headers.contains("transfer-encoding"))
        return refuse(400, u"a request with a body"_s);
    if (!request.headers.contains("content-length") ||
        request.headers.contains("transfer-encoding"))
        return std::nullopt;
    const QByteArray value = request.header("content-length");
    // Only plain digits, at most 18 of them, so toLongLong cannot overflow a qint64; a sign, inner
    // spaces or a list like "5, 5" give 400.
    const bool digits =
        !value.isEmpty() && value.size() <= 18 &&
        std::all_of(value.begin(), value.end(), [](char c) { return std::isdigit(uchar(c)) != 0; });
    if (!digits)
        return refuse(400, u"a Content-Length that is not a number"_s);
    const qint64 length = value.toLongLong();
    // Methods without a body may send Content-Length: 0, but nothing larger.
    if (!takesBody && length > 0)
        return refuse(400, u"a request with a body"_s);
    request.bodyLength = length;
    return std::nullopt;
}

} // namespace

// Accepts both CRLF CRLF and LF LF endings and takes whichever ends first. "GET / HTTP/1.1\n\n"
// gives 16; zero means the head is not complete yet.
qsizetype HttpHeadLength(const QByteArray& received) {
    const qsizetype crlf = received.indexOf("\r\n\r\n");
    const qsizetype lf = received.indexOf("\n\n");
    qsizetype end = crlf >= 0 ? crlf + 4 : 0;
    if (lf >= 0 && (end == 0 || lf + 2 < end))
        end = lf + 2;
    return end;
}

HttpRequestHead ReadHttpRequestHead(const QByteArray& head) {
    // Lines are split on LF and a trailing CR is chopped, so CRLF and LF heads read alike.
    QList<QByteArray> lines = head.split('\n');
    for (QByteArray& line : lines)
        if (line.endsWith('\r'))
            line.chop(1);
    // Needs exactly three space-separated parts, so a double space or an extra word fails.
    const QList<QByteArray> parts = lines.value(0).split(' ');
    if (parts.size() != 3 || !parts.at(2).startsWith("HTTP/1.") || !isToken(parts.at(0)))
        return refuse(400, u"not an HTTP/1 request line"_s);
    HttpRequest request;
    request.method = parts.at(0);
    for (const QByteArray& line : lines.mid(1)) {
        if (line.isEmpty())
            continue;
        const qsizetype colon = line.indexOf(':');
        // Header names are lower-cased, so every lookup uses lower case.
        const QByteArray name = line.left(std::max<qsizetype>(colon, 0)).toLower();
        if (colon <= 0 || !isToken(name))
            return refuse(400, u"a header line without a name"_s);
        const QByteArray value = line.mid(colon + 1).trimmed();
        // Tabs are allowed in values; other control bytes are not.
        if (std::any_of(value.begin(), value.end(),
                        [](char c) { return uchar(c) < 0x20 && c != '\t'; }))
            return refuse(400, u"a control character in the header %1"_s.arg(QLatin1String(name)));
        // A repeated header not listed in SingleHeaders is appended after ", ", so two Accept
        // lines "a" and "b" become "a, b".
        const auto known = request.headers.find(name);
        if (known == request.headers.end()) {
            request.headers.insert(name, value);
        } else if (SingleHeaders.contains(name)) {
            return refuse(400, u"the header %1 more than once"_s.arg(QLatin1String(name)));
        } else {
            *known += ", " + value;
        }
    }
    if (const std::optional<HttpRequestHead> refused = readBodyLength(request))
        return *refused;
    // The fragment is cut first, then the query. The query stays encoded in QUrlQuery, while the
    // path is percent-decoded before it is checked.
    QByteArray target = parts.at(1);
    if (const qsizetype end = target.indexOf('#'); end >= 0)
        target.truncate(end);
    if (const qsizetype end = target.indexOf('?'); end >= 0) {
        request.query = QUrlQuery(QString::fromUtf8(target.mid(end + 1)));
        target.truncate(end);
    }
    request.path = QString::fromUtf8(QByteArray::fromPercentEncoding(target));
    if (!isSafePath(request.path))
        return refuse(400, u"a path that leaves the served folders"_s);
    // Status 0 goes with an accepted request.
    return {std::move(request), 0, {}};
}

// The scheme is compared without regard to case; no scheme, another scheme, or a space inside the
// token gives an empty token.
QByteArray BearerToken(const HttpRequest& request) {
    const QByteArray value = request.header("authorization");
    const qsizetype space = value.indexOf(' ');
    if (space <= 0 || value.left(space).toLower() != "bearer")
        return {};
    const QByteArray token = value.mid(space + 1).trimmed();
    return token.contains(' ') ? QByteArray() : token;
}

bool TakesBody(const QByteArray& method) {
    return method == "POST" || method == "PUT";
}

// True for POST or PUT with no Content-Length or with any Transfer-Encoding, since readBodyLength
// takes a body's length only from Content-Length.
bool LacksBodyLength(const HttpRequest& request) {
    return TakesBody(request.method) && (!request.headers.contains("content-length") ||
                                         request.headers.contains("transfer-encoding"));
}

HttpResponse HttpErrorResponse(int status) {
    QString text;
    switch (status) {
    case 404:
        text = u"페이지가 없습니다."_s;
        break;
    case 405:
        text = u"지원하지 않는 요청입니다."_s;
        break;
    case 408:
        text = u"요청 시간이 지났습니다."_s;
        break;
    case 411:
        text = u"요청 내용의 길이(Content-Length)가 없습니다."_s;
        break;
    case 413:
        text = u"요청 내용이 너무 큽니다."_s;
        break;
    case 431:
        text = u"요청이 너무 깁니다."_s;
        break;
    case 500:
        text = u"서버가 자료를 읽지 못했습니다. 서버 기록을 확인하세요."_s;
        break;
    case 501:
        text = u"지원하지 않는 요청 방식입니다."_s;
        break;
    case 503:
        text = u"접속이 많습니다. 잠시 후 다시 시도하세요."_s;
        break;
    default:
        text = u"잘못된 요청입니다."_s;
        break;
    }
    // Every error body is plain UTF-8 text ending in a newline.
    HttpResponse response{status, "text/plain; charset=utf-8", text.toUtf8() + '\n', {}, {}};
    // A 405 names the methods that are allowed.
    if (status == 405)
        response.headers << qMakePair(QByteArray("Allow"), QByteArray("GET, HEAD"));
    return response;
}

HttpResponse HttpMessagePage(int status, const QString& message) {
    // The message is HTML-escaped before it is placed in the page.
    const QString html = u"<!DOCTYPE html>\n<html lang=\"ko\"><head><meta charset=\"utf-8\">"
                         u"<meta name=\"viewport\" content=\"width=device-width,initial-scale=1\">"
                         u"<title>mvPDA 사무실</title></head>\n<body>\n<main><p>%1</p>"
                         u"<p><a href=\"/\">처음으로</a></p></main>\n</body></html>\n"_s.arg(
                             message.toHtmlEscaped());
    return {status, "text/html; charset=utf-8", html.toUtf8(), {}, {}};
}

HttpResponse HttpJsonError(int status, const QByteArray& code, const QString& message) {
    const QJsonObject error{{u"error"_s, QString::fromLatin1(code)}, {u"message"_s, message}};
    return {status,
            "application/json; charset=utf-8",
            QJsonDocument(error).toJson(QJsonDocument::Compact),
            {},
            {}};
}

// contentLength is passed separately, so a HEAD answer or a file can state a length the body array
// does not hold.
QByteArray HttpResponseHead(const HttpResponse& response, qint64 contentLength) {
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' +
                      statusText(response.status) + "\r\n";
    if (!response.contentType.isEmpty())
        head += "Content-Type: " + response.contentType + "\r\n";
    head += "Content-Length: " + QByteArray::number(contentLength) + "\r\n";
    bool cacheControl = false;
    for (const auto& [name, value] : response.headers) {
        head += name + ": " + value + "\r\n";
        cacheControl = cacheControl || name.compare("Cache-Control", Qt::CaseInsensitive) == 0;
    }
    // Without a Cache-Control of their own, responses get no-cache; every response ends the
    // connection.
    if (!cacheControl)
        head += "Cache-Control: no-cache\r\n";
    head += "Connection: close\r\n\r\n";
    return head;
}

} // namespace mvpda::server
