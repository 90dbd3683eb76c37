#include "connection.h"

#include "answers.h"
#include "core/database.h"
#include "incoming.h"
#include "link/base/catalogue.h"
#include "server/prices/weblookup.h"

#include <QSemaphore>
#include <QTcpSocket>

namespace mvpda::server {

namespace {

using namespace Qt::StringLiterals;

// A download is written in pieces of this size, and the socket is read in chunks of it.
constexpr qsizetype ChunkBytes = 64 * 1024;
// How soon a download that found no free slot tries again.
constexpr int BulkRetryMs = 2;
// A terminal that has taken this much of a download reads it: the socket buffers of both ends
// (the server's 128 KiB, which the system doubles, and a terminal's usual 128 KiB) hold far less.
constexpr qsizetype ReadingProofBytes = 1024 * 1024;

} // namespace

ClientConnection::ClientConnection(qintptr descriptor, QString address, ServerDatabase database,
                                   ServerLog log, ConnectionLimits limits, QSemaphore& bulkSlots,
                                   WebPriceService webPrices)
    : descriptor_(descriptor), address_(std::move(address)), database_(std::move(database)),
      log_(std::move(log)), limits_(limits), bulkSlots_(bulkSlots),
      webPrices_(std::move(webPrices)),
      allowance_(limits.unreadAnswerBytes, limits.downloadAheadBytes, ReadingProofBytes) {}

ClientConnection::~ClientConnection() = default;

void ClientConnection::start() {
    socket_ = new QTcpSocket(this);
    if (!socket_->setSocketDescriptor(descriptor_)) {
        log_(u"%1 cannot be served: %2"_s.arg(address_, socket_->errorString()));
        closed_ = true;
        Q_EMIT finished();
        return;
    }
    peer_ = u"%1:%2"_s.arg(address_).arg(socket_->peerPort());
    socket_->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
    socket_->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption,
                             limits_.socketBufferBytes);
    socket_->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption,
                             limits_.socketBufferBytes);
    // What the server has not read yet stays with the terminal's TCP stack, not in memory here.
    socket_->setReadBufferSize(ChunkBytes);

    db_ = std::make_unique<Database>(u"connection-%1"_s.arg(quintptr(this)),
                                     [this](const QString& statement) {
                                         log_(u"%1 statement failed: %2"_s.arg(peer_, statement));
                                         return true;
                                     });
    OpenServerDatabase(*db_, database_);
    db_->setConnectionLog([this](const QString& line) {
        log_(u"%1 %2"_s.arg(peer_, line));
        return true;
    });
    uploads_ = std::make_unique<UploadSession>(*db_, log_, peer_, address_, database_.store,
                                               limits_.uploadRows);
    if (!webPrices_.url.isEmpty())
        webLookup_ = new WebPriceLookup(*db_, webPrices_, log_, peer_, this);

    idle_ = new QTimer(this);
    idle_->setSingleShot(true);
    idle_->setInterval(limits_.idleTimeoutMs);
    connect(idle_, &QTimer::timeout, this, [this] {
        closeDown(u"sent nothing for %1 s; closed"_s.arg(limits_.idleTimeoutMs / 1000));
    });
    idle_->start();
    bulkRetry_ = new QTimer(this);
    bulkRetry_->setSingleShot(true);
    bulkRetry_->setInterval(BulkRetryMs);
    connect(bulkRetry_, &QTimer::timeout, this, &ClientConnection::work);
    nextPiece_ = new QTimer(this);
    nextPiece_->setSingleShot(true);
    nextPiece_->setInterval(0);
    connect(nextPiece_, &QTimer::timeout, this, &ClientConnection::work);
    stalledReader_ = new QTimer(this);
    stalledReader_->setSingleShot(true);
    stalledReader_->setInterval(limits_.stalledReaderMs);
    connect(stalledReader_, &QTimer::timeout, this, &ClientConnection::readerStalled);

    connect(socket_, &QTcpSocket::readyRead, this, &ClientConnection::work);
    connect(socket_, &QTcpSocket::bytesWritten, this, &ClientConnection::answersTaken);
    connect(socket_, &QTcpSocket::disconnected, this, [this] { closeDown(); });
    log_(u"%1 connected"_s.arg(peer_));
    // Frames may have arrived with the connection.
    work();
}

void ClientConnection::stop() {
    closeDown();
}

bool ClientConnection::answersFit() const {
    return socket_->bytesToWrite() < allowance_.bytes();
}

void ClientConnection::answersTaken(qint64 bytes) {
    allowance_.taken(bytes);
    if (socket_->bytesToWrite() > 0)
        stalledReader_->start();
    else
        stalledReader_->stop();
    work();
}

void ClientConnection::readerStalled() {
    allowance_.reset();
    if (download_ && !stallLogged_) {
        stallLogged_ = true;
        log_(u"%1 took nothing of %2 for %3 ms; %4 KiB wait for it"_s
                 .arg(peer_, download_->master().name)
                 .arg(limits_.stalledReaderMs)
                 .arg(socket_->bytesToWrite() / 1024));
    }
}

void ClientConnection::readIncoming() {
    for (;;) {
        while (waiting_.size() < size_t(limits_.waitingFrames)) {
            const std::optional<QByteArray> piece = cutter_.CutFrame();
            if (!piece)
                break;
            const IncomingPiece incoming = ReadPiece(*piece);
            if (!incoming.problem.isEmpty())
                skipped(incoming.problem);
            if (incoming.frame)
                waiting_.push_back({*incoming.frame, incoming.invalidTextField});
        }
        if (waiting_.size() >= size_t(limits_.waitingFrames) || socket_->bytesAvailable() == 0)
            return;
        idle_->start();
        if (!cutter_.append(socket_->read(ChunkBytes)))
            skipped(u"a partial frame of more than 1 MiB without ETX dropped"_s);
    }
}

