#pragma once

#include "serviceprices.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

namespace mvpda::server {

// Where the web price service is and how far the server trusts it.
struct WebPriceService {
    QUrl url; // empty: no service; the server answers from its own price table
    // How long a terminal's question waits for the service before the server answers with what
    // it knows; the terminal waits 3000 ms in all.
    int answerBudgetMs = 2000;
    // How long the server waits for the service at all: an answer that comes after the budget
    // is still kept for the next question.
    int giveUpMs = 10000;
    // Bodies beyond this are not read.
    qint64 maxBodyBytes = 1024 * 1024;
};

// What the service said to one question: its price rows, or why there are none.
struct ServiceAnswer {
    std::optional<QList<QStringList>> rows;
    QString problem;
};

// Asks the web price service, one question at a time, in the thread it lives in; a new question
// abandons one still open.
class WebPriceClient : public QObject {
    Q_OBJECT
public:
    explicit WebPriceClient(WebPriceService service, QObject* parent = nullptr);
    ~WebPriceClient() override;

    // `done` is called once, in this thread, unless another question comes first.
    void ask(const WebPriceQuery& query, std::function<void(const ServiceAnswer&)> done);

private:
    void finish(const ServiceAnswer& answer);
    void readBody();
    // Abandons the open request, if any.
    void dropReply();

    WebPriceService service_;
    QNetworkAccessManager* network_ = nullptr;
    QPointer<QNetworkReply> reply_;
    QTimer giveUp_;
    WebPriceQuery query_;
    QByteArray body_;
    std::function<void(const ServiceAnswer&)> done_;
};

} // namespace mvpda::server
