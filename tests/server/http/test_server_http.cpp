/*
 * Runs the update pages behind a real HttpServer on a loopback port, and once the server program
 * as its own process, then checks them through QNetworkAccessManager fetches and raw sockets.
 * start builds a router with AddUpdatePages and a server whose log lines go into log; cleanup
 * drops both after every test, so each test starts its own server. The raw-socket tests cover
 * malformed heads, the connection and head-time limits, clients that hold connections, an address
 * list whose refusals are logged in summary, and an IPv6 any address reached over IPv4.
 */
#include "server/hostileclients.h"
#include "server/http/httpserver.h"
#include "server/httpfetch.h"
#include "server/serverprogram.h"
#include "server/web/updatepage.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace mvpda;
using namespace Qt::StringLiterals;

namespace {

// What the server answers to raw request bytes: the status line, or "" when it closed without
// one. The client connects from `from` to `to`.
QByteArray statusLine(quint16 port, const QByteArray& request,
                      const QHostAddress& from = QHostAddress::LocalHost,
                      const QHostAddress& to = QHostAddress::LocalHost) {
    QTcpSocket socket;
    // Binding before connecting picks the source address, which is how a test can come from
    // another loopback address than 127.0.0.1.
    socket.bind(from);
    socket.connectToHost(to, port);
    if (!socket.waitForConnected(5000))
        return "<not connected>";
    socket.write(request);
    socket.waitForBytesWritten(5000);
    QByteArray received;
    // Reads until a whole status line is in or the server closes; qWaitFor keeps the event loop
    // running while it waits.
    const bool ended = QTest::qWaitFor(
        [&] {
            received += socket.readAll();
            return received.contains("\r\n") || socket.state() != QAbstractSocket::ConnectedState;
        },
        10000);
    if (!ended)
        return "<no answer>";
    received += socket.readAll();
    // With no CRLF, indexOf gives -1 and left(-1) returns the whole buffer, so a close without a
    // status line yields what arrived, empty when nothing did.
    return received.left(received.indexOf("\r\n"));
}

const QByteArray PageRequest = "GET /mivo/pda.html HTTP/1.1\r\n\r\n";

// Another machine of the store network: the tests' clients all come from loopback addresses.
const QHostAddress Office(u"127.0.0.2"_s);

} // namespace

class TestServerHttp : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString packageFile;
    QByteArray packageBytes;
    QStringList log;
    std::unique_ptr<server::HttpServer> http;
    QNetworkAccessManager network;

    // Port 0 lets the system pick a free port, read back through http->port() and url().
    void start(const server::UpdatePackage& package, server::HttpLimits limits = {}) {
        server::HttpRouter router;
        server::AddUpdatePages(router, package);
        http = std::make_unique<server::HttpServer>(
            std::move(router), [this](const QString& line) { log << line; }, server::AccessList(),
            limits);
        QVERIFY(http->listen(QHostAddress::LocalHost, 0));
    }
    QUrl url(const QString& path) const { return QUrl(http->url() + path); }

