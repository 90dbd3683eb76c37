/*
 * Serves one terminal's TCP connection. Incoming bytes are cut into frames and queued, and work
 * handles them one at a time: it answers a request at once, starts a master download or passes an
 * upload to the upload session. A download is written in chunks while the socket's backlog stays
 * under the high-water mark, and bytesWritten re-enters work to go on with it; queued frames wait
 * until it ends. On disconnect, uploads still queued are stored, then the session is closed and
 * the object deletes itself.
 */
#include "connection.h"

#include "answers.h"
#include "incoming.h"

#include <QTcpSocket>

namespace mvpda::server {

namespace {

// A download is written in chunks of this size and topped up while less than the high-water
// mark waits in the socket, so a long master neither blocks the event loop nor piles up in
// memory.
constexpr qsizetype ChunkBytes = 64 * 1024;
constexpr qsizetype HighWaterBytes = 4 * ChunkBytes;

QString peerName(const QTcpSocket& socket) {
    return QStringLiteral("%1:%2").arg(socket.peerAddress().toString()).arg(socket.peerPort());
}

} // namespace

ClientConnection::ClientConnection(QTcpSocket* socket, Database& db, const ServerLog& log,
                                   QObject* parent)
    : QObject(parent), socket_(socket), db_(db), log_(log), peer_(peerName(*socket)),
      uploads_(db, log, peer_) {
    // From here the connection owns the socket, so deleting the connection deletes the socket too.
    socket_->setParent(this);
    connect(socket_, &QTcpSocket::readyRead, this, &ClientConnection::readIncoming);
    connect(socket_, &QTcpSocket::bytesWritten, this, &ClientConnection::work);
    connect(socket_, &QTcpSocket::disconnected, this, &ClientConnection::closeDown);
    log_(QStringLiteral("%1 connected").arg(peer_));
    // Frames may have arrived with the connection.
    readIncoming();
}

void ClientConnection::readIncoming() {
    if (closed_)
        return;
    cutIncoming();
    work();
}

void ClientConnection::cutIncoming() {
    // When append refuses, the buffered partial frame is reported as dropped and reading goes on
    // over the same connection.
    if (!cutter_.append(socket_->readAll()))
        log_(QStringLiteral("%1 malformed frame: dropped a partial frame of more than 1 MiB "
                            "without ETX")
                 .arg(peer_));
    while (const std::optional<QByteArray> piece = cutter_.CutFrame()) {
        // A piece may give a problem to log, a frame, or both, and only frames are queued.
        const IncomingPiece incoming = ReadPiece(*piece);
        if (!incoming.problem.isEmpty())
            log_(QStringLiteral("%1 malformed frame: %2").arg(peer_, incoming.problem));
        if (incoming.frame)
            waiting_.push_back(*incoming.frame);
    }
}

void ClientConnection::work() {
    // Frames are handled one at a time even when bytesWritten arrives in the middle of one.
    if (working_ || closed_)
        return;
    working_ = true;
    while (!closed_) {
        // While a download is under way, no queued frame is handled, so answers go out in the
        // order their requests came.
        if (download_) {
            if (!continueDownload())
                break; // bytesWritten calls again once the socket has drained
            continue;
        }
        if (waiting_.empty())
            break;
        const Frame frame = waiting_.front();
        waiting_.pop_front();
        handle(frame);
    }
    working_ = false;
}

bool ClientConnection::continueDownload() {
    // Writes chunks until more than 256 KiB (4 × 64 KiB) waits in the socket; with 200 KiB
    // waiting, one more chunk goes out and then the loop stops.
    while (socket_->bytesToWrite() < HighWaterBytes) {
        QByteArray chunk;
        chunk.reserve(ChunkBytes + 4 * 1024);
        const bool more = download_->fill(chunk, ChunkBytes);
        socket_->write(chunk);
        if (!more) {
            log_(QStringLiteral("%1 sent %2: %3 rows")
                     .arg(peer_, download_->master().name)
                     .arg(download_->rowsWritten()));
            // Returning true lets work go on to the frames that waited.
            download_.reset();
            return true;
        }
    }
    return false;
}

void ClientConnection::handle(const Frame& frame) {
    // Codes are tried in this order: a direct answer, then a master download, then an upload; any
    // other code is logged and ignored.
    if (const std::optional<QByteArrayList> answer = AnswerRequest(db_, frame)) {
        for (const QByteArray& bytes : *answer)
            socket_->write(bytes);
        return;
    }
    if (const catalogue::Download* master = catalogue::DownloadRequested(frame.code)) {
        // The download only starts here, and work's loop writes it on its next turn.
        download_.emplace(db_, *master);
        return;
    }
    if (const std::optional<UploadFrame> upload = FindUploadFrame(frame.code)) {
        // When take gives no acknowledgement, nothing is written.
        if (const std::optional<QByteArray> ack = uploads_.take(*upload, frame.data))
            socket_->write(*ack);
        return;
    }
    log_(QStringLiteral("%1 unknown code \"%2\" ignored").arg(peer_, frame.code));
}

// Runs once, and the closed_ flag also stops readIncoming and work from acting afterwards.
void ClientConnection::closeDown() {
    if (closed_)
        return;
    closed_ = true;
    download_.reset();
    // Reads what arrived before the disconnect so its uploads are stored too; other requests are
    // dropped, since no answer can be sent.
    cutIncoming();
    for (const Frame& frame : waiting_)
        if (const std::optional<UploadFrame> upload = FindUploadFrame(frame.code))
            uploads_.take(*upload, frame.data);
    waiting_.clear();
    uploads_.close();
    log_(QStringLiteral("%1 disconnected").arg(peer_));
    // Uses deleteLater rather than delete because this runs inside the socket's disconnected
    // signal.
    deleteLater();
}

} // namespace mvpda::server
