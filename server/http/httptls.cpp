/*
 * Builds the HTTPS server configuration from a PEM certificate chain and an unencrypted PEM
 * private key. It then proves the key matches by running a real handshake between a QSslServer and
 * a QSslSocket on loopback, inside a local event loop. Each step stops at its first failure,
 * returning no value and writing the reason into `error`.
 */
#include "httptls.h"

#include <QEventLoop>
#include <QFile>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTimer>

namespace mvpda::server {

namespace {

using namespace Qt::StringLiterals;

// Upper bound on the loopback test: the event loop quits after this long if neither side has
// signalled.
constexpr int HandshakeMs = 5000;

// `error` is written only on failure; the file is read whole.
std::optional<QByteArray> readFile(const QString& name, QString& error) {
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) {
        error = u"cannot read %1: %2"_s.arg(name, file.errorString());
        return std::nullopt;
    }
    return file.readAll();
}

// Whether a client completes a handshake with the configuration; OpenSSL refuses a key that is
// not the certificate's as the server side starts.
bool handshakes(const QSslConfiguration& tls, QString& error) {
    QSslServer server;
    server.setSslConfiguration(tls);
    // Port 0 takes any free port, and binding to LocalHost keeps the test off the network.
    if (!server.listen(QHostAddress::LocalHost, 0)) {
        error = u"cannot try the certificate on loopback: "_s + server.errorString();
        return false;
    }
    // The caller blocks in this loop until the handshake succeeds, either side reports an error,
    // or the timer fires.
    QEventLoop loop;
    QString serverProblem;
    // The server side's error is kept because it says why that side refused the key.
    QObject::connect(&server, &QSslServer::errorOccurred, &loop, [&](QSslSocket* socket) {
        serverProblem = socket->errorString();
        loop.quit();
    });
    QSslSocket client;
    client.setPeerVerifyMode(QSslSocket::VerifyNone);
    QObject::connect(&client, &QSslSocket::encrypted, &loop, &QEventLoop::quit);
    QObject::connect(&client, &QSslSocket::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(HandshakeMs, &loop, &QEventLoop::quit);
    client.connectToHostEncrypted(u"127.0.0.1"_s, server.serverPort());
    loop.exec();
    if (client.isEncrypted())
        return true;
    // Reasons in order of preference: the server's error, then the client's, then a generic
    // message when neither reported one.
    error = !serverProblem.isEmpty()                                ? serverProblem
            : client.error() != QAbstractSocket::UnknownSocketError ? client.errorString()
                                                                    : u"no handshake"_s;
    return false;
}

} // namespace

std::optional<QSslConfiguration> ReadTlsFiles(const QString& certificateFile,
                                              const QString& keyFile, QString& error) {
    if (!QSslSocket::supportsSsl()) {
        error = u"this system's Qt has no TLS backend (OpenSSL)"_s;
        return std::nullopt;
    }
    const std::optional<QByteArray> certificates = readFile(certificateFile, error);
    if (!certificates)
        return std::nullopt;
    const std::optional<QByteArray> keyText = readFile(keyFile, error);
    if (!keyText)
        return std::nullopt;
    // Every PEM certificate in the file is read; the first is the server's own and the rest form
    // its chain.
    const QList<QSslCertificate> chain = QSslCertificate::fromData(*certificates, QSsl::Pem);
    if (chain.isEmpty() || chain.first().isNull()) {
        error = u"%1 holds no PEM certificate"_s.arg(certificateFile);
        return std::nullopt;
    }
    QSslKey key;
    // PEM text does not say the key's algorithm, so EC, RSA and DSA are tried in turn and the
    // first that loads is kept.
    for (const QSsl::KeyAlgorithm algorithm : {QSsl::Ec, QSsl::Rsa, QSsl::Dsa}) {
        key = QSslKey(*keyText, algorithm, QSsl::Pem, QSsl::PrivateKey);
        if (!key.isNull())
            break;
    }
    if (key.isNull()) {
        error = u"%1 holds no PEM private key (without a passphrase)"_s.arg(keyFile);
        return std::nullopt;
    }
    // Starts from the default configuration, so settings not set below keep their defaults.
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificateChain(chain);
    tls.setPrivateKey(key);
    tls.setProtocol(QSsl::TlsV1_2OrLater);
    // On the server side, VerifyNone means clients are not asked for certificates.
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    QString problem;
    if (!handshakes(tls, problem)) {
        error = u"the key %1 does not go with the certificate %2: %3"_s.arg(
            keyFile, certificateFile, problem);
        return std::nullopt;
    }
    return tls;
}

} // namespace mvpda::server
