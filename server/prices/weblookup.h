#pragma once

#include "server/base/serverlog.h"
#include "webpriceclient.h"

#include <QByteArrayList>
#include <QObject>
#include <QTimer>

#include <functional>

namespace mvpda {
class Database;
}

namespace mvpda::server {

// One terminal's price questions, answered within the budget: with the web price service's
// prices when they come in time (and kept as the last known ones), else with the last prices it
// gave for the same question, marked as such, or with none.
class WebPriceLookup : public QObject {
    Q_OBJECT
public:
    WebPriceLookup(Database& db, const WebPriceService& service, ServerLog log, QString peer,
                   QObject* parent = nullptr);

    // Answers the data of a request "x66": `answered` is called once with the frames of the
    // answer, at the latest when the budget has passed.
    void start(const QString& data, std::function<void(const QByteArrayList&)> answered);
    bool busy() const { return bool(answered_); }

private:
    void serviceAnswered(const WebPriceQuery& query, const ServiceAnswer& answer);
    void answerWithKnown(const WebPriceQuery& query, const QString& why);
    void answer(const QByteArrayList& frames);

    Database& db_;
    ServerLog log_;
    QString peer_;
    WebPriceClient client_;
    QTimer budget_;
    std::function<void(const QByteArrayList&)> answered_;
};

} // namespace mvpda::server
