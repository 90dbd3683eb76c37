#include "httprequest.h"

#include <QStringList>

namespace mvpda::server {

namespace {

using namespace Qt::StringLiterals;

HttpRequestHead refuse(int status, const QString& problem) {
    return {std::nullopt, status, problem};
}

bool isSafePath(const QString& path) {
    if (!path.startsWith(u'/') || path.contains(u'\\'))
        return false;
    if (std::any_of(path.begin(), path.end(),
                    [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; }))
        return false;
    const QStringList segments = path.split(u'/');
    return !segments.contains(u".."_s) && !segments.contains(u"."_s);
}

QByteArray statusText(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 408:
        return "Request Timeout";
    case 431:
        return "Request Header Fields Too Large";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return "Error";
    }
}

} // namespace

qsizetype HttpHeadLength(const QByteArray& received) {
    const qsizetype crlf = received.indexOf("\r\n\r\n");
    const qsizetype lf = received.indexOf("\n\n");
    qsizetype end = crlf >= 0 ? crlf + 4 : 0;
    if (lf >= 0 && (end == 0 || lf + 2 < end))
        end = lf + 2;
    return end;
}

HttpRequestHead ReadHttpRequestHead(const QByteArray& head) {
    QList<QByteArray> lines = head.split('\n');
    for (QByteArray& line : lines)
        if (line.endsWith('\r'))
            line.chop(1);
    const QList<QByteArray> parts = lines.value(0).split(' ');
    if (parts.size() != 3 || !parts.at(2).startsWith("HTTP/1."))
        return refuse(400, u"not an HTTP/1 request line"_s);
    const QByteArray& method = parts.at(0);
    if (method != "GET" && method != "HEAD")
        return refuse(405, u"method not served"_s);
    for (const QByteArray& line : lines.mid(1)) {
        if (line.isEmpty())
            continue;
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            return refuse(400, u"a header line without a name"_s);
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "transfer-encoding" || (name == "content-length" && value != "0"))
            return refuse(400, u"a request with a body"_s);
    }
    QByteArray target = parts.at(1);
    if (const qsizetype end = target.indexOf('?'); end >= 0)
        target.truncate(end);
    if (const qsizetype end = target.indexOf('#'); end >= 0)
        target.truncate(end);
    const QString path = QString::fromUtf8(QByteArray::fromPercentEncoding(target));
    if (!isSafePath(path))
        return refuse(400, u"a path that leaves the served folders"_s);
    return {HttpRequest{method, path}, 0, {}};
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
    case 431:
        text = u"요청이 너무 깁니다."_s;
        break;
    case 500:
        text = u"서버가 자료를 읽지 못했습니다. 서버 기록을 확인하세요."_s;
        break;
    case 503:
        text = u"접속이 많습니다. 잠시 후 다시 시도하세요."_s;
        break;
    default:
        text = u"잘못된 요청입니다."_s;
        break;
    }
    HttpResponse response{status, "text/plain; charset=utf-8", text.toUtf8() + '\n', {}, {}};
    if (status == 405)
        response.headers << qMakePair(QByteArray("Allow"), QByteArray("GET, HEAD"));
    return response;
}

QByteArray HttpResponseHead(const HttpResponse& response, qint64 contentLength) {
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' +
                      statusText(response.status) + "\r\n";
    head += "Content-Type: " + response.contentType + "\r\n";
    head += "Content-Length: " + QByteArray::number(contentLength) + "\r\n";
    for (const auto& [name, value] : response.headers)
        head += name + ": " + value + "\r\n";
    head += "Cache-Control: no-cache\r\nConnection: close\r\n\r\n";
    return head;
}

} // namespace mvpda::server
