/*
 * Drives the HTTP server's API side over raw sockets: each test starts a server whose echo route
 * reports the body, grant and query it got, then sends hand-built requests and parses the raw
 * reply. request() builds the bytes, exchange() sends them from a chosen local address and keeps
 * reading, and readAnswer() splits the status, headers and body. start() must run in each test
 * before the port is used, and cleanup() drops the server, log and recorded body files after each
 * test. The echo route records body file paths under a mutex so tests can check that each file is
 * removed once its exchange ends. The FailedAttempts tests drive the lockout counter directly,
 * with times given explicitly in milliseconds.
 */
#include "server/http/httpserver.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QTcpSocket>
#include <QTest>

#include <memory>

using namespace mvpda;
using namespace Qt::StringLiterals;

namespace {

// An answer as it came over the wire.
struct Answer {
    // Stays 0 when no blank line ends the head, for instance after a timeout, so any comparison
    // with a real code fails.
    int status = 0; // 0: none came
    // Keys are lowercased by readAnswer, so lookups use lowercase names. A repeated header keeps
    // only its last value, because insert replaces.
    QHash<QByteArray, QByteArray> headers;
    QByteArray body;
    // Everything received, including any interim 100 Continue, kept for failure messages.
    QByteArray raw;

    QString error() const {
        // Empty when the body is not a JSON object or has no "error" field. Rows expecting no
        // error field compare against QString().
        return QJsonDocument::fromJson(body).object().value(u"error"_s).toString();
    }
};

Answer readAnswer(const QByteArray& raw) {
    Answer answer;
    answer.raw = raw;
    QByteArray rest = raw;
    // An interim 100 Continue comes before the answer.
    while (rest.startsWith("HTTP/1.1 100 ")) {
        const qsizetype end = rest.indexOf("\r\n\r\n");
        rest = end < 0 ? QByteArray() : rest.mid(end + 4);
    }
    const qsizetype end = rest.indexOf("\r\n\r\n");
    if (end < 0)
        return answer;
    // Splitting on '\n' leaves a '\r' at each line's end. trimmed() strips it from header values,
    // and for "HTTP/1.1 200 OK\r" the second space-separated field is still "200".
    const QList<QByteArray> lines = rest.left(end).split('\n');
    answer.status = lines.value(0).split(' ').value(1).toInt();
    for (const QByteArray& line : lines.mid(1)) {
        const qsizetype colon = line.indexOf(':');
        answer.headers.insert(line.left(colon).toLower(), line.mid(colon + 1).trimmed());
    }
    // The body is taken verbatim after the blank line, with no chunked decoding.
    answer.body = rest.mid(end + 4);
    return answer;
}

// Whether the whole answer came, by its Content-Length, as clients tell.
bool complete(const QByteArray& received) {
    // The whole buffer is reparsed on each poll. An answer without Content-Length never counts as
    // complete, so it is read until the server closes.
    const Answer answer = readAnswer(received);
    return answer.status != 0 && answer.headers.contains("content-length") &&
           answer.body.size() >= answer.headers.value("content-length").toLongLong();
}

// Sends the bytes from `from` and reads the answer, until the server closes or, but for HEAD,
// the answer is complete.
Answer exchange(quint16 port, const QByteArray& request,
                const QHostAddress& from = QHostAddress::LocalHost) {
    // A HEAD answer can declare a Content-Length without sending a body, so complete() could stay
    // false; HEAD exchanges wait for the close instead.
    const bool head = request.startsWith("HEAD ");
    QTcpSocket socket;
    // Binding to `from` makes the server see that address as the client, which the per-address
    // lockout and plain-API checks depend on.
    socket.bind(from);
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(5000))
        return {};
    socket.write(request);
    QByteArray received;
    // qWaitFor keeps the event loop turning, so the server in this process can answer while the
    // test waits.
    const bool closed = QTest::qWaitFor(
        [&] {
            received += socket.readAll();
            return socket.state() != QAbstractSocket::ConnectedState ||
                   (!head && complete(received));
        },
        20000);
    received += socket.readAll();
    // A timeout yields an empty Answer with status 0.
    return closed ? readAnswer(received) : Answer{};
}

