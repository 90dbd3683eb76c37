#pragma once

#include "downloadstream.h"
#include "link/base/frame.h"
#include "serverlog.h"
#include "uploadsession.h"

#include <QObject>

#include <deque>
#include <optional>

class QTcpSocket;

namespace mvpda::server {

// One terminal's connection: cuts its stream into frames and answers them in the order they
// came. A master download goes out while the socket drains; frames that arrive meanwhile wait
// their turn.
class ClientConnection : public QObject {
    Q_OBJECT
public:
    ClientConnection(QTcpSocket* socket, Database& db, const ServerLog& log,
                     QObject* parent = nullptr);

private:
    void readIncoming();
    void cutIncoming();
    void work();
    // False while the download's frames are more than the socket can take now.
    bool continueDownload();
    void handle(const Frame& frame);
    // Uploads that were still waiting are stored; nothing else can be answered any more.
    void closeDown();

    QTcpSocket* socket_;
    Database& db_;
    ServerLog log_;
    QString peer_;
    FrameCutter cutter_;
    UploadSession uploads_;
    std::deque<Frame> waiting_;
    std::optional<DownloadStream> download_;
    bool working_ = false;
    bool closed_ = false;
};

} // namespace mvpda::server