void ClientConnection::work() {
    // One frame or one piece of a download at a time, even when bytesWritten arrives meanwhile.
    // A terminal that does not read its answers is not read from either, so what it sends waits
    // in its own TCP stack.
    if (working_ || closed_)
        return;
    working_ = true;
    while (!closed_) {
        readIncoming();
        if (!answersFit()) {
            if (download_)
                allowance_.heldBack();
            if (!stalledReader_->isActive())
                stalledReader_->start();
            break;
        }
        if (!waiting_.empty() && !askingWebPrices()) {
            const Waiting next = waiting_.front();
            waiting_.pop_front();
            handle(next.frame, next.invalidTextField);
            continue;
        }
        if (!download_ && !downloadsAsked_.empty()) {
            download_.emplace(*db_, *downloadsAsked_.front());
            downloadsAsked_.pop_front();
        }
        if (!download_ || !continueDownload())
            break;
        // The piece went out to the socket at once: the next one follows a turn of the event
        // loop, which reads the frames that arrived meanwhile, so that they are answered between
        // the pieces.
        nextPiece_->start();
        break;
    }
    working_ = false;
}

bool ClientConnection::continueDownload() {
    if (!bulkSlots_.tryAcquire()) {
        bulkRetry_->start();
        return false;
    }
    const QSemaphoreReleaser slot(bulkSlots_);
    QByteArray piece;
    piece.reserve(ChunkBytes + 4 * 1024);
    const bool more = download_->fill(piece, ChunkBytes);
    if (download_->failed()) {
        // Without its end frame the terminal keeps the rows it has.
        closeDown(u"could not read %1 after %2 rows; closed without the end frame"_s
                      .arg(download_->master().table)
                      .arg(download_->rowsWritten()));
        return false;
    }
    socket_->write(piece);
    // Out to the system's buffer at once, so that the terminal has it while the next piece is
    // made.
    socket_->flush();
    mostWaiting_ = std::max(mostWaiting_, socket_->bytesToWrite());
    if (!more) {
        log_(u"%1 sent %2: %3 rows, up to %4 KiB waiting"_s.arg(peer_, download_->master().name)
                 .arg(download_->rowsWritten())
                 .arg(mostWaiting_ / 1024));
        download_.reset();
        allowance_.reset();
        mostWaiting_ = 0;
        stallLogged_ = false;
    }
    return true;
}

bool ClientConnection::askingWebPrices() const {
    return webLookup_ && webLookup_->busy();
}

void ClientConnection::handle(const Frame& frame, int invalidTextField) {
    if (webLookup_ && frame.code == catalogue::WebPrices().request) {
        webLookup_->start(frame.data, [this](const QByteArrayList& answer) {
            if (closed_)
                return;
            for (const QByteArray& bytes : answer)
                socket_->write(bytes);
            // Out now: keeping the prices may then wait for another terminal's write.
            socket_->flush();
            work();
        });
        return;
    }
    if (const std::optional<QByteArrayList> answer = AnswerRequest(*db_, frame)) {
        for (const QByteArray& bytes : *answer)
            socket_->write(bytes);
        return;
    }
    if (const catalogue::Download* master = catalogue::DownloadRequested(frame.code)) {
        downloadsAsked_.push_back(master);
        return;
    }
    if (const std::optional<UploadFrame> upload = FindUploadFrame(frame.code)) {
        // Upload rows, and at the end their store, take a turn of bulk work as well.
        bulkSlots_.acquire();
        const QSemaphoreReleaser slot(bulkSlots_);
        const UploadSession::Reply reply = uploads_->take(*upload, frame.data, invalidTextField);
        if (reply.ack)
            socket_->write(*reply.ack);
        if (const QString& number = uploads_->terminalNumber(); number != terminalNumber_) {
            terminalNumber_ = number;
            Q_EMIT terminalNumbered(number);
        }
        if (!reply.problem.isEmpty())
            closeDown(reply.problem, true);
        return;
    }
    skipped(u"unknown code \"%1\""_s.arg(Printable(frame.code.toUtf8())));
}

void ClientConnection::skipped(const QString& what) {
    if (++skippedCount_ == 1)
        log_(u"%1 malformed frame: %2 (further ones are only counted)"_s.arg(peer_, what));
}

void ClientConnection::closeDown(const QString& reason, bool exceeded) {
    if (closed_)
        return;
    closed_ = true;
    idle_->stop();
    download_.reset();
    if (!reason.isEmpty())
        log_(u"%1 %2"_s.arg(peer_, reason));
    // The frames of an upload that had arrived are taken, so an upload cut short keeps its rows.
    if (!exceeded) {
        if (socket_->isOpen())
            cutter_.append(socket_->readAll());
        while (const std::optional<QByteArray> piece = cutter_.CutFrame())
            if (const IncomingPiece incoming = ReadPiece(*piece); incoming.frame)
                waiting_.push_back({*incoming.frame, incoming.invalidTextField});
        for (const Waiting& next : waiting_)
            if (const std::optional<UploadFrame> upload = FindUploadFrame(next.frame.code))
                uploads_->take(*upload, next.frame.data, next.invalidTextField);
    }
    waiting_.clear();
    uploads_->close();
    if (skippedCount_ > 1)
        log_(u"%1 skipped %2 malformed frames in all"_s.arg(peer_).arg(skippedCount_));
    log_(u"%1 disconnected"_s.arg(peer_));
    socket_->disconnect(this);
    socket_->abort();
    Q_EMIT finished();
}

} // namespace mvpda::server
