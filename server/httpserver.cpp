#include "httpserver.h"

#include <QFile>
#include <QTcpSocket>
#include <QTimer>

namespace mvpda::server {

namespace {

using namespace Qt::StringLiterals;

constexpr qint64 PieceBytes = 64 * 1024;

// One connection: reads the request head, answers it and closes.
class HttpExchange : public QObject {
public:
    // `full`: the server has its fill of connections, so this one is refused at once.
    HttpExchange(QTcpSocket* socket, const HttpRouter& router, ServerLog log, HttpLimits limits,
                 bool full)
        : router_(router), log_(std::move(log)), limits_(limits), socket_(socket) {
        socket_->setParent(this);
        socket_->setReadBufferSize(limits_.maxHeadBytes + 1);
        peer_ = socket_->peerAddress().toString();
        timer_.setSingleShot(true);
        connect(&timer_, &QTimer::timeout, this, [this] {
            if (answered_) {
                log_(u"http %1 read nothing for %2 s; dropped"_s.arg(peer_).arg(
                    limits_.stallTimeoutMs / 1000));
                socket_->abort();
                deleteLater();
            } else {
                refuse(408, u"no complete request within %1 s"_s.arg(limits_.headTimeoutMs / 1000));
            }
        });
        timer_.start(limits_.headTimeoutMs);
        connect(socket_, &QTcpSocket::readyRead, this, &HttpExchange::read);
        connect(socket_, &QTcpSocket::bytesWritten, this, &HttpExchange::send);
        connect(socket_, &QTcpSocket::disconnected, this, &QObject::deleteLater);
        if (full)
            answer(HttpErrorResponse(503), false);
        else
            read();
    }

private:
    void read() {
        if (answered_)
            return;
        received_ += socket_->read(limits_.maxHeadBytes + 1 - received_.size());
        if (const qsizetype length = HttpHeadLength(received_); length > 0) {
            const HttpRequestHead head = ReadHttpRequestHead(received_.left(length));
            received_.clear();
            if (!head.request) {
                refuse(head.status, head.problem);
                return;
            }
            const HttpResponse response = router_.route(head.request->path);
            log_(u"http %1 %2 %3: %4"_s
                     .arg(peer_, QString::fromLatin1(head.request->method), head.request->path)
                     .arg(response.status));
            answer(response, head.request->method == "HEAD");
        } else if (received_.size() > limits_.maxHeadBytes) {
            refuse(431, u"a request head of more than %1 bytes"_s.arg(limits_.maxHeadBytes));
        }
    }

    void refuse(int status, const QString& problem) {
        log_(u"http %1 refused (%2): %3"_s.arg(peer_).arg(status).arg(problem));
        answer(HttpErrorResponse(status), false);
    }

    void answer(HttpResponse response, bool headOnly) {
        answered_ = true;
        qint64 length = response.body.size();
        if (!response.file.isEmpty()) {
            file_.setFileName(response.file);
            if (!file_.open(QIODevice::ReadOnly)) {
                log_(
                    u"http %1 cannot read %2: %3"_s.arg(peer_, response.file, file_.errorString()));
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
        timer_.start(limits_.stallTimeoutMs);
        send();
    }

    // The next pieces of the file while the client keeps up; the end once all is written.
    void send() {
        if (!answered_)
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

    const HttpRouter& router_;
    ServerLog log_;
    HttpLimits limits_;
    QTcpSocket* socket_;
    QString peer_;
    QTimer timer_;
    QByteArray received_;
    QFile file_;
    bool answered_ = false;
};

} // namespace

HttpResponse HttpRouter::route(const QString& path) const {
    const auto page = pages_.constFind(path);
    return page == pages_.cend() ? HttpErrorResponse(404) : (*page)();
}

HttpServer::HttpServer(HttpRouter router, ServerLog log, AccessList allowed, HttpLimits limits,
                       QObject* parent)
    : QObject(parent), router_(std::move(router)), log_(std::move(log)),
      allowed_(std::move(allowed)), limits_(limits) {
    connect(&listener_, &QTcpServer::newConnection, this, &HttpServer::accept);
}

bool HttpServer::listen(const QHostAddress& address, quint16 port) {
    return listener_.listen(address, port);
}

QString HttpServer::url() const {
    const QHostAddress host = address();
    const QString name = host.protocol() == QAbstractSocket::IPv6Protocol
                             ? u"[%1]"_s.arg(host.toString())
                             : host.toString();
    return u"http://%1:%2"_s.arg(name).arg(port());
}

void HttpServer::accept() {
    while (QTcpSocket* socket = listener_.nextPendingConnection()) {
        const QHostAddress peer = socket->peerAddress();
        if (!allowed_.ranges().isEmpty() && !allowed_.allows(peer)) {
            log_(u"http %1 refused: not in the allowed addresses"_s.arg(peer.toString()));
            socket->abort();
            socket->deleteLater();
            continue;
        }
        const bool full = open_ >= limits_.maxConnections;
        if (full)
            log_(u"http %1 refused: %2 connections are open already"_s.arg(peer.toString())
                     .arg(limits_.maxConnections));
        // Even the refusals are bounded: beyond twice the limit a connection is just closed.
        if (open_ >= 2 * limits_.maxConnections) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        auto* exchange = new HttpExchange(socket, router_, log_, limits_, full);
        exchange->setParent(this);
        ++open_;
        connect(exchange, &QObject::destroyed, this, [this] { --open_; });
    }
}

} // namespace mvpda::server
