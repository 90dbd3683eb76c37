#include "httpexchange.h"

#include "server/base/access.h"

#include <QTcpSocket>

namespace mvpda::server {

namespace {

using namespace Qt::StringLiterals;

constexpr qint64 PieceBytes = 64 * 1024;

} // namespace

HttpExchange::HttpExchange(QTcpSocket* socket, quint64 id, const HttpLimits& limits, ServerLog log,
                           ServerLog refusals, RequestHandler onRequest, QObject* parent)
    : QObject(parent), id_(id), limits_(limits), log_(std::move(log)),
      refusals_(std::move(refusals)), onRequest_(std::move(onRequest)), socket_(socket),
      peer_(Unmapped(socket->peerAddress())) {
    socket_->setParent(this);
    socket_->setReadBufferSize(limits_.maxHeadBytes + 1);
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] {
        if (stage_ == Stage::Reading)
            refuse(408, u"no complete request within %1 s"_s.arg(limits_.headTimeoutMs / 1000.0));
        else
            drop(u"read nothing for %1 s"_s.arg(limits_.stallTimeoutMs / 1000.0));
    });
    connect(socket_, &QTcpSocket::bytesWritten, this, &HttpExchange::send);
    connect(socket_, &QTcpSocket::disconnected, this, &QObject::deleteLater);
}

HttpExchange::~HttpExchange() {
    *gone_ = true;
}

void HttpExchange::start() {
    connect(socket_, &QTcpSocket::readyRead, this, &HttpExchange::read);
    timer_.start(limits_.headTimeoutMs);
    read();
}

void HttpExchange::read() {
    if (stage_ != Stage::Reading)
        return;
    received_ += socket_->read(limits_.maxHeadBytes + 1 - received_.size());
    if (const qsizetype length = HttpHeadLength(received_); length > 0) {
        const HttpRequestHead head = ReadHttpRequestHead(received_.left(length));
        received_.clear();
        if (!head.request) {
            refuse(head.status, head.problem);
            return;
        }
        if (head.request->bodyLength > 0) {
            refuse(413, u"a request body, not taken yet"_s);
            return;
        }
        stage_ = Stage::Answering;
        request_ = *head.request;
        request_.peer = peer_;
        timer_.stop();
        onRequest_(*this, request_);
    } else if (received_.size() > limits_.maxHeadBytes) {
        refuse(431, u"a request head of more than %1 bytes"_s.arg(limits_.maxHeadBytes));
    }
}

void HttpExchange::answer(HttpResponse response) {
    log_(u"http %1 %2 %3: %4"_s
             .arg(peer_.toString(), QString::fromLatin1(request_.method), request_.path)
             .arg(response.status));
    respond(std::move(response), request_.method == "HEAD");
}

void HttpExchange::refuse(int status, const QString& problem) {
    refusals_(u"http %1 refused (%2): %3"_s.arg(peer_.toString()).arg(status).arg(problem));
    stage_ = Stage::Refused;
    respond(HttpErrorResponse(status), false);
}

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
    if (headOnly)
        file_.close();
    else if (!file_.isOpen())
        socket_->write(response.body);
    responding_ = true;
    send();
}

// The next pieces of the file while the client keeps up; the end once all is written.
void HttpExchange::send() {
    if (!responding_)
        return;
    timer_.start(limits_.stallTimeoutMs);
    while (file_.isOpen() && !file_.atEnd() && socket_->bytesToWrite() < 2 * PieceBytes) {
        const QByteArray piece = file_.read(PieceBytes);
        if (piece.isEmpty())
            break;
        socket_->write(piece);
    }
    if (file_.isOpen() && !file_.atEnd() && socket_->bytesToWrite() > 0)
        return;
    file_.close();
    if (socket_->bytesToWrite() == 0)
        socket_->disconnectFromHost();
}

void HttpExchange::drop(const QString& problem) {
    refusals_(u"http %1 dropped: %2"_s.arg(peer_.toString(), problem));
    socket_->abort();
    deleteLater();
}

} // namespace mvpda::server
