/*
 * Accepts terminal sockets and refuses those outside the allowed ranges or above the connection
 * cap. Each accepted socket is served by a ClientConnection moved onto a thread of its own. The
 * connections share one semaphore of bulk slots. threads_ is touched only in the server's thread,
 * while running_ is also changed from the connection threads and so is guarded by runningMutex_.
 * The destructor queues a stop to each connection still listed, then waits for every thread.
 */
#include "server.h"

#include <QThread>

#include <sys/socket.h>
#include <unistd.h>

namespace mvpda::server {

namespace {

using namespace Qt::StringLiterals;

// The address of the peer of an accepted socket; null when it cannot be told.
QHostAddress peerAddress(qintptr descriptor) {
    // The storage is large enough for an IPv4 or an IPv6 peer, and a failing getpeername yields a
    // null address.
    sockaddr_storage storage{};
    socklen_t length = sizeof(storage);
    if (getpeername(int(descriptor), reinterpret_cast<sockaddr*>(&storage), &length) != 0)
        return {};
    return QHostAddress(reinterpret_cast<const sockaddr*>(&storage));
}

} // namespace

Server::Server(const QString& databaseFile, ServerLog log, ServerPolicy policy, QObject* parent)
    : Server(SqliteServer(databaseFile), std::move(log), std::move(policy), parent) {}

Server::Server(ServerDatabase database, ServerLog log, ServerPolicy policy, QObject* parent)
    : QObject(parent), database_(std::move(database)), log_(Serialized(std::move(log))),
      refusals_(log_), policy_(std::move(policy)),
      bulkSlots_(std::max(1, QThread::idealThreadCount())) {
    connect(&listener_, &Listener::accepted, this, &Server::accept);
}

Server::~Server() {
    listener_.close();
    {
        // A connection that is still listed has not ended yet, so it is there to take the stop.
        const QMutexLocker lock(&runningMutex_);
        for (auto it = running_.begin(); it != running_.end(); ++it)
            QMetaObject::invokeMethod(
                it->connection,
                [connection = it->connection, thread = it.key()] {
                    connection->stop();
                    thread->quit();
                },
                Qt::QueuedConnection);
    }
    // The server's event loop no longer runs here, so threads still in the set are waited for and
    // deleted directly.
    for (QThread* thread : std::as_const(threads_)) {
        thread->wait();
        delete thread;
    }
}

QList<ConnectedTerminal> Server::connectedTerminals() const {
    QList<ConnectedTerminal> terminals;
    {
        const QMutexLocker lock(&runningMutex_);
        for (const Running& running : running_)
            terminals << running.terminal;
    }
    // Oldest connection first.
    std::stable_sort(
        terminals.begin(), terminals.end(),
        [](const ConnectedTerminal& a, const ConnectedTerminal& b) { return a.since < b.since; });
    return terminals;
}

bool Server::listen(const QHostAddress& address, quint16 port) {
    return listener_.listen(DualStack(address), port);
}

void Server::accept(qintptr descriptor) {
    // An IPv4 terminal reaching the IPv6 any-address shows as ::ffff:a.b.c.d; it is known by its
    // IPv4 address all the same.
    const QHostAddress address = Unmapped(peerAddress(descriptor));
    const QString peer = address.toString();
    // An empty list of ranges admits every address.
    if (!policy_.allowed.ranges().isEmpty() && !policy_.allowed.allows(address)) {
        refusals_.add(u"%1 refused: not in the allowed addresses (%2)"_s.arg(
            peer, policy_.allowed.describe()));
        ::close(int(descriptor));
        return;
    }
    // A thread counts until the server handles its finished signal, so a terminal that has just
    // left still takes a place briefly.
    if (threads_.size() >= policy_.maxConnections) {
        refusals_.add(u"%1 refused: %2 terminals are connected already"_s.arg(peer).arg(
            policy_.maxConnections));
        ::close(int(descriptor));
        return;
    }
    serve(descriptor, peer);
}

void Server::serve(qintptr descriptor, const QString& peer) {
    auto* thread = new QThread;
    auto* connection = new ClientConnection(descriptor, peer, database_, log_, policy_.connection,
                                            bulkSlots_, policy_.webPrices);
    connection->moveToThread(thread);
    threads_.insert(thread);
    connect(thread, &QThread::started, connection, &ClientConnection::start);
    // In the connection's thread, which then ends; the connection is deleted there as it does.
    connect(
        connection, &ClientConnection::finished, connection,
        [this, thread] {
            // Runs in the connection's thread: the entry leaves running_ before the thread quits.
            const QMutexLocker lock(&runningMutex_);
            running_.remove(thread);
            thread->quit();
        },
        Qt::DirectConnection);
    connect(
        connection, &ClientConnection::terminalNumbered, connection,
        [this, thread](const QString& number) {
            const QMutexLocker lock(&runningMutex_);
            if (const auto running = running_.find(thread); running != running_.end())
                running->terminal.number = number;
        },
        Qt::DirectConnection);
    connect(thread, &QThread::finished, connection, &QObject::deleteLater);
    // Runs in the server's thread; remove succeeds only once, so the thread is deleted once.
    connect(thread, &QThread::finished, this, [this, thread] {
        if (threads_.remove(thread))
            thread->deleteLater();
    });
    {
        const QMutexLocker lock(&runningMutex_);
        // Listed before the thread starts, so the signals of start and finish always find the
        // entry; the number stays empty until the terminal's rows carry one.
        running_.insert(thread, {connection, {peer, {}, QDateTime::currentDateTime()}});
    }
    // The started signal runs start in the new thread, because the connection was moved there.
    thread->start();
}

} // namespace mvpda::server
