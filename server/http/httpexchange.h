#pragma once

#include "httplimits.h"
#include "httprequest.h"
#include "server/base/serverlog.h"

#include <QByteArray>
#include <QFile>
#include <QHostAddress>
#include <QObject>
#include <QStringList>
#include <QTemporaryFile>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>

class QTcpSocket;

namespace mvpda::server {

// One connection of the HTTP port, on the thread of its socket: reads the request head in its
// time, asks whether the request is taken, reads its body into a temporary file (as it arrives,
// with no stall longer than the limit), hands the request on, sends the answer (a file in pieces
// as the client reads it) and closes. It deletes itself, and the body's file, as the connection
// ends.
class HttpExchange : public QObject {
public:
    enum class Stage {
        Reading,     // waits for the request head
        ReadingBody, // the request was taken; its body is arriving
        Answering,   // the request is being answered
        Refused,     // answered with an error instead; closing
    };
    // An answer to give at once, before the body is read; no value to take the request.
    using HeadCheck = std::function<std::optional<HttpResponse>(const HttpRequest& request)>;
    using RequestHandler = std::function<void(HttpExchange& exchange, const HttpRequest& request)>;

    // `log` takes the requests answered, `refusals` the connections refused or dropped.
    HttpExchange(QTcpSocket* socket, quint64 id, const HttpLimits& limits, ServerLog log,
                 ServerLog refusals, HeadCheck checkHead, RequestHandler onRequest,
                 QObject* parent = nullptr);
    ~HttpExchange() override;

    quint64 id() const { return id_; }
    const QHostAddress& peer() const { return peer_; }
    Stage stage() const { return stage_; }
    // Set as the connection ends: a page still to be built for it is not wanted any more.
    std::shared_ptr<const std::atomic<bool>> gone() const { return gone_; }

    // Starts reading the request head.
    void start();
    // Answers the request (without the body when it was HEAD) and closes.
    void answer(HttpResponse response);
    // Answers `status` at once, whatever was asked, and closes; `problem` goes to the log.
    void refuse(int status, const QString& problem);
    // Files made for the request (a form's uploads), removed as the connection ends.
    void removeAtEnd(const QStringList& files) { spooled_ += files; }

private:
    void read();
    void takeHead(const HttpRequest& request, const QByteArray& rest);
    void readBody(const QByteArray& piece);
    void respond(HttpResponse response, bool headOnly);
    void send();
    void close();
    void drop(const QString& problem);

    quint64 id_;
    HttpLimits limits_;
    ServerLog log_;
    ServerLog refusals_;
    HeadCheck checkHead_;
    RequestHandler onRequest_;
    QTcpSocket* socket_;
    QHostAddress peer_;
    bool encrypted_;
    Stage stage_ = Stage::Reading;
    HttpRequest request_;
    QTimer timer_;
    QByteArray received_;
    std::unique_ptr<QTemporaryFile> body_;
    QStringList spooled_;
    qint64 bodyLeft_ = 0;    // bytes of the body still to come
    bool draining_ = false;  // answered before the body was read: what still comes is dropped
    bool lingering_ = false; // answered, and dropping the rest of the body for a while
    QFile file_;
    bool responding_ = false;
    std::shared_ptr<std::atomic<bool>> gone_ = std::make_shared<std::atomic<bool>>(false);
};

} // namespace mvpda::server
