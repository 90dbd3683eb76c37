/*
 * Listens for TCP connections and hands each accepted socket to a new ClientConnection, together
 * with the database, the log and this server.
 */
#include "server.h"

#include "connection.h"

#include <QTcpSocket>

namespace mvpda::server {

Server::Server(Database& db, ServerLog log, QObject* parent)
    : QObject(parent), db_(db), log_(std::move(log)) {
    connect(&tcp_, &QTcpServer::newConnection, this, &Server::acceptConnections);
}

bool Server::listen(const QHostAddress& address, quint16 port) {
    return tcp_.listen(address, port);
}

void Server::acceptConnections() {
    // One newConnection signal can stand for several sockets, so every pending one is taken.
    while (QTcpSocket* socket = tcp_.nextPendingConnection())
        new ClientConnection(socket, db_, log_, this);
}

} // namespace mvpda::server