private Q_SLOTS:
    void initTestCase() {
        packageFile = dir.filePath(u"mvpda-1.4.2.cab"_s);
        QFile file(packageFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Larger than the pieces it is sent in.
        for (int i = 0; i < 300000; ++i)
            packageBytes += char(i * 31 % 251);
        file.write(packageBytes);
    }
    void cleanup() {
        // The server is dropped before log is cleared, so no line it writes while closing reaches
        // the next test.
        http.reset();
        log.clear();
    }

    void pageNamesTheVersionAndLinksThePackage() {
        start({packageFile, u"1.4.2"_s});
        const Fetched page = Fetch(network, url(u"/mivo/pda.html"_s));
        QCOMPARE(page.status, 200);
        QCOMPARE(page.contentType, QByteArray("text/html; charset=utf-8"));
        const QString html = QString::fromUtf8(page.body);
        QVERIFY2(html.contains(u"제공 버전: 1.4.2"_s), qPrintable(html));
        QVERIFY(html.contains(u"href=\"/mivo/mvpda-1.4.2.cab\""_s));

        const Fetched package = Fetch(network, url(u"/mivo/mvpda-1.4.2.cab"_s));
        QCOMPARE(package.status, 200);
        QCOMPARE(package.contentType, QByteArray("application/vnd.ms-cab-compressed"));
        QCOMPARE(package.body, packageBytes);

        // The true argument asks for a head-only fetch, as the empty body expected here shows.
        const Fetched head = Fetch(network, url(u"/mivo/mvpda-1.4.2.cab"_s), true);
        QCOMPARE(head.status, 200);
        QVERIFY(head.body.isEmpty());
        // Each answered request is logged as "http <address> <method> <path>: <status>".
        QVERIFY(log.contains(u"http 127.0.0.1 GET /mivo/mvpda-1.4.2.cab: 200"_s));
    }

    void serverProgramServesThePageOnThePortItNames() {
        QProcess program;
        // Both listeners use port 0, so the HTTP port is learned from the program's output.
        program.start(QStringLiteral(MVPDA_SERVER_EXECUTABLE),
                      {u"--db"_s, dir.filePath(u"server.db"_s), u"--listen"_s, u"127.0.0.1:0"_s,
                       u"--http"_s, u"127.0.0.1:0"_s, u"--update-package"_s, packageFile});
        QVERIFY(program.waitForStarted());
        static const QRegularExpression named(u"web pages on (http://127\\.0\\.0\\.1:\\d+) "_s);
        QString output;
        QRegularExpressionMatch match;
        QVERIFY(QTest::qWaitFor(
            [&] {
                output += QString::fromUtf8(program.readAllStandardOutput());
                match = named.match(output);
                // Waits for both lines so neither listener is still starting when the fetch goes
                // out.
                return match.hasMatch() && output.contains(u"listening on"_s);
            },
            20000));
        const Fetched page = Fetch(network, QUrl(match.captured(1) + u"/mivo/pda.html"_s));
        // Killed before the comparisons, so a failing QCOMPARE does not leave the process running.
        program.kill();
        program.waitForFinished();
        QCOMPARE(page.status, 200);
        QVERIFY(QString::fromUtf8(page.body).contains(u"제공 버전: 1.4.2"_s));
    }

    void pageSaysWhenNoUpdateIsOffered() {
        // An empty UpdatePackage offers nothing, and the package path answers 404.
        start({});
        const Fetched page = Fetch(network, url(u"/mivo/pda.html"_s));
        QCOMPARE(page.status, 200);
        QVERIFY(QString::fromUtf8(page.body).contains(u"제공하는 업데이트가 없습니다."_s));
        QCOMPARE(Fetch(network, url(u"/mivo/mvpda-1.4.2.cab"_s)).status, 404);
    }

    void versionIsReadFromTheFileName_data() {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("version");
        QTest::newRow("name and version") << u"mvpda-1.4.2.cab"_s << u"1.4.2"_s;
        QTest::newRow("version only") << u"2.0.cab"_s << u"2.0"_s;
        // With no digits after the name there is no version.
        QTest::newRow("no version") << u"mvpda.cab"_s << QString();
        // A number with no dot is not taken as a version.
        QTest::newRow("a lone number is none") << u"mvpda2.cab"_s << QString();
    }
    void versionIsReadFromTheFileName() {
        QFETCH(QString, fileName);
        QFETCH(QString, version);
        QCOMPARE(server::VersionInFileName(fileName), version);
    }

    void requestsOutsideThePagesAreRefused_data() {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QByteArray>("status");
        QTest::newRow("other path") << QByteArray("GET /mivo/other.html HTTP/1.1\r\n\r\n")
                                    << QByteArray("HTTP/1.1 404 Not Found");
        QTest::newRow("the folder")
            << QByteArray("GET /mivo/ HTTP/1.1\r\n\r\n") << QByteArray("HTTP/1.1 404 Not Found");
        // Dot segments, plain or encoded, and backslashes are refused with 400, not resolved.
        QTest::newRow("dot dot") << QByteArray("GET /mivo/../mivo/pda.html HTTP/1.1\r\n\r\n")
                                 << QByteArray("HTTP/1.1 400 Bad Request");
        QTest::newRow("encoded dot dot")
            << QByteArray("GET /mivo/%2e%2e/etc/passwd HTTP/1.1\r\n\r\n")
            << QByteArray("HTTP/1.1 400 Bad Request");
        QTest::newRow("backslash") << QByteArray("GET /mivo\\..\\pda.html HTTP/1.1\r\n\r\n")
                                   << QByteArray("HTTP/1.1 400 Bad Request");
        // An absolute URL in the request line is refused; only a path is accepted.
        QTest::newRow("not a path") << QByteArray("GET http://x/mivo/pda.html HTTP/1.1\r\n\r\n")
                                    << QByteArray("HTTP/1.1 400 Bad Request");
        QTest::newRow("post") << QByteArray("POST /mivo/pda.html HTTP/1.1\r\n\r\n")
                              << QByteArray("HTTP/1.1 405 Method Not Allowed");
        QTest::newRow("body") << QByteArray("GET /mivo/pda.html HTTP/1.1\r\nContent-Length: 5"
                                            "\r\n\r\nhello")
                              << QByteArray("HTTP/1.1 400 Bad Request");
        // Bytes that are not a request line still get a 400 status line before the close.
        QTest::newRow("garbage") << QByteArray("\x01\x02\x03\r\n\r\n")
                                 << QByteArray("HTTP/1.1 400 Bad Request");
        // 9000 filler bytes with no end of head go past the head size bound and are answered 431
        // before the head is complete.
        QTest::newRow("oversized head")
            << QByteArray("GET /mivo/pda.html HTTP/1.1\r\nX-Filler: ") + QByteArray(9000, 'a')
            << QByteArray("HTTP/1.1 431 Request Header Fields Too Large");
        // The query is not matched as part of the path, so ../.. there is not checked.
        QTest::newRow("query is ignored")
            << QByteArray("GET /mivo/pda.html?x=../.. HTTP/1.1\r\n\r\n")
            << QByteArray("HTTP/1.1 200 OK");
    }
    void requestsOutsideThePagesAreRefused() {
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, status);
        start({packageFile, u"1.4.2"_s});
        QCOMPARE(statusLine(http->port(), request), status);
    }

    // A request head not complete in time gets 408. When every connection is taken, a new one
    // takes the place of the one that has waited longest for its request head, which gets 408;
    // only while every connection is being answered are more refused with 503.
    void slowAndSurplusConnectionsAreRefused() {
        server::HttpLimits limits;
        // Two connections and one second for a head keep the test short.
        limits.maxConnections = 2;
        limits.headTimeoutMs = 1000;
        const QString bigFile = dir.filePath(u"mvpda-9.9.9.cab"_s);
        QFile big(bigFile);
        QVERIFY(big.open(QIODevice::WriteOnly));
        // resize fills the file with zeros; 64 MiB keeps an unread download's connection busy.
        QVERIFY(big.resize(qint64(64) << 20)); // more than the sockets' buffers hold
        big.close();
        start({bigFile, u"9.9.9"_s}, limits);
        QTcpSocket first;
        QTcpSocket second;
        // Both connections send an unfinished request line and stall, taking both places.
        for (QTcpSocket* socket : {&first, &second}) {
            socket->connectToHost(QHostAddress::LocalHost, http->port());
            QVERIFY(socket->waitForConnected(5000));
            socket->write("GET /mivo/pda");
            QVERIFY(socket->waitForBytesWritten(5000));
        }
        // This request takes first's place and is answered; second then runs out its 1000 ms head
        // timeout.
        QCOMPARE(statusLine(http->port(), PageRequest), QByteArray("HTTP/1.1 200 OK"));
        QVERIFY(QTest::qWaitFor([&] { return first.bytesAvailable() > 0; }, 5000));
        QVERIFY(first.readAll().startsWith("HTTP/1.1 408 Request Timeout"));
        QVERIFY(QTest::qWaitFor([&] { return second.bytesAvailable() > 0; }, 5000));
        QVERIFY(second.readAll().startsWith("HTTP/1.1 408 Request Timeout"));

        // Two downloads that are not read hold both connections.
        QTcpSocket readers[2];
        for (QTcpSocket& reader : readers) {
            // A 1 KiB read buffer keeps the socket from draining the download, so the server's
            // writes back up and the connection stays busy.
            reader.setReadBufferSize(1024);
            reader.connectToHost(QHostAddress::LocalHost, http->port());
            QVERIFY(reader.waitForConnected(5000));
            reader.write("GET /mivo/mvpda-9.9.9.cab HTTP/1.1\r\n\r\n");
            // The first bytes show the server has started answering this download.
            QVERIFY(QTest::qWaitFor([&] { return reader.bytesAvailable() > 0; }, 5000));
        }
        // It is answered and closed at once, holding nothing.
        QTcpSocket surplus;
        surplus.connectToHost(QHostAddress::LocalHost, http->port());
        QVERIFY(surplus.waitForConnected(5000));
        surplus.write(PageRequest);
        // With both connections busy answering, there is no connection waiting for a head to give
        // up its place.
        QVERIFY(QTest::qWaitFor([&] { return surplus.state() != QAbstractSocket::ConnectedState; },
                                10000));
        QVERIFY(surplus.readAll().startsWith("HTTP/1.1 503 Service Unavailable"));
        for (QTcpSocket& reader : readers)
            reader.abort();
        QVERIFY(QTest::qWaitFor(
            [&] { return statusLine(http->port(), PageRequest) == "HTTP/1.1 200 OK"; }, 10000));
    }

    // Clients of one address that connect and send nothing, and connect again as soon as they are
    // dropped, hold only a few connections: the page answers another address meanwhile.
    void oneAddressCannotTakeEveryConnection() {
        start({});
        const HostileClients hostile(http->port(), QList<QHostAddress>(32, QHostAddress::LocalHost),
                                     HostileClients::Sends::Nothing);
        // At least 32 connections made means each client has connected at least once.
        QVERIFY(QTest::qWaitFor([&] { return hostile.connected() >= 32; }, 20000));
        for (int i = 0; i < 10; ++i)
            QCOMPARE(statusLine(http->port(), PageRequest, Office), QByteArray("HTTP/1.1 200 OK"));
        // The server must have dropped at least one of the clients' connections.
        QVERIFY(hostile.dropped() > 0);
    }

    // Many addresses that trickle in request heads which never end, and connect again as soon as
    // they are dropped, do not shut the page out.
    void slowClientsOfManyAddressesDoNotShutThePageOut() {
        start({});
        QList<QHostAddress> addresses;
        for (int i = 10; i < 58; ++i)
            addresses << QHostAddress(u"127.0.0.%1"_s.arg(i));
        const HostileClients hostile(http->port(), addresses, HostileClients::Sends::ByteByByte);
        // Every address has connected at least once before the page is fetched.
        QVERIFY(QTest::qWaitFor([&] { return hostile.connected() >= addresses.size(); }, 20000));
        for (int i = 0; i < 20; ++i)
            QCOMPARE(statusLine(http->port(), PageRequest, Office), QByteArray("HTTP/1.1 200 OK"));
        QVERIFY(hostile.dropped() > 0);
    }

    // Connections from addresses that may not connect are refused: the first with a log line, the
    // ones that follow summed up in one.
    void refusedAddressesAreLoggedInSummary() {
        server::HttpRouter router;
        server::AddUpdatePages(router, {});
        http = std::make_unique<server::HttpServer>(
            std::move(router), [this](const QString& line) { log << line; },
            *server::ParseAccessList(u"10.0.0.0/8"_s));
        QVERIFY(http->listen(QHostAddress::LocalHost, 0));
        for (int i = 0; i < 200; ++i)
            QCOMPARE(statusLine(http->port(), PageRequest), QByteArray());
        // While the server runs, 200 refusals from one address leave a single line.
        QCOMPARE(log, QStringList{u"http 127.0.0.1 refused: not in the allowed addresses"_s});
        // Destroying the server writes the summary, bringing the log to two lines.
        http.reset();
        QCOMPARE(log.size(), 2);
        QVERIFY2(
            log.last().startsWith(
                u"http 127.0.0.1 refused: not in the allowed addresses (199 more times since "_s),
            qPrintable(log.last()));
    }

    // "[::]" takes IPv4 clients as well as IPv6 ones.
    void anyIpv6AddressTakesIpv4ClientsToo() {
        server::HttpRouter router;
        server::AddUpdatePages(router, {});
        http = std::make_unique<server::HttpServer>(
            std::move(router), [this](const QString& line) { log << line; }, server::AccessList());
        QVERIFY(http->listen(QHostAddress(u"::"_s), 0));
        QCOMPARE(statusLine(http->port(), PageRequest), QByteArray("HTTP/1.1 200 OK"));
        QCOMPARE(statusLine(http->port(), PageRequest, QHostAddress::LocalHostIPv6,
                            QHostAddress::LocalHostIPv6),
                 QByteArray("HTTP/1.1 200 OK"));
    }
};

QTEST_GUILESS_MAIN(TestServerHttp)
#include "test_server_http.moc"
