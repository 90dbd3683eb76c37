#pragma once

#include "answerallowance.h"
#include "downloadstream.h"
#include "link/base/frame.h"
#include "server/base/serverlog.h"
#include "server/data/serverdatabase.h"
#include "server/prices/webpriceclient.h"
#include "uploadsession.h"

#include <QObject>
#include <QTimer>

#include <deque>
#include <memory>
#include <optional>

class QSemaphore;
class QTcpSocket;

namespace mvpda {
class Database;
}

namespace mvpda::server {

class WebPriceLookup;

// The bounds of one terminal's connection.
struct ConnectionLimits {
    // Answers waiting for the terminal to read them; above this the server reads nothing more
    // from it until it has read them.
    qsizetype unreadAnswerBytes = 128 * 1024;
    // While a master download streams to a terminal that keeps taking it, the bound above grows
    // up to this; a terminal that takes nothing for `stalledReaderMs` is held at the bound again.
    qsizetype downloadAheadBytes = 1024 * 1024;
    int stalledReaderMs = 500;
    // Frames read ahead and not yet handled.
    qsizetype waitingFrames = 1000;
    // The system's send and receive buffers of the socket.
    int socketBufferBytes = 128 * 1024;
    // Rows of one upload; more close the connection.
    qint64 uploadRows = 500000;
    // A connection that sends nothing for this long is closed.
    int idleTimeoutMs = 15 * 60 * 1000;
};

// One terminal's connection, served on a thread of its own with its own connection to the
// database. It cuts the stream into frames and answers them: probes, look-ups and uploads at
// once, master downloads one after the other in pieces as the socket drains, with the other
// answers going out between the pieces. While the web price service is asked, the frames after
// the question wait (the answers keep their order) and the download goes on.
class ClientConnection : public QObject {
    Q_OBJECT
public:
    // `address` is the terminal's address: uploads that carry no terminal number are keyed by it.
    // A piece of a download is made only while holding one of `bulkSlots`, which all connections
    // share: as many pieces are made at once as there are processors, so that the threads of
    // terminals waiting for a short answer find one free.
    // Price questions go to `webPrices` when it names a service.
    ClientConnection(qintptr descriptor, QString address, ServerDatabase database, ServerLog log,
                     ConnectionLimits limits, QSemaphore& bulkSlots,
                     WebPriceService webPrices = {});
    ~ClientConnection() override;

    // In the connection's thread: takes over the socket and opens the database.
    void start();
    // Ends the connection as if the terminal had gone.
    void stop();

Q_SIGNALS:
    void finished();
    // The terminal number the terminal's rows carry, whenever it changes.
    void terminalNumbered(const QString& number);

private:
    void readIncoming();
    void work();
    void answersTaken(qint64 bytes);
    void readerStalled();
    bool answersFit() const;
    // One piece of the running download; false when none could be made now or the download
    // failed.
    bool continueDownload();
    void handle(const Frame& frame, int invalidTextField);
    bool askingWebPrices() const;
    void skipped(const QString& what);
    // Stops for good, saying why when the terminal did not go by itself. What the terminal was
    // uploading is stored, unless it exceeded the connection's bounds.
    void closeDown(const QString& reason = {}, bool exceeded = false);

    qintptr descriptor_;
    QString address_;
    QString peer_; // address and port, for the log
    ServerDatabase database_;
    ServerLog log_;
    ConnectionLimits limits_;
    QSemaphore& bulkSlots_;
    WebPriceService webPrices_;
    WebPriceLookup* webLookup_ = nullptr;
    QTimer* bulkRetry_ = nullptr;
    QTimer* nextPiece_ = nullptr;
    QTcpSocket* socket_ = nullptr;
    std::unique_ptr<Database> db_;
    std::unique_ptr<UploadSession> uploads_;
    FrameCutter cutter_;
    struct Waiting {
        Frame frame;
        int invalidTextField;
    };
    std::deque<Waiting> waiting_;
    std::deque<const catalogue::Download*> downloadsAsked_;
    std::optional<DownloadStream> download_;
    AnswerAllowance allowance_;
    QTimer* stalledReader_ = nullptr;
    qsizetype mostWaiting_ = 0; // of the running download
    bool stallLogged_ = false;  // of the running download
    QTimer* idle_ = nullptr;
    QString terminalNumber_;
    qint64 skippedCount_ = 0;
    bool working_ = false;
    bool closed_ = false;
};

} // namespace mvpda::server
