/*
 * Feeds hand-built request heads to ReadHttpRequestHead and checks either the request it reads
 * (path, query, lower-cased headers, body length) or the 400 status and problem text of a refusal.
 * A POST or PUT without Content-Length still reads as a request; LacksBodyLength is what tells it
 * apart. The last tests turn to answers: HttpJsonError's JSON body and the exact bytes
 * HttpResponseHead writes for a status line and its headers.
 */
#include "server/http/httprequest.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace mvpda::server;
using namespace Qt::StringLiterals;

using Headers = QHash<QByteArray, QByteArray>;

// Request heads as clients send them: the request line, the query, the headers and the length
// of the body, or the status that refuses them.
Q_DECLARE_METATYPE(mvpda::server::HttpResponse)

class TestHttpRequest : public QObject {
    Q_OBJECT

    static QByteArray head(const QByteArray& requestLine, const QByteArrayList& headers) {
        // Each header gets its own CRLF, and the blank line after them ends the head.
        QByteArray text = requestLine + "\r\n";
        for (const QByteArray& header : headers)
            text += header + "\r\n";
        return text + "\r\n";
    }

private Q_SLOTS:
    void headersAndQuery_data() {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("query");
        QTest::addColumn<Headers>("headers");
        // An absent query reads as a null QString, compared against QString().
        QTest::newRow("no query") << head("GET /api/v1/status HTTP/1.1", {}) << u"/api/v1/status"_s
                                  << QString() << Headers{};
        QTest::newRow("query") << head("GET /api/v1/uploads/tt_buy?after=12&limit=100 HTTP/1.1", {})
                               << u"/api/v1/uploads/tt_buy"_s << u"after=12&limit=100"_s
                               << Headers{};
        // The fragment after # is dropped from both the path and the query.
        QTest::newRow("query and fragment")
            << head("GET /a?x=1#part HTTP/1.1", {}) << u"/a"_s << u"x=1"_s << Headers{};
        // Names are lower-cased and values lose surrounding spaces, inner ones kept: "  a b  "
        // becomes "a b".
        QTest::newRow("names lower-cased, values trimmed")
            << head("GET / HTTP/1.1", {"Host: store", "X-Thing:  a b  "}) << u"/"_s << QString()
            << Headers{{"host", "store"}, {"x-thing", "a b"}};
        // Two Accept lines, in any case, become one value joined by ", " in the order sent.
        QTest::newRow("repeated joined")
            << head("GET / HTTP/1.1", {"Accept: text/csv", "accept: application/json"}) << u"/"_s
            << QString() << Headers{{"accept", "text/csv, application/json"}};
        QTest::newRow("a body's length")
            << head("PUT /api/v1/masters/mm_items HTTP/1.1", {"Content-Length: 42"})
            << u"/api/v1/masters/mm_items"_s << QString() << Headers{{"content-length", "42"}};
    }
    void headersAndQuery() {
        QFETCH(QByteArray, head);
        QFETCH(QString, path);
        QFETCH(QString, query);
        QFETCH(Headers, headers);
        const HttpRequestHead read = ReadHttpRequestHead(head);
        QVERIFY2(read.request, qPrintable(read.problem));
        QCOMPARE(read.request->path, path);
        QCOMPARE(read.request->query.toString(), query);
        QCOMPARE(read.request->headers, headers);
        // header() must return every stored header when given its lower-cased name.
        for (auto it = headers.cbegin(); it != headers.cend(); ++it)
            QCOMPARE(read.request->header(it.key()), it.value());
        // A header that is absent yields an empty QByteArray.
        QCOMPARE(read.request->header("absent"), QByteArray());
    }

    void queryValuesAreDecoded() {
        const HttpRequestHead read =
            ReadHttpRequestHead(head("GET /a?name=%EC%A0%95%EB%A7%90&x=a%26b HTTP/1.1", {}));
        QVERIFY(read.request);
        // query keeps the encoded text; FullyDecoded turns %26 into & inside the value, so x reads
        // a&b instead of being split.
        QCOMPARE(read.request->query.queryItemValue(u"name"_s, QUrl::FullyDecoded), u"정말"_s);
        QCOMPARE(read.request->query.queryItemValue(u"x"_s, QUrl::FullyDecoded), u"a&b"_s);
    }

