/*
 * Drives one HTTP/1 connection through its stages. read() gathers the head, takeHead() asks
 * checkHead_ whether to answer early, readBody() spools any body to a temporary file, and
 * onRequest_ is called once the request is complete. answer() and refuse() both go through
 * respond(), which writes the head and then either an in-memory body or a file that send() pumps
 * on each bytesWritten. One single-shot timer is restarted for each stage, and its timeout handler
 * uses stage_ and lingering_ to choose between 408, a drop and the end of lingering. After an
 * early answer, draining_ makes read() discard input and makes close() linger for a head's time
 * instead of disconnecting.
 */
#include "httpexchange.h"

#include "server/base/access.h"

#include <QDir>
#include <QSslSocket>
#include <QTcpSocket>

namespace mvpda::server {

namespace {

using namespace Qt::StringLiterals;

// Chunk size for body reads, for the response file's reads, and for the socket's read buffer while
// a body arrives; send() keeps about two of these queued on the socket.
constexpr qint64 PieceBytes = 64 * 1024;

// Gives true only for a TLS socket whose handshake has finished; for a plain QTcpSocket the cast
// fails and this gives false.
bool isEncrypted(QTcpSocket* socket) {
    const auto* tls = qobject_cast<QSslSocket*>(socket);
    return tls && tls->isEncrypted();
}

} // namespace

HttpExchange::HttpExchange(QTcpSocket* socket, quint64 id, const HttpLimits& limits, ServerLog log,
                           ServerLog refusals, HeadCheck checkHead, RequestHandler onRequest,
                           QObject* parent)
    : QObject(parent), id_(id), limits_(limits), log_(std::move(log)),
      refusals_(std::move(refusals)), checkHead_(std::move(checkHead)),
      onRequest_(std::move(onRequest)), socket_(socket), peer_(Unmapped(socket->peerAddress())),
      encrypted_(isEncrypted(socket)) {
    // The exchange owns its socket, so the socket goes when deleteLater removes the exchange.
    socket_->setParent(this);
    // One byte more than a head may hold, so read() can see that the limit was passed and answer
    // 431 instead of waiting on a full buffer.
    socket_->setReadBufferSize(limits_.maxHeadBytes + 1);
    timer_.setSingleShot(true);
    // What a timeout means depends on where the exchange is. Lingering ends with an abort. An
    // incomplete head or a stalled body gets 408. While answering or after a refusal, a client
    // that takes nothing for the stall time is dropped without an answer.
    connect(&timer_, &QTimer::timeout, this, [this] {
        if (lingering_) {
            socket_->abort();
            deleteLater();
        } else if (stage_ == Stage::Reading) {
            refuse(408, u"no complete request within %1 s"_s.arg(limits_.headTimeoutMs / 1000.0));
        } else if (stage_ == Stage::ReadingBody) {
            refuse(408,
                   u"no byte of the request body for %1 s"_s.arg(limits_.stallTimeoutMs / 1000.0));
        } else {
            drop(u"read nothing for %1 s"_s.arg(limits_.stallTimeoutMs / 1000.0));
        }
    });
    // Each write the client takes lets send() queue more file pieces, or close once everything is
    // out.
    connect(socket_, &QTcpSocket::bytesWritten, this, &HttpExchange::send);
    // A peer that closes at any stage ends the exchange.
    connect(socket_, &QTcpSocket::disconnected, this, &QObject::deleteLater);
}

// Tells every holder of gone() that the connection is over and removes the files listed through
// removeAtEnd.
HttpExchange::~HttpExchange() {
    *gone_ = true;
    for (const QString& file : spooled_)
        QFile::remove(file);
}

// readyRead is connected only here, so nothing is read before the caller starts the exchange; the
// direct read() picks up bytes that arrived earlier.
void HttpExchange::start() {
    connect(socket_, &QTcpSocket::readyRead, this, &HttpExchange::read);
    timer_.start(limits_.headTimeoutMs);
    read();
}

void HttpExchange::read() {
    // After an early answer, input is thrown away so the client can finish sending without the
    // connection being reset.
    if (draining_) {
        socket_->skip(socket_->bytesAvailable());
        return;
    }
    if (stage_ == Stage::ReadingBody) {
        // Reads at most bodyLeft_ bytes, so bytes past the declared length stay unread. readBody
        // may change stage_ (body complete, or refused), and that ends the loop.
        while (stage_ == Stage::ReadingBody && socket_->bytesAvailable() > 0)
            readBody(socket_->read(std::min(PieceBytes, bodyLeft_)));
        return;
    }
    // In Answering or Refused, unread bytes, such as a pipelined request, are left in the socket.
    if (stage_ != Stage::Reading)
        return;
    // Tops the head buffer up to maxHeadBytes + 1. For example, with a limit of 8192 and 8000
    // bytes held, at most 193 more are read.
    received_ += socket_->read(limits_.maxHeadBytes + 1 - received_.size());
    // A length of zero means no blank line has arrived yet.
    if (const qsizetype length = HttpHeadLength(received_); length > 0) {
        const HttpRequestHead head = ReadHttpRequestHead(received_.left(length));
        // Bytes after the blank line are the start of the body and are passed on to takeHead.
        const QByteArray rest = received_.mid(length);
        received_.clear();
        if (!head.request) {
            refuse(head.status, head.problem);
            return;
        }
        takeHead(*head.request, rest);
    } else if (received_.size() > limits_.maxHeadBytes) {
        refuse(431, u"a request head of more than %1 bytes"_s.arg(limits_.maxHeadBytes));
    }
}

// Answers at once when the request is not taken, else reads its body (`rest` is its start) or
// hands it on.
void HttpExchange::takeHead(const HttpRequest& request, const QByteArray& rest) {
    request_ = request;
    request_.peer = peer_;
    request_.encrypted = encrypted_;
    timer_.stop();
    stage_ = Stage::Answering;
    // An early answer still has to know whether body bytes are coming. draining_ is set when more
    // was declared than has arrived, or when a POST or PUT gave no usable length. For example,
    // bodyLength 1000 with 200 bytes in rest sets it.
    if (std::optional<HttpResponse> early = checkHead_(request_)) {
        draining_ = request_.bodyLength > rest.size() || LacksBodyLength(request_);
        answer(std::move(*early));
        return;
    }
    // With no body, the request goes straight to the handler, and the stage is already Answering.
    if (request_.bodyLength == 0) {
        onRequest_(*this, request_);
        return;
    }
    // The body is spooled to disk rather than held in memory; QTemporaryFile replaces XXXXXX with
    // a unique suffix.
    body_ = std::make_unique<QTemporaryFile>(QDir::tempPath() + u"/mvpda-body-XXXXXX"_s);
    if (!body_->open()) {
        log_(u"http %1 cannot make a file for the request body: %2"_s.arg(peer_.toString(),
                                                                          body_->errorString()));
        draining_ = true;
        answer(HttpErrorResponse(500));
        return;
    }
    stage_ = Stage::ReadingBody;
    bodyLeft_ = request_.bodyLength;
    // From here on, reads come in PieceBytes chunks, so the socket buffers at most one piece of
    // body at a time.
    socket_->setReadBufferSize(PieceBytes);
    // Clients that ask wait for this before they send a large body.
    if (rest.isEmpty() && request_.header("expect").toLower() == "100-continue")
        socket_->write("HTTP/1.1 100 Continue\r\n\r\n");
    timer_.start(limits_.stallTimeoutMs);
    if (!rest.isEmpty())
        readBody(rest.left(bodyLeft_));
    read();
}

void HttpExchange::readBody(const QByteArray& piece) {
    // A short write fails the request with 500. Because the stage is still ReadingBody, refuse()
    // also sets draining_.
    if (body_->write(piece) != piece.size()) {
        log_(u"http %1 cannot write the request body: %2"_s.arg(peer_.toString(),
                                                                body_->errorString()));
        refuse(500, u"the request body could not be stored"_s);
        return;
    }
    bodyLeft_ -= piece.size();
    // Each piece restarts the stall timer, so only a gap longer than stallTimeoutMs gets 408; a
    // slow total does not.
    timer_.start(limits_.stallTimeoutMs);
    if (bodyLeft_ > 0)
        return;
    timer_.stop();
    if (!body_->flush()) {
        refuse(500, u"the request body could not be stored"_s);
        return;
    }
    request_.bodyFile = body_->fileName();
    // The length is read again from the file after the flush, and the path goes into the request
    // for the handler; the file stays open in body_ until the exchange is deleted.
    request_.bodyLength = body_->size();
    stage_ = Stage::Answering;
    onRequest_(*this, request_);
}

void HttpExchange::answer(HttpResponse response) {
    log_(u"http %1 %2 %3: %4"_s
             .arg(peer_.toString(), QString::fromLatin1(request_.method), request_.path)
             .arg(response.status));
    // A HEAD request gets the head with the full Content-Length but no body.
    respond(std::move(response), request_.method == "HEAD");
}

// Works at any stage and bypasses the handler; the error is always sent with its body.
void HttpExchange::refuse(int status, const QString& problem) {
    refusals_(u"http %1 refused (%2): %3"_s.arg(peer_.toString()).arg(status).arg(problem));
    // When the refusal comes in the middle of a body, the rest of the body will still arrive, so
    // it is drained before closing.
    if (stage_ == Stage::ReadingBody)
        draining_ = true;
    stage_ = Stage::Refused;
    respond(HttpErrorResponse(status), false);
}

// Content-Length is the size of the in-memory body, or of the file when one is named. A file that
// cannot be opened becomes a 404 carrying its own length.
void HttpExchange::respond(HttpResponse response, bool headOnly) {
    qint64 length = response.body.size();
    if (!response.file.isEmpty()) {
        file_.setFileName(response.file);
        if (!file_.open(QIODevice::ReadOnly)) {
            log_(u"http %1 cannot read %2: %3"_s.arg(peer_.toString(), response.file,
                                                     file_.errorString()));
            response = HttpErrorResponse(404);
            length = response.body.size();
        } else {
            length = file_.size();
        }
    }
    socket_->write(HttpResponseHead(response, length));
    // With headOnly the file is closed unsent, so send() finds it closed and closes the connection
    // once the head is written.
    if (headOnly)
        file_.close();
    else if (!file_.isOpen())
        socket_->write(response.body);
    // responding_ gates send(), which bytesWritten can also call before any answer exists.
    responding_ = true;
    send();
}

// The next pieces of the file while the client keeps up; the end once all is written.
void HttpExchange::send() {
    if (!responding_)
        return;
    timer_.start(limits_.stallTimeoutMs);
    // Keeps fewer than two pieces queued. Starting from an empty queue, it writes 64 KiB, sees 64
    // KiB < 128 KiB, writes another, and stops at 128 KiB until the socket sends some.
    while (file_.isOpen() && !file_.atEnd() && socket_->bytesToWrite() < 2 * PieceBytes) {
        const QByteArray piece = file_.read(PieceBytes);
        if (piece.isEmpty())
            break;
        socket_->write(piece);
    }
    // The file still has data and the socket is busy, so this waits for the next bytesWritten.
    if (file_.isOpen() && !file_.atEnd() && socket_->bytesToWrite() > 0)
        return;
    file_.close();
    // Closes only once everything is written; otherwise the next bytesWritten comes back here.
    if (socket_->bytesToWrite() == 0)
        close();
}

// Closing with a body still arriving would reset the connection, and the client could lose the
// answer: what still comes is read and dropped until the client closes, for a head's time.
void HttpExchange::close() {
    responding_ = false;
    if (!draining_) {
        socket_->disconnectFromHost();
        return;
    }
    // Lingering keeps reading and discarding for headTimeoutMs. The timer then aborts, unless the
    // client's disconnect deletes the exchange first.
    lingering_ = true;
    timer_.start(limits_.headTimeoutMs);
    read();
}

// Ends the connection at once, without an answer.
void HttpExchange::drop(const QString& problem) {
    refusals_(u"http %1 dropped: %2"_s.arg(peer_.toString(), problem));
    socket_->abort();
    deleteLater();
}

} // namespace mvpda::server
