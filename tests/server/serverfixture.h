#pragma once

#include "core/database.h"
#include "link/base/frame.h"
#include "server/server.h"

#include <QTcpSocket>
#include <QTemporaryDir>

#include <functional>

// A server on a fresh database in a temporary folder, listening on a free loopback port.
class ServerFixture {
public:
    ServerFixture();

    mvpda::Database& db() { return db_; }
    quint16 port() const { return server_.port(); }
    bool logHas(const QString& text) const;
    const QStringList& log() const { return log_; }

    qint64 count(const QString& table, const QString& condition = {});
    // Every row of the table, oldest first; NULL reads as "<null>".
    QList<QStringList> rows(const QString& table, const QStringList& columns);
    // Rows with every column of one of the server's data tables.
    // Each row fills the first columns of the table, as many as it has values.
    void insert(const QString& table, const QList<QStringList>& rows);

private:
    QTemporaryDir dir_;
    QStringList log_;
    mvpda::Database db_;
    mvpda::server::Server server_;
};

// The terminal's end of the link: sends frames in UTF-8 and reads the server's frames in CP949.
class TerminalClient {
public:
    explicit TerminalClient(quint16 port);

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
