/*
 * Opens one TCP connection from each given local address to a loopback port on a worker thread.
 * Depending on Sends, it then either sends nothing or trickles an endless request head one byte
 * per tick. Whenever a connection closes or fails, it reopens one from the same address. It counts
 * connections made and dropped in the Counts it shares with HostileClients, which owns the thread:
 * starting the thread runs start(), and finishing it deletes the attack.
 */
#include "hostileclients.h"

#include <QTcpSocket>
#include <QTimer>

namespace {

// Never ends: header lines follow one another without the blank line that would end the head.
const QByteArray EndlessHead = "GET / HTTP/1.1\r\nX-Slow: aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\r\n";

} // namespace

class HostileAttack : public QObject {
public:
    // counts_ refers to the owner's Counts, and it is written from the worker thread.
    HostileAttack(quint16 port, QList<QHostAddress> from, HostileClients::Sends sends,
                  int byteIntervalMs, HostileClients::Counts& counts)
        : port_(port), from_(std::move(from)), sends_(sends), counts_(counts), trickle_(this) {
        trickle_.setInterval(byteIntervalMs);
        connect(&trickle_, &QTimer::timeout, this, &HostileAttack::sendBytes);
    }

    void start() {
        for (const QHostAddress& address : std::as_const(from_))
            open(address);
        // Only ByteByByte starts the timer; otherwise the clients connect and send nothing.
        if (sends_ == HostileClients::Sends::ByteByByte)
            trickle_.start();
    }

private:
    struct Client {
        QTcpSocket* socket;
        QHostAddress from;
        // Position in EndlessHead of the next byte to send.
        qsizetype sent = 0;
        bool connected = false;
    };

    QList<Client>::iterator find(QTcpSocket* socket) {
        return std::find_if(clients_.begin(), clients_.end(),
                            [socket](const Client& c) { return c.socket == socket; });
    }

    void open(const QHostAddress& from) {
        auto* socket = new QTcpSocket(this);
        // The client is listed before connecting, so the signal handlers can find it.
        clients_ << Client{socket, from};
        connect(socket, &QTcpSocket::connected, this, [this, socket] {
            ++counts_.connected;
            find(socket)->connected = true;
        });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] { replace(socket); });
        connect(socket, &QTcpSocket::errorOccurred, this, [this, socket] { replace(socket); });
        // Binding sets the source address the server sees for this client.
        socket->bind(from);
        socket->connectToHost(QHostAddress::LocalHost, port_);
    }

    // Connects again from the same address as soon as the server lets go.
    void replace(QTcpSocket* socket) {
        // Both disconnected and errorOccurred can fire for one socket; the second call finds no
        // client and returns, so each drop is counted and replaced once.
        const auto client = find(socket);
        if (client == clients_.end())
            return;
        if (client->connected)
            ++counts_.dropped;
        const QHostAddress from = client->from;
        clients_.erase(client);
        // The signals are cut before abort, so the abort cannot run replace again.
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
        // Queued, so the new socket is opened after the current socket's signal handling has
        // returned.
        QMetaObject::invokeMethod(
            this, [this, from] { open(from); }, Qt::QueuedConnection);
    }

    void sendBytes() {
        for (Client& client : clients_)
            if (client.socket->state() == QAbstractSocket::ConnectedState) {
                // Wraps at the end of EndlessHead, so the head starts again and never gets its
                // blank line.
                client.socket->write(EndlessHead.mid(client.sent % EndlessHead.size(), 1));
                ++client.sent;
            }
    }

    quint16 port_;
    QList<QHostAddress> from_;
    HostileClients::Sends sends_;
    HostileClients::Counts& counts_;
    QList<Client> clients_;
    QTimer trickle_;
};

HostileClients::HostileClients(quint16 port, const QList<QHostAddress>& from, Sends sends,
                               int byteIntervalMs) {
    // Created without a parent so it can be moved to the thread; the thread's finished signal
    // deletes it.
    attack_ = new HostileAttack(port, from, sends, byteIntervalMs, counts_);
    attack_->moveToThread(&thread_);
    QObject::connect(&thread_, &QThread::started, attack_, &HostileAttack::start);
    QObject::connect(&thread_, &QThread::finished, attack_, &QObject::deleteLater);
    thread_.start();
}

// Blocks until the worker thread has stopped, so it no longer writes counts_ once the owner is
// gone.
HostileClients::~HostileClients() {
    thread_.quit();
    thread_.wait();
}