    void bodyLength_data() {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<int>("status"); // 0: taken
        QTest::addColumn<qint64>("length");
        QTest::newRow("post with length")
            << head("POST /a HTTP/1.1", {"Content-Length: 5"}) << 0 << qint64(5);
        QTest::newRow("put of nothing")
            << head("PUT /a HTTP/1.1", {"Content-Length: 0"}) << 0 << qint64(0);
        // 999999999999 is beyond 32 bits, so the length must be read as 64-bit.
        QTest::newRow("large") << head("PUT /a HTTP/1.1", {"Content-Length: 999999999999"}) << 0
                               << qint64(999999999999);
        // A GET with no length header is taken with a length of zero.
        QTest::newRow("get without body") << head("GET /a HTTP/1.1", {}) << 0 << qint64(0);
        // Content-Length: 0 on a GET is accepted; only a positive length is refused.
        QTest::newRow("get with an empty body")
            << head("GET /a HTTP/1.1", {"Content-Length: 0"}) << 0 << qint64(0);
        QTest::newRow("delete") << head("DELETE /a HTTP/1.1", {}) << 0 << qint64(0);
        // A chunked GET is refused like a GET with a body.
        QTest::newRow("chunked get")
            << head("GET /a HTTP/1.1", {"Transfer-Encoding: chunked"}) << 400 << qint64(0);
        QTest::newRow("get with body")
            << head("GET /a HTTP/1.1", {"Content-Length: 5"}) << 400 << qint64(0);
        // Content-Length must be plain decimal digits: -1, +5, five, an empty value, a list and
        // 0x10 are each refused with 400.
        QTest::newRow("negative") << head("POST /a HTTP/1.1", {"Content-Length: -1"}) << 400
                                  << qint64(0);
        QTest::newRow("signed") << head("POST /a HTTP/1.1", {"Content-Length: +5"}) << 400
                                << qint64(0);
        QTest::newRow("not a number")
            << head("POST /a HTTP/1.1", {"Content-Length: five"}) << 400 << qint64(0);
        QTest::newRow("empty") << head("POST /a HTTP/1.1", {"Content-Length:"}) << 400 << qint64(0);
        QTest::newRow("list") << head("POST /a HTTP/1.1", {"Content-Length: 5, 5"}) << 400
                              << qint64(0);
        QTest::newRow("hex") << head("POST /a HTTP/1.1", {"Content-Length: 0x10"}) << 400
                             << qint64(0);
        // Digits past the 64-bit range are refused rather than wrapped.
        QTest::newRow("overflowing")
            << head("POST /a HTTP/1.1", {"Content-Length: 99999999999999999999999"}) << 400
            << qint64(0);
        // Even an identical repeated Content-Length is refused.
        QTest::newRow("repeated") << head("POST /a HTTP/1.1",
                                          {"Content-Length: 5", "Content-Length: 5"})
                                  << 400 << qint64(0);
    }
    void bodyLength() {
        QFETCH(QByteArray, head);
        QFETCH(int, status);
        QFETCH(qint64, length);
        const HttpRequestHead read = ReadHttpRequestHead(head);
        QCOMPARE(read.status, status);
        // A request exists exactly when the status is 0.
        QCOMPARE(read.request.has_value(), status == 0);
        if (read.request)
            QCOMPARE(read.request->bodyLength, length);
    }

    void postAndPutMustGiveTheBodysLength_data() {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<bool>("lacks");
        QTest::newRow("post with length")
            << head("POST /a HTTP/1.1", {"Content-Length: 5"}) << false;
        // A POST or PUT without Content-Length still reads as a head; only LacksBodyLength reports
        // it.
        QTest::newRow("post without length") << head("POST /a HTTP/1.1", {}) << true;
        QTest::newRow("put without length") << head("PUT /a HTTP/1.1", {}) << true;
        QTest::newRow("chunked post")
            << head("POST /a HTTP/1.1", {"Transfer-Encoding: chunked"}) << true;
        // A Content-Length given alongside chunked does not count as giving the length.
        QTest::newRow("chunked post with length")
            << head("POST /a HTTP/1.1", {"Transfer-Encoding: chunked", "Content-Length: 5"})
            << true;
        // A GET carries no body, so nothing is lacking.
        QTest::newRow("get") << head("GET /a HTTP/1.1", {}) << false;
    }
    void postAndPutMustGiveTheBodysLength() {
        QFETCH(QByteArray, head);
        QFETCH(bool, lacks);
        const HttpRequestHead read = ReadHttpRequestHead(head);
        QVERIFY2(read.request, qPrintable(read.problem));
        QCOMPARE(LacksBodyLength(*read.request), lacks);
    }

