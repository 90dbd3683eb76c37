#pragma once

#include "server/base/serverlog.h"
#include "server/data/uploadkinds.h"

#include <QByteArray>
#include <QVariantList>

#include <optional>

namespace mvpda {
class Database;
}

namespace mvpda::server {

// The uploads of one connection. The rows of the running upload are kept aside in a temporary
// table of the connection, a batch at a time, and stored together when its end frame arrives.
// Frames out of order lose nothing: rows without a count frame are collected all the same, and
// an upload cut short by another one or by the end of the connection is stored with the rows it
// got. An upload with text that is not UTF-8 is not stored and not acknowledged.
class UploadSession {
public:
    // `terminal` keys the rows of the kinds that carry no terminal number; every row stored
    // carries `store`.
    UploadSession(Database& db, ServerLog log, QString peer, QString terminal, QString store,
                  qint64 rowLimit);

    struct Reply {
        std::optional<QByteArray> ack; // to send to the terminal
        QString problem;               // the connection must close, for this reason
    };
    // Takes one frame of an upload; `invalidTextField` is the first field (from 1) that is not
    // UTF-8, 0 when there is none.
    Reply take(const UploadFrame& frame, const QString& data, int invalidTextField);
    // The connection is closing.
    void close();
    // The terminal number the last row that carries one had, cut to 32 characters; empty before.
    const QString& terminalNumber() const { return terminalNumber_; }

private:
    struct Upload {
        const catalogue::Upload* kind;
        std::optional<qint64> announced; // by the count frame
        qint64 rows = 0;
        QString refused; // why the rows are not stored; empty while they are fine
    };

    // The running upload of this kind, opened when none is running.
    Upload& running(const catalogue::Upload& kind, const QString& missingStart);
    void open(const catalogue::Upload& kind, std::optional<qint64> announced);
    void storeUnfinished(const QString& reason);
    bool store(const Upload& upload, const QString& note);
    QList<QVariantList> lastOfEachKey(const TableSpec& stage) const;
    bool flush();
    void dropStage();
    QVariantList rowValues(const catalogue::Upload& kind, const QString& data);

    Database& db_;
    ServerLog log_;
    QString peer_;
    QString terminal_;
    QString store_;
    QString terminalNumber_;
    qint64 rowLimit_;
    std::optional<Upload> upload_;
    QList<QVariantList> batch_; // rows not yet in the temporary table
    bool stageFailed_ = false;
    quint64 stagedOn_ = 0; // the connection's opening that holds the stage table
};

} // namespace mvpda::server
