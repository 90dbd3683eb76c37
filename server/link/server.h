#pragma once

#include "connection.h"
#include "server/base/access.h"
#include "server/base/listener.h"
#include "server/base/serverlog.h"
#include "server/base/summarisedlog.h"
#include "server/data/serverdatabase.h"

#include <QDateTime>
#include <QHash>
#include <QHostAddress>
#include <QMutex>
#include <QObject>
#include <QSemaphore>
#include <QSet>

class QThread;

namespace mvpda::server {

// What the server lets in.
struct ServerPolicy {
    AccessList allowed;          // empty: every address
    int maxConnections = 64;     // more are turned away
    ConnectionLimits connection; // bounds of each one
    WebPriceService webPrices;   // no URL: prices come from the server's own table
};

// A terminal connected now.
struct ConnectedTerminal {
    QString address;
    QString number; // the terminal number its rows carried; empty until one did
    QDateTime since;
};

// Accepts the terminals' connections. Each one is served on a thread of its own with its own
// connection to the database, so that a busy or hostile terminal never delays another's answer.
class Server : public QObject {
    Q_OBJECT
public:
    Server(ServerDatabase database, ServerLog log, ServerPolicy policy = {},
           QObject* parent = nullptr);
    // A single store's server on an SQLite file.
    Server(const QString& databaseFile, ServerLog log, ServerPolicy policy = {},
           QObject* parent = nullptr);
    // Ends every connection, storing the uploads that were still arriving.
    ~Server() override;

    // Port 0 takes any free port; port() then tells which.
    bool listen(const QHostAddress& address, quint16 port);
    QString errorString() const { return listener_.errorString(); }
    QHostAddress address() const { return listener_.serverAddress(); }
    quint16 port() const { return listener_.serverPort(); }
    int connectionCount() const { return int(threads_.size()); }
    const ServerDatabase& database() const { return database_; }
    // The terminals connected now, from any thread; the first connected first.
    QList<ConnectedTerminal> connectedTerminals() const;

private:
    void accept(qintptr descriptor);
    void serve(qintptr descriptor, const QString& peer);

    ServerDatabase database_;
    ServerLog log_;
    SummarisedLog refusals_; // a flood of refused connections logs a line a minute
    ServerPolicy policy_;
    Listener listener_;
    QSemaphore bulkSlots_;
    // Every connection's thread until it has ended; only this object's thread touches it.
    QSet<QThread*> threads_;
    // The connections still serving; each removes itself, in its own thread, as it ends.
    struct Running {
        ClientConnection* connection;
        ConnectedTerminal terminal;
    };
    mutable QMutex runningMutex_;
    QHash<QThread*, Running> running_;
};

} // namespace mvpda::server
