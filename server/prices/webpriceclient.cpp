/*
 * Sends one GET to the web price service at a time and hands the parsed answer to a callback. ask
 * builds the request and connects the reply's signals. The size check, readBody, the finished
 * handler and the giveUp_ timer can each end the question in finish(), which stops the timer,
 * drops the reply and calls the callback once.
 */
#include "webpriceclient.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace mvpda::server {

using namespace Qt::StringLiterals;

WebPriceClient::WebPriceClient(WebPriceService service, QObject* parent)
    : QObject(parent), service_(std::move(service)), network_(new QNetworkAccessManager(this)) {
    // A redirect to another host would send the question where no one configured it to go.
    network_->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
    giveUp_.setSingleShot(true);
    giveUp_.setInterval(service_.giveUpMs);
    connect(&giveUp_, &QTimer::timeout, this, [this] {
        finish({std::nullopt, u"no answer within %1 ms"_s.arg(service_.giveUpMs)});
    });
}

WebPriceClient::~WebPriceClient() {
    dropReply();
}

void WebPriceClient::ask(const WebPriceQuery& query,
                         std::function<void(const ServiceAnswer&)> done) {
    // The earlier question's callback is dropped unanswered before its reply is abandoned.
    done_ = nullptr;
    dropReply();
    query_ = query;
    body_.clear();
    done_ = std::move(done);
    QNetworkRequest request(ServicePricesUrl(service_.url, query));
    request.setRawHeader("Accept", "application/json");
    // The transfer timeout cuts a stalled transfer, while giveUp_ bounds the whole exchange.
    request.setTransferTimeout(service_.giveUpMs);
    reply_ = network_->get(request);
    reply_->setReadBufferSize(service_.maxBodyBytes);
    connect(reply_, &QNetworkReply::metaDataChanged, this, [this] {
        // A missing Content-Length reads as 0 and passes; readBody still counts the bytes that
        // arrive.
        if (reply_ && reply_->header(QNetworkRequest::ContentLengthHeader).toLongLong() >
                          service_.maxBodyBytes)
            finish({std::nullopt, u"an answer of more than %1 bytes"_s.arg(service_.maxBodyBytes)});
    });
    connect(reply_, &QNetworkReply::readyRead, this, &WebPriceClient::readBody);
    connect(reply_, &QNetworkReply::finished, this, [this] {
        // Takes the bytes still buffered. If that went over the limit, finish has already run and
        // reply_ is null.
        readBody();
        if (!reply_)
            return;
        const int status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // Status 0 means no HTTP status came, as when the connection fails; the error check then
        // gives the reason.
        if (status != 0 && status != 200)
            finish({std::nullopt, u"HTTP status %1"_s.arg(status)});
        else if (reply_->error() != QNetworkReply::NoError)
            finish({std::nullopt, reply_->errorString()});
        else {
            const ServicePrices prices = ReadServicePrices(body_, query_);
            finish({prices.rows, prices.problem});
        }
    });
    giveUp_.start();
}

void WebPriceClient::readBody() {
    if (!reply_)
        return;
    body_ += reply_->readAll();
    if (body_.size() > service_.maxBodyBytes)
        finish({std::nullopt, u"an answer of more than %1 bytes"_s.arg(service_.maxBodyBytes)});
}

void WebPriceClient::finish(const ServiceAnswer& answer) {
    giveUp_.stop();
    body_.clear();
    body_.squeeze();
    dropReply();
    if (const auto done = std::exchange(done_, nullptr))
        done(answer);
}

void WebPriceClient::dropReply() {
    if (!reply_)
        return;
    // Disconnecting before abort keeps the abort's own signals from reaching finish again.
    // deleteLater is used because this can run inside one of the reply's signal handlers.
    reply_->disconnect(this);
    reply_->abort();
    reply_->deleteLater();
    reply_ = nullptr;
}

} // namespace mvpda::server
