#pragma once

#include <QTcpServer>

namespace mvpda::server {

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