    void badHeads_data() {
        QTest::addColumn<QByteArray>("head");
        // Authorization and Host may not repeat, unlike Accept, which is joined.
        QTest::newRow("two authorizations")
            << head("GET / HTTP/1.1", {"Authorization: Bearer a", "Authorization: Bearer b"});
        QTest::newRow("two hosts") << head("GET / HTTP/1.1", {"Host: a", "Host: b"});
        QTest::newRow("no header name") << head("GET / HTTP/1.1", {": value"});
        QTest::newRow("space in name") << head("GET / HTTP/1.1", {"X Thing: value"});
        // A line starting with a space would continue the previous header; it is refused, not
        // joined.
        QTest::newRow("folded line") << head("GET / HTTP/1.1", {"X-Thing: a", " b"});
        QTest::newRow("control character") << head("GET / HTTP/1.1", {"X-Thing: a\x01z"});
        // ( is not allowed in a method.
        QTest::newRow("method not a word") << head("G(T / HTTP/1.1", {});
        QTest::newRow("no version") << head("GET /", {});
    }
    void badHeads() {
        QFETCH(QByteArray, head);
        const HttpRequestHead read = ReadHttpRequestHead(head);
        QVERIFY(!read.request);
        QCOMPARE(read.status, 400);
        QVERIFY(!read.problem.isEmpty());
    }

    void jsonErrorsSayTheCodeAndTheKoreanMessage() {
        const HttpResponse response =
            HttpJsonError(401, "token", u"API 토큰이 \"맞지\" 않습니다."_s);
        QCOMPARE(response.status, 401);
        QCOMPARE(response.contentType, QByteArray("application/json; charset=utf-8"));
        // error comes before message, the quotes are escaped as \" and the Korean text is left as
        // UTF-8.
        QCOMPARE(QString::fromUtf8(response.body),
                 u"{\"error\":\"token\",\"message\":\"API 토큰이 \\\"맞지\\\" 않습니다.\"}"_s);
        const QJsonObject read = QJsonDocument::fromJson(response.body).object();
        QCOMPARE(read.value(u"message"_s).toString(), u"API 토큰이 \"맞지\" 않습니다."_s);
    }
    // Each header once: a page's own cache rule stands alone, an answer without content has no
    // type.
    void responseHeads_data() {
        QTest::addColumn<HttpResponse>("response");
        QTest::addColumn<QByteArray>("head");
        QTest::newRow("page")
            << HttpResponse{200, "text/html", "x", {}, {}}
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 1\r\n"
                          "Cache-Control: no-cache\r\nConnection: close\r\n\r\n");
        // A Cache-Control among the answer's headers takes the place of no-cache instead of being
        // sent next to it.
        QTest::newRow("own cache rule")
            << HttpResponse{200, "text/html", "x", {}, {{"Cache-Control", "no-store"}}}
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 1\r\n"
                          "Cache-Control: no-store\r\nConnection: close\r\n\r\n");
        // With no content type the Content-Type line is left out, while Content-Length: 0 stays.
        QTest::newRow("no content")
            << HttpResponse{204, {}, {}, {}, {}}
            << QByteArray("HTTP/1.1 204 No Content\r\nContent-Length: 0\r\n"
                          "Cache-Control: no-cache\r\nConnection: close\r\n\r\n");
        // The answer's own headers, here Location, come after Content-Length and before
        // Cache-Control.
        QTest::newRow("see other")
            << HttpResponse{303, "text/plain", {}, {}, {{"Location", "/login"}}}
            << QByteArray("HTTP/1.1 303 See Other\r\nContent-Type: text/plain\r\n"
                          "Content-Length: 0\r\nLocation: /login\r\n"
                          "Cache-Control: no-cache\r\nConnection: close\r\n\r\n");
    }
    void responseHeads() {
        QFETCH(HttpResponse, response);
        QFETCH(QByteArray, head);
        // The length is passed as its own argument; here it is the body's size, 1 for "x".
        QCOMPARE(HttpResponseHead(response, response.body.size()), head);
    }
};

QTEST_GUILESS_MAIN(TestHttpRequest)
#include "test_httprequest.moc"
