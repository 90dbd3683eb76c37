#pragma once

#include "serverlog.h"
#include "uploadkinds.h"

#include <QByteArray>

namespace mvpda {
class Database;
}

namespace mvpda::server {

// The uploads of one connection: collects the rows of the running upload and stores them when
// its end frame arrives. Frames out of order lose nothing: rows without a count frame are
// collected all the same, and an upload cut short by another one or by the end of the
// connection is stored with the rows it got.
class UploadSession {
public:
    UploadSession(Database& db, ServerLog log, QString peer);

    // Takes one frame of an upload; the acknowledgement to send, if the frame earns one.
    std::optional<QByteArray> take(const UploadFrame& frame, const QString& data);
    // The connection is closing.
    void close();

private:
    struct Upload {
        const catalogue::Upload* kind;
        std::optional<qint64> announced; // by the count frame
        QList<QStringList> rows;
    };

    // The running upload of this kind, opened when none is running.
    Upload& running(const catalogue::Upload& kind, const QString& missingStart);
    void storeUnfinished(const QString& reason);
    bool store(const Upload& upload, const QString& note);
    QStringList rowFields(const catalogue::Upload& kind, const QString& data);

    Database& db_;
    ServerLog log_;
    QString peer_;
    std::optional<Upload> upload_;
};

} // namespace mvpda::server
