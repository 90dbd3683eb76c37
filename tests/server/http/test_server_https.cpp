/*
 * Runs the HTTP server with TLS, using a self-signed certificate made once in initTestCase. It
 * checks that pages and the API are answered over TLS, that failed or silent handshakes are
 * refused, that unusable certificate and key files are rejected, and that the server program
 * starts only with good files. start() needs the files from initTestCase, and clients verify the
 * server through `trusting`, which takes the certificate as a CA. fetch() speaks raw TLS from a
 * chosen source address, and QNetworkAccessManager covers an ordinary client. cleanup() drops the
 * server and log after each test.
 */
#include "server/http/httpserver.h"
#include "server/http/httptls.h"
#include "server/selfsignedcertificate.h"
#include "server/serverprogram.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace mvpda;
using namespace Qt::StringLiterals;

namespace {

// The only token the check grants, named "office".
const QByteArray Token = "mvpda_office";

} // namespace

// The HTTP port over TLS: pages and the API served over HTTPS with a certificate of the store's
// own, handshakes that fail or stall refused without holding anyone up, and certificates that
// cannot serve refused at start.
class TestServerHttps : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString certificate;
    QString key;
    QString otherKey;
    // The default configuration plus this certificate as a CA, so verification of the self-signed
    // server succeeds.
    QSslConfiguration trusting; // a client's, trusting the certificate
    QStringList log;
    std::unique_ptr<server::HttpServer> https;
    QNetworkAccessManager network;

    void start(server::HttpLimits limits = {}) {
        server::HttpRouter router;
        const server::HttpRouter::Page says = [](const server::HttpRequest& request) {
            // The body reports both whether the request came encrypted and which grant it had,
            // such as "encrypted office" or "encrypted -".
            return server::HttpResponse{200,
                                        "text/plain",
                                        (request.encrypted ? "encrypted " : "plain ") +
                                            (request.grant ? request.grant->name.toUtf8() : "-"),
                                        {},
                                        {}};
        };
        router.get(u"/open"_s, says);
        router.get(u"/api/v1/status"_s, says, server::HttpAccess::Read);
        // Other machines stand as addresses outside those taken over plain HTTP.
        limits.plainApiFrom = *server::ParseAccessList(u"127.0.0.1/32"_s);
        https = std::make_unique<server::HttpServer>(
            std::move(router), [this](const QString& line) { log << line; }, server::AccessList(),
            limits);
        https->setTokenCheck([](const QByteArray& token) -> std::optional<server::HttpGrant> {
            if (token == Token)
                return server::HttpGrant{u"office"_s, true};
            return std::nullopt;
        });
        QString error;
        // On failure ReadTlsFiles returns nothing and fills `error`, which is printed.
        const std::optional<QSslConfiguration> tls = server::ReadTlsFiles(certificate, key, error);
        QVERIFY2(tls, qPrintable(error));
        // TLS is set before listen, so every connection starts with a handshake.
        https->setTls(*tls);
        QVERIFY(https->listen(QHostAddress::LocalHost, 0));
    }

    // The status line and body of a request over TLS from `from`.
    QByteArray fetch(const QByteArray& request, const QHostAddress& from) {
        QSslSocket socket;
        socket.bind(from);
        socket.setSslConfiguration(trusting);
        socket.connectToHostEncrypted(u"127.0.0.1"_s, https->port());
        // The server answers on this thread: waited for without blocking it.
        if (!QTest::qWaitFor([&] { return socket.isEncrypted(); }, 10000))
            return "<no handshake: " + socket.errorString().toUtf8() + '>';
        socket.write(request);
        QByteArray received;
        if (!QTest::qWaitFor(
                [&] {
                    received += socket.readAll();
                    return socket.state() != QAbstractSocket::ConnectedState;
                },
                10000))
            return "<no answer>";
        received += socket.readAll();
        // The status line, a space, then the body, with the headers dropped. For example,
        // "HTTP/1.1 200 OK" and "encrypted office" join into "HTTP/1.1 200 OK encrypted office".
        return received.left(received.indexOf("\r\n")) + ' ' +
               received.mid(received.indexOf("\r\n\r\n") + 4);
    }

