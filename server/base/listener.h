#pragma once

#include <QHostAddress>
#include <QTcpServer>

namespace mvpda::server {

// What a server listens on for `address`: the IPv6 any-address ("::") takes IPv4 clients as well,
// as it does for most servers; Qt would take IPv6 clients only.
inline QHostAddress DualStack(const QHostAddress& address) {
    const bool anyIPv6 = address.protocol() == QAbstractSocket::IPv6Protocol &&
                         address == QHostAddress(QHostAddress::AnyIPv6);
    return anyIPv6 ? QHostAddress(QHostAddress::Any) : address;
}

// Where a server listens, as "HOST:PORT": an IPv6 host in brackets, "[::]" for both IPv6 and IPv4.
inline QString ListenText(const QHostAddress& address, quint16 port) {
    QString host = address.toString();
    if (address.protocol() == QAbstractSocket::AnyIPProtocol)
        host = QStringLiteral("[::]");
    else if (address.protocol() == QAbstractSocket::IPv6Protocol)
        host = QLatin1Char('[') + host + QLatin1Char(']');
    return host + QLatin1Char(':') + QString::number(port);
}

// Hands each accepted connection over as a socket descriptor, so that a socket can be made for
// it in the thread that serves it.
class Listener : public QTcpServer {
    Q_OBJECT
public:
    using QTcpServer::QTcpServer;

Q_SIGNALS:
    void accepted(qintptr descriptor);

protected:
    void incomingConnection(qintptr descriptor) override { Q_EMIT accepted(descriptor); }
};

} // namespace mvpda::server
