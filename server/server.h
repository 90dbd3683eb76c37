#pragma once

#include "serverlog.h"

#include <QHostAddress>
#include <QObject>
#include <QTcpServer>

namespace mvpda {
class Database;
}

namespace mvpda::server {

// Accepts the terminals' connections; each one is served on its own, all on this thread.
class Server : public QObject {
    Q_OBJECT
public:
    Server(Database& db, ServerLog log, QObject* parent = nullptr);

    // Port 0 takes any free port; port() then tells which.
    bool listen(const QHostAddress& address, quint16 port);
    QString errorString() const { return tcp_.errorString(); }
    QHostAddress address() const { return tcp_.serverAddress(); }
    quint16 port() const { return tcp_.serverPort(); }

private:
    void acceptConnections();

    Database& db_;
    ServerLog log_;
    QTcpServer tcp_;
};

} // namespace mvpda::server