private Q_SLOTS:
    void initTestCase() {
        certificate = dir.filePath(u"cert.pem"_s);
        key = dir.filePath(u"key.pem"_s);
        otherKey = dir.filePath(u"other-key.pem"_s);
        // The second pair exists only to supply a key that does not match cert.pem.
        QVERIFY(MakeSelfSignedCertificate(certificate, key));
        QVERIFY(MakeSelfSignedCertificate(dir.filePath(u"other-cert.pem"_s), otherKey));
        trusting = QSslConfiguration::defaultConfiguration();
        trusting.setCaCertificates(QSslCertificate::fromPath(certificate));
    }
    void cleanup() {
        https.reset();
        log.clear();
    }

    void pagesAndApiOverHttps() {
        start();
        // The server reports an https URL once TLS is set.
        QVERIFY2(https->url().startsWith(u"https://127.0.0.1:"_s), qPrintable(https->url()));
        QNetworkRequest request(QUrl(https->url() + u"/api/v1/status"_s));
        request.setSslConfiguration(trusting);
        request.setRawHeader("Authorization", "Bearer " + Token);
        QNetworkReply* reply = network.get(request);
        QVERIFY(QTest::qWaitFor([&] { return reply->isFinished(); }, 10000));
        QCOMPARE(reply->error(), QNetworkReply::NoError);
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        QCOMPARE(reply->readAll(), QByteArray("encrypted office"));
        // The reply is owned by the test and released once it has been read.
        reply->deleteLater();
    }

    // Over TLS the API is taken from every allowed address.
    void apiFromOtherMachinesOverHttps() {
        start();
        const QHostAddress other(u"127.0.0.2"_s);
        QCOMPARE(fetch("GET /api/v1/status HTTP/1.1\r\nAuthorization: Bearer " + Token + "\r\n\r\n",
                       other),
                 QByteArray("HTTP/1.1 200 OK encrypted office"));
        QCOMPARE(fetch("GET /open HTTP/1.1\r\n\r\n", other),
                 QByteArray("HTTP/1.1 200 OK encrypted -"));
    }

    // A client that speaks plain HTTP to the HTTPS port, and one that sends nothing, are refused
    // and logged; a client meanwhile is served.
    void failedAndStalledHandshakesAreRefused() {
        server::HttpLimits limits;
        // A client that never starts its handshake is dropped after one second.
        limits.headTimeoutMs = 1000;
        start(limits);
        QTcpSocket silent;
        silent.connectToHost(QHostAddress::LocalHost, https->port());
        QVERIFY(silent.waitForConnected(5000));
        QTcpSocket plain;
        plain.connectToHost(QHostAddress::LocalHost, https->port());
        QVERIFY(plain.waitForConnected(5000));
        plain.write("GET /open HTTP/1.1\r\n\r\n");
        // A TLS client is served while the silent and plain clients are still connected.
        QCOMPARE(fetch("GET /open HTTP/1.1\r\n\r\n", QHostAddress::LocalHost),
                 QByteArray("HTTP/1.1 200 OK encrypted -"));
        QVERIFY(QTest::qWaitFor([&] { return plain.state() != QAbstractSocket::ConnectedState; },
                                10000));
        QVERIFY(QTest::qWaitFor([&] { return silent.state() != QAbstractSocket::ConnectedState; },
                                10000));
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         // The plain client and the silent client each produce a different refusal
                         // line.
                         return log.contains(u"http 127.0.0.1 refused: no TLS handshake"_s) &&
                                log.contains(u"http 127.0.0.1 refused: no TLS handshake in time"_s);
                     },
                     5000),
                 qPrintable(log.join(u'\n')));
    }

    void filesThatCannotServeAreRefused_data() {
        QTest::addColumn<QString>("certificateFile");
        QTest::addColumn<QString>("keyFile");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no certificate file")
            << dir.filePath(u"none.pem"_s) << dir.filePath(u"key.pem"_s) << u"cannot read"_s;
        QTest::newRow("no key file")
            << dir.filePath(u"cert.pem"_s) << dir.filePath(u"none.pem"_s) << u"cannot read"_s;
        // Swapping the files is caught by content, not by name: a key has no certificate block,
        // and a certificate has no key.
        QTest::newRow("key as certificate")
            << dir.filePath(u"key.pem"_s) << dir.filePath(u"key.pem"_s) << u"no PEM certificate"_s;
        QTest::newRow("certificate as key")
            << dir.filePath(u"cert.pem"_s) << dir.filePath(u"cert.pem"_s)
            << u"no PEM private key"_s;
        QTest::newRow("another certificate's key")
            << dir.filePath(u"cert.pem"_s) << dir.filePath(u"other-key.pem"_s)
            << u"does not go with the certificate"_s;
    }
    void filesThatCannotServeAreRefused() {
        QFETCH(QString, certificateFile);
        QFETCH(QString, keyFile);
        QFETCH(QString, reason);
        QString error;
        // ReadTlsFiles returns nothing and puts the reason in `error`.
        QVERIFY(!server::ReadTlsFiles(certificateFile, keyFile, error));
        QVERIFY2(error.contains(reason), qPrintable(error));
    }

    void tlsIsVersion12AtLeast() {
        QString error;
        const auto tls = server::ReadTlsFiles(certificate, key, error);
        QVERIFY2(tls, qPrintable(error));
        // Older TLS versions are refused.
        QCOMPARE(tls->protocol(), QSsl::TlsV1_2OrLater);
    }

    // The program serves HTTPS with a good certificate and will not start with a bad one.
    void programStartsWithGoodFilesOnly() {
        // Port 0 lets the system choose both listening ports. The database lives in the temporary
        // directory.
        const QStringList common{u"--db"_s,     dir.filePath(u"server.db"_s),
                                 u"--listen"_s, u"127.0.0.1:0"_s,
                                 u"--http"_s,   u"127.0.0.1:0"_s};
        QProcess bad;
        bad.start(QStringLiteral(MVPDA_SERVER_EXECUTABLE),
                  common + QStringList{u"--tls-cert"_s, certificate, u"--tls-key"_s, otherKey});
        QVERIFY(bad.waitForFinished(30000));
        // A mismatched key stops the program with exit code 1 and the reason on stderr.
        QCOMPARE(bad.exitCode(), 1);
        QVERIFY2(bad.readAllStandardError().contains("does not go with the certificate"),
                 "no reason given");
        // A certificate given without a key is refused in the same way.
        QProcess half;
        half.start(QStringLiteral(MVPDA_SERVER_EXECUTABLE),
                   common + QStringList{u"--tls-cert"_s, certificate});
        QVERIFY(half.waitForFinished(30000));
        QCOMPARE(half.exitCode(), 1);
        QVERIFY(half.readAllStandardError().contains("--tls-cert and --tls-key go together"));

        QProcess good;
        good.start(QStringLiteral(MVPDA_SERVER_EXECUTABLE),
                   common + QStringList{u"--tls-cert"_s, certificate, u"--tls-key"_s, key});
        QVERIFY(good.waitForStarted());
        // The start-up output must name an https URL and also report the other listener.
        static const QRegularExpression named(u"web pages on (https://127\\.0\\.0\\.1:\\d+) "_s);
        QString output;
        QRegularExpressionMatch match;
        const bool started = QTest::qWaitFor(
            [&] {
                output += QString::fromUtf8(good.readAllStandardOutput());
                match = named.match(output);
                return match.hasMatch() && output.contains(u"listening on"_s);
            },
            20000);
        // The server keeps running, so it is killed before `started` is checked, so that a failure
        // does not leave the process behind.
        good.kill();
        good.waitForFinished();
        QVERIFY2(started, qPrintable(output));
    }
};

QTEST_GUILESS_MAIN(TestServerHttps)
#include "test_server_https.moc"
