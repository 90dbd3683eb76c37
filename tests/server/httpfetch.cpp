#include "httpfetch.h"

#include <QNetworkReply>
#include <QTest>

Fetched Fetch(QNetworkAccessManager& network, const QUrl& url, bool headOnly) {
    QNetworkRequest request(url);
    QNetworkReply* reply = headOnly ? network.head(request) : network.get(request);
    if (!QTest::qWaitFor([&] { return reply->isFinished(); }, 10000))
        return {};
    Fetched fetched{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                    reply->header(QNetworkRequest::ContentTypeHeader).toByteArray(),
                    reply->readAll(), reply->rawHeader("Content-Disposition")};
    reply->deleteLater();
    return fetched;
}