QByteArray request(const QByteArray& line, const QByteArrayList& headers,
                   const QByteArray& body = {}) {
    // Each line ends in CRLF and a bare CRLF ends the head. Content-Length is never added, so rows
    // can omit, repeat or falsify it.
    QByteArray text = line + "\r\n";
    for (const QByteArray& header : headers)
        text += header + "\r\n";
    return text + "\r\n" + body;
}

// The only tokens the token check grants. gate() checks that no log line contains their shared
// "mvpda_" prefix.
const QByteArray WriteToken = "mvpda_write";
const QByteArray ReadToken = "mvpda_read";

} // namespace

// The HTTP port's API side: request bodies spooled to files, and the gate of the routes that want
// a token (the token check stands in for the database's, the server is the real one).
class TestServerHttpApi : public QObject {
    Q_OBJECT
    QStringList log;
    // Recreated by each start() and reset by cleanup().
    std::unique_ptr<server::HttpServer> http;
    // Guards bodyFiles between the echo handler, which appends to it, and the tests that read it.
    QMutex bodiesMutex;
    QStringList bodyFiles; // the body files the echo route saw

    // Builds the routes, creates the server with the log sink and an empty AccessList, installs
    // the token check, then listens on a free port.
    void start(server::HttpLimits limits = {}) {
        server::HttpRouter router;
        // Answers the body it got, and says who called and what the query was.
        const server::HttpRouter::Page echo = [this](const server::HttpRequest& request) {
            QByteArray body;
            // bodyFile is empty for a request without a body, so the "empty" row expects no
            // recorded file.
            if (!request.bodyFile.isEmpty()) {
                QFile file(request.bodyFile);
                if (file.open(QIODevice::ReadOnly))
                    body = file.readAll();
                const QMutexLocker lock(&bodiesMutex);
                bodyFiles << request.bodyFile;
            }
            server::HttpResponse response{200, "application/octet-stream", body, {}, {}};
            // "-" marks a request served without a grant, as on the open routes.
            response.headers << qMakePair(QByteArray("X-Grant"),
                                          request.grant ? request.grant->name.toUtf8() : "-");
            response.headers << qMakePair(QByteArray("X-Length"),
                                          QByteArray::number(request.bodyLength));
            response.headers << qMakePair(QByteArray("X-Query"), request.query.toString().toUtf8());
            return response;
        };
        // The same echo page is registered under write access for POST and PUT and read access for
        // GET. /open is registered without an access level and is served without a token.
        router.add("POST", u"/api/v1/echo"_s, echo, server::HttpAccess::Write);
        router.add("PUT", u"/api/v1/echo"_s, echo, server::HttpAccess::Write);
        router.get(u"/api/v1/echo"_s, echo, server::HttpAccess::Read);
        router.add("POST", u"/open"_s, echo);
        router.get(u"/open"_s, echo);
        http = std::make_unique<server::HttpServer>(
            std::move(router), [this](const QString& line) { log << line; }, server::AccessList(),
            limits);
        // The second HttpGrant field is what makes the read token's writes fail with read_only,
        // while the write token's grant leaves it false.
        http->setTokenCheck([](const QByteArray& token) -> std::optional<server::HttpGrant> {
            if (token == WriteToken)
                return server::HttpGrant{u"office"_s, false};
            if (token == ReadToken)
                return server::HttpGrant{u"viewer"_s, true};
            return std::nullopt;
        });
        // Port 0 lets the system pick a free port, which tests read back with port().
        QVERIFY(http->listen(QHostAddress::LocalHost, 0));
    }

private Q_SLOTS:
    // Runs after every test function and data row, so each start() begins from empty state.
    void cleanup() {
        http.reset();
        log.clear();
        bodyFiles.clear();
    }

