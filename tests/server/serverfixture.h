#pragma once

#include "core/database.h"
#include "link/base/frame.h"
#include "server/link/server.h"
#include "support/servertestdb.h"

#include <QMutex>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <functional>

// A server on a fresh database (a file in a temporary folder, or on the test runs on PostgreSQL a
// database of their server), listening on a free loopback port. The fixture reads and fills the
// database through a connection of its own. A second fixture may serve another store on the same
// database.
class ServerFixture {
public:
    explicit ServerFixture(mvpda::server::ServerPolicy policy = {}, const QString& store = {});
    // The server of `store` on the database of `first`, with masters of its own on PostgreSQL
    // when `storeMasters` is set.
    ServerFixture(const ServerFixture& first, const QString& store, bool storeMasters = false);

    mvpda::Database& db() { return db_; }
    // The SQLite file; empty on PostgreSQL.
    QString databaseFile() const { return database_->file(); }
    const mvpda::server::ServerDatabase& target() const { return target_; }
    // What the server's command line names the database by: the file or the URL.
    QString databaseArgument() const { return target_.location.describe(); }
    bool onPostgres() const { return database_->isPostgres(); }
    mvpda::server::Server& server() { return *server_; }
    quint16 port() const { return server_->port(); }
    bool logHas(const QString& text) const;
    // Waits up to 10 s for a line holding the text.
    bool waitForLog(const QString& text) const;
    QStringList log() const;

    qint64 count(const QString& table, const QString& condition = {});
    // Every row of the table, oldest first; NULL reads as "<null>".
    QList<QStringList> rows(const QString& table, const QStringList& columns);
    // Rows with every column of one of the server's data tables.
    // Each row fills the first columns of the table, as many as it has values.
    void insert(const QString& table, const QList<QStringList>& rows);

private:
    ServerFixture(std::shared_ptr<ServerTestDatabase> database, const QString& store,
                  bool storeMasters, mvpda::server::ServerPolicy policy);

    std::shared_ptr<ServerTestDatabase> database_;
    mvpda::server::ServerDatabase target_;
    mutable QMutex logMutex_; // the connections log from their own threads
    QStringList log_;
    mvpda::Database db_;
    std::unique_ptr<mvpda::server::Server> server_;
};

// The terminal's end of the link: sends frames in UTF-8 and reads the server's frames in CP949.
class TerminalClient {
public:
    // Connects from `from`, another loopback address standing for another terminal.
    explicit TerminalClient(quint16 port, const QHostAddress& from = QHostAddress::LocalHost);

    bool isConnected() const { return socket_.state() == QAbstractSocket::ConnectedState; }
    void send(const QString& code, const QString& data);
    void sendRow(const QString& code, const QStringList& fields);
    void sendRaw(const QByteArray& bytes);
    void disconnect();

    // False when fewer than `count` frames arrive.
    bool waitForFrames(qsizetype count);
    // Sends a probe and returns what arrived before its answer. The server answers in order, so
    // this is everything it answered to the frames sent before, and nothing if it kept silent.
    QList<mvpda::Frame> framesBeforeProbeAnswer();
    // Waits for a frame of that code and takes every frame up to and including it; empty when
    // none arrives within 20 s.
    QList<mvpda::Frame> framesUntil(const QString& code);
    const QByteArray& received() const { return received_; }

    // Called as each frame arrives.
    std::function<void(const mvpda::Frame&)> onFrame;

private:
    void readFrames();

    QTcpSocket socket_;
    mvpda::FrameCutter cutter_;
    QByteArray received_;
    QList<mvpda::Frame> frames_;
};

// The fields of a frame's data: split at EOT, the EOT after the last field dropped.
QStringList Fields(const mvpda::Frame& frame);