    void bodiesArriveWhole_data() {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("expectContinue");
        // 3 MiB of varied bytes, more than one socket read, so the body must be put together from
        // several reads. It is compared by hash.
        QByteArray large;
        for (int i = 0; i < 3 * 1024 * 1024; ++i)
            large += char(i * 7 % 253);
        QTest::newRow("small post") << QByteArray("POST") << QByteArray("hello") << false;
        // Non-ASCII UTF-8 text checks that the bytes pass through unchanged.
        QTest::newRow("korean put") << QByteArray("PUT") << u"품목 마스터"_s.toUtf8() << false;
        QTest::newRow("larger than a read") << QByteArray("PUT") << large << false;
        // The same large body, but the head carries Expect and the body is held back until the
        // interim reply arrives.
        QTest::newRow("after 100-continue") << QByteArray("PUT") << large << true;
        QTest::newRow("empty") << QByteArray("POST") << QByteArray() << false;
    }
    void bodiesArriveWhole() {
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, body);
        QFETCH(bool, expectContinue);
        start();
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, http->port());
        QVERIFY(socket.waitForConnected(5000));
        // Content-Length comes from the body's size, so the empty row declares 0.
        QByteArrayList headers{"Authorization: Bearer " + WriteToken,
                               "Content-Length: " + QByteArray::number(body.size())};
        if (expectContinue)
            headers << "Expect: 100-continue";
        // Only the head is sent here. The body follows separately, after any 100 Continue.
        socket.write(request(method + " /api/v1/echo?x=1 HTTP/1.1", headers));
        QByteArray received;
        if (expectContinue) {
            QVERIFY(QTest::qWaitFor(
                [&] {
                    received += socket.readAll();
                    return received.contains("\r\n\r\n");
                },
                10000));
            // The interim reply must be exactly this, with no headers, before the body is sent.
            QCOMPARE(received, QByteArray("HTTP/1.1 100 Continue\r\n\r\n"));
        }
        socket.write(body);
        // Reads until the server closes the connection after its answer.
        QVERIFY(QTest::qWaitFor(
            [&] {
                received += socket.readAll();
                return socket.state() != QAbstractSocket::ConnectedState;
            },
            20000));
        received += socket.readAll();
        const Answer answer = readAnswer(received);
        QCOMPARE(answer.status, 200);
        QCOMPARE(answer.headers.value("x-grant"), QByteArray("office"));
        // The server's bodyLength must equal the declared length.
        QCOMPARE(answer.headers.value("x-length"), QByteArray::number(body.size()));
        QCOMPARE(answer.headers.value("x-query"), QByteArray("x=1"));
        // Hashes are compared so a 3 MiB mismatch does not flood the failure output.
        QCOMPARE(QCryptographicHash::hash(answer.body, QCryptographicHash::Sha256),
                 QCryptographicHash::hash(body, QCryptographicHash::Sha256));
        // The body's file is gone with its exchange.
        const QMutexLocker lock(&bodiesMutex);
        QCOMPARE(bodyFiles.size(), body.isEmpty() ? 0 : 1);
        for (const QString& file : std::as_const(bodyFiles))
            QVERIFY(QTest::qWaitFor([&] { return !QFile::exists(file); }, 5000));
    }

    void badBodiesAreRefused_data() {
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error");
        // API rows carry the write token, so their refusals come from the body rules rather than
        // the gate.
        const QByteArray auth = "Authorization: Bearer " + WriteToken;
        // With maxBodyBytes at 1024, declaring 1025 is one byte over. It is refused from the head
        // alone, with no body sent.
        QTest::newRow("too large, said before it is sent")
            << request("PUT /api/v1/echo HTTP/1.1", {auth, "Content-Length: 1025"}) << 413
            << u"too_large"_s;
        QTest::newRow("too large, sent at once")
            << request("PUT /api/v1/echo HTTP/1.1", {auth, "Content-Length: 5000"},
                       QByteArray(5000, 'x'))
            << 413 << u"too_large"_s;
        QTest::newRow("no length")
            << request("POST /api/v1/echo HTTP/1.1", {auth}, "abc") << 411 << u"length_required"_s;
        QTest::newRow("chunked") << request("POST /api/v1/echo HTTP/1.1",
                                            {auth, "Transfer-Encoding: chunked"},
                                            "3\r\nabc\r\n0\r\n\r\n")
                                 << 411 << u"length_required"_s;
        // "1e3" is not plain digits. These 400 rows expect no JSON error field.
        QTest::newRow("length not a number")
            << request("POST /api/v1/echo HTTP/1.1", {auth, "Content-Length: 1e3"}) << 400
            << QString();
        QTest::newRow("two lengths")
            << request("POST /api/v1/echo HTTP/1.1",
                       {auth, "Content-Length: 3", "Content-Length: 3"}, "abc")
            << 400 << QString();
        // The page limit applies on /open too, but the 413 there carries no API error field.
        QTest::newRow("page too large")
            << request("POST /open HTTP/1.1", {"Content-Length: 2048"}) << 413 << QString();
        // /open has GET and POST but not PUT, so this gets 405, while an unknown path gets 404,
        // even with a body waiting.
        QTest::newRow("body for a path without the method")
            << request("PUT /open HTTP/1.1", {"Content-Length: 3"}, "abc") << 405 << QString();
        QTest::newRow("body for no path")
            << request("PUT /nothing HTTP/1.1", {"Content-Length: 3"}, "abc") << 404 << QString();
    }
    void badBodiesAreRefused() {
        QFETCH(QByteArray, sent);
        QFETCH(int, status);
        QFETCH(QString, error);
        server::HttpLimits limits;
        limits.maxBodyBytes = 1024;
        start(limits);
        const Answer answer = exchange(http->port(), sent);
        QCOMPARE(answer.status, status);
        QCOMPARE(answer.error(), error);
        // No refused request ever reaches the echo route with a body file.
        QVERIFY(bodyFiles.isEmpty());
    }

    // A body that stops arriving is dropped with 408; other clients are served meanwhile.
    void stalledBodyGets408() {
        server::HttpLimits limits;
        // The body may stall for half a second before the server gives up.
        limits.stallTimeoutMs = 500;
        start(limits);
        QTcpSocket stalling;
        stalling.connectToHost(QHostAddress::LocalHost, http->port());
        QVERIFY(stalling.waitForConnected(5000));
        // 100 bytes are declared but only 11 are sent, then nothing more.
        stalling.write(request("PUT /api/v1/echo HTTP/1.1",
                               {"Authorization: Bearer " + WriteToken, "Content-Length: 100"},
                               "only a part"));
        // Another client is answered while the stalled upload is still open.
        QCOMPARE(exchange(http->port(), request("GET /open HTTP/1.1", {})).status, 200);
        QVERIFY(QTest::qWaitFor([&] { return stalling.bytesAvailable() > 0; }, 10000));
        QVERIFY(stalling.readAll().startsWith("HTTP/1.1 408 "));
        QVERIFY(bodyFiles.isEmpty());
    }

    void gate_data() {
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QByteArray>("grant");
        // Refused answers come from the server, not the echo page, so their grant column is empty
        // and no X-Grant header is expected.
        QTest::newRow("no header")
            << request("GET /api/v1/echo HTTP/1.1", {}) << 401 << u"unauthorized"_s << QByteArray();
        QTest::newRow("wrong scheme")
            << request("GET /api/v1/echo HTTP/1.1", {"Authorization: Basic " + WriteToken}) << 401
            << u"unauthorized"_s << QByteArray();
        QTest::newRow("empty token")
            << request("GET /api/v1/echo HTTP/1.1", {"Authorization: Bearer "}) << 401
            << u"unauthorized"_s << QByteArray();
        QTest::newRow("unknown token")
            << request("GET /api/v1/echo HTTP/1.1", {"Authorization: Bearer mvpda_other"}) << 401
            << u"unauthorized"_s << QByteArray();
        QTest::newRow("read-only token reads")
            << request("GET /api/v1/echo HTTP/1.1", {"Authorization: Bearer " + ReadToken}) << 200
            << QString() << QByteArray("viewer");
        QTest::newRow("read-only token writes")
            << request("POST /api/v1/echo HTTP/1.1",
                       {"Authorization: Bearer " + ReadToken, "Content-Length: 2"}, "{}")
            << 403 << u"read_only"_s << QByteArray();
        // A lowercase header name and scheme are accepted.
        QTest::newRow("token writes")
            << request("POST /api/v1/echo HTTP/1.1",
                       {"authorization: bearer " + WriteToken, "Content-Length: 2"}, "{}")
            << 200 << QString() << QByteArray("office");
        // HEAD is gated like GET and still carries X-Grant. exchange() waits for the close here.
        QTest::newRow("head of a read")
            << request("HEAD /api/v1/echo HTTP/1.1", {"Authorization: Bearer " + ReadToken}) << 200
            << QString() << QByteArray("viewer");
        // 10 MB is declared but nothing is sent, so a 401 can only come from the head.
        QTest::newRow("no token, refused before the body")
            << request("PUT /api/v1/echo HTTP/1.1", {"Content-Length: 10000000"}) << 401
            << u"unauthorized"_s << QByteArray();
        // A duplicated Authorization header is a bad request, not an auth failure.
        QTest::newRow("two tokens")
            << request("GET /api/v1/echo HTTP/1.1", {"Authorization: Bearer " + ReadToken,
                                                     "Authorization: Bearer " + WriteToken})
            << 400 << QString() << QByteArray();
        QTest::newRow("open page, no token")
            << request("GET /open HTTP/1.1", {}) << 200 << QString() << QByteArray("-");
    }
    void gate() {
        QFETCH(QByteArray, sent);
        QFETCH(int, status);
        QFETCH(QString, error);
        QFETCH(QByteArray, grant);
        start();
        const Answer answer = exchange(http->port(), sent);
        QCOMPARE(answer.status, status);
        QCOMPARE(answer.error(), error);
        // Every 401 tells the client to use Bearer.
        if (status == 401)
            QCOMPARE(answer.headers.value("www-authenticate"), QByteArray("Bearer"));
        // Each JSON error answer has this content type and a non-empty message.
        if (!error.isEmpty()) {
            QCOMPARE(answer.headers.value("content-type"),
                     QByteArray("application/json; charset=utf-8"));
            QVERIFY(!QJsonDocument::fromJson(answer.body)
                         .object()
                         .value(u"message"_s)
                         .toString()
                         .isEmpty());
        }
        QCOMPARE(answer.headers.value("x-grant"), grant);
        for (const QString& line : std::as_const(log))
            QVERIFY2(!line.contains(u"mvpda_"_s), qPrintable(line));
    }

    // Unknown tokens are counted per address: past the limit, the address gets 429 even with a
    // good token, until its window ends; other addresses are served. Each failure is logged with
    // the address and the path, never the token.
    void addressesThatGuessGet429() {
        server::HttpLimits limits;
        // Three unknown tokens from one address trigger the lockout.
        limits.maxTokenFailures = 3;
        start(limits);
        const QByteArray guess =
            request("GET /api/v1/echo HTTP/1.1", {"Authorization: Bearer mvpda_guess"});
        const QByteArray good =
            request("GET /api/v1/echo HTTP/1.1", {"Authorization: Bearer " + ReadToken});
        const QHostAddress guesser(u"127.0.0.5"_s);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(exchange(http->port(), guess, guesser).status, 401);
        // The fourth request carries a good token but still gets 429.
        const Answer locked = exchange(http->port(), good, guesser);
        QCOMPARE(locked.status, 429);
        QCOMPARE(locked.error(), u"too_many_failures"_s);
        const int retryAfter = locked.headers.value("retry-after").toInt();
        // Retry-After must be between 1 and 60 seconds. The raw reply is printed on failure.
        QVERIFY2(retryAfter > 0 && retryAfter <= 60, locked.raw.constData());
        // The default address stays unaffected.
        QCOMPARE(exchange(http->port(), good).status, 200);
        QVERIFY2(log.contains(u"http 127.0.0.5 GET /api/v1/echo: unknown API token"_s),
                 qPrintable(log.join(u'\n')));
        for (const QString& line : std::as_const(log))
            QVERIFY2(!line.contains(u"guess"_s), qPrintable(line));
    }

    void lockedOutForTheRestOfTheWindow() {
        // As the checks below show, three failures lock an address until 60000 ms after its first
        // failure, and the last argument bounds how many addresses are kept.
        server::FailedAttempts failures(3, 60000, 1000);
        const QHostAddress a(u"192.168.0.10"_s);
        const QHostAddress b(u"192.168.0.11"_s);
        failures.add(a, 1000);
        failures.add(a, 2000);
        // Two failures are below the limit.
        QCOMPARE(failures.lockedFor(a, 2000), 0);
        failures.add(a, 3000);
        // The window opened at 1000 ends at 61000, so at 3000 there are 58000 ms left.
        QCOMPARE(failures.lockedFor(a, 3000), 58000);
        QCOMPARE(failures.lockedFor(b, 3000), 0);
        // At 60999, 1 ms remains. At 61000 the lock is over.
        QCOMPARE(failures.lockedFor(a, 60999), 1);
        QCOMPARE(failures.lockedFor(a, 61000), 0);
        // A failure after the window starts a fresh count of one, which does not lock.
        failures.add(a, 61000); // a new window
        QCOMPARE(failures.lockedFor(a, 61000), 0);
    }

    // However many addresses fail, only so many are kept: the oldest are forgotten.
    void failingAddressesAreBounded() {
        // A limit of one locks each address at its first failure, and at most 100 addresses are
        // kept.
        server::FailedAttempts failures(1, 60000, 100);
        // 1000 consecutive addresses, one failure each, at times 0 to 999.
        for (int i = 0; i < 1000; ++i)
            failures.add(QHostAddress(quint32(0x0a000000 + i)), i);
        QVERIFY(failures.addresses() <= 100);
        // The newest address is still kept and locked, while the oldest has been forgotten and
        // reads 0.
        QVERIFY(failures.lockedFor(QHostAddress(quint32(0x0a000000 + 999)), 1000) > 0);
        QCOMPARE(failures.lockedFor(QHostAddress(quint32(0x0a000000)), 1000), 0);
    }

    // Over plain HTTP the API takes only this PC's requests unless told otherwise; the pages are
    // served to all. Another machine stands as an address outside plainApiFrom.
    void plainApiFromOtherMachines_data() {
        QTest::addColumn<bool>("allowPlain");
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("status");
        QTest::newRow("this PC") << false << u"127.0.0.1"_s << 200;
        QTest::newRow("another machine") << false << u"127.0.0.2"_s << 403;
        QTest::newRow("another machine, allowed") << true << u"127.0.0.2"_s << 200;
    }
    void plainApiFromOtherMachines() {
        QFETCH(bool, allowPlain);
        QFETCH(QString, from);
        QFETCH(int, status);
        server::HttpLimits limits;
        limits.plainApiFrom = *server::ParseAccessList(u"127.0.0.1/32"_s);
        limits.allowPlainApi = allowPlain;
        start(limits);
        const Answer answer =
            exchange(http->port(),
                     request("GET /api/v1/echo HTTP/1.1", {"Authorization: Bearer " + ReadToken}),
                     QHostAddress(from));
        QCOMPARE(answer.status, status);
        if (status == 403) {
            QCOMPARE(answer.error(), u"https_required"_s);
            QVERIFY(QString::fromUtf8(answer.body).contains(u"HTTPS"_s));
            QVERIFY(QString::fromUtf8(answer.body).contains(u"--allow-plain-api"_s));
        }
        // /open is served from any address, whatever the plain-API setting.
        QCOMPARE(
            exchange(http->port(), request("GET /open HTTP/1.1", {}), QHostAddress(from)).status,
            200);
    }

    void plainApiFromLoopbackByDefault() {
        // Default limits allow both loopback forms, refuse a LAN address and do not allow plain
        // API access.
        const server::HttpLimits limits;
        QVERIFY(limits.plainApiFrom.allows(QHostAddress(u"127.0.0.1"_s)));
        QVERIFY(limits.plainApiFrom.allows(QHostAddress(u"::1"_s)));
        QVERIFY(!limits.plainApiFrom.allows(QHostAddress(u"192.168.0.10"_s)));
        QVERIFY(!limits.allowPlainApi);
    }
};

QTEST_GUILESS_MAIN(TestServerHttpApi)
#include "test_server_http_api.moc"
