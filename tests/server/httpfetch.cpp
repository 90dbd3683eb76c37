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

Fetched Send(QNetworkAccessManager& network, const QByteArray& method, const QUrl& url,
             const QByteArray& body, const QList<QPair<QByteArray, QByteArray>>& headers) {
    QNetworkRequest request(url);
    for (const auto& [name, value] : headers)
        request.setRawHeader(name, value);
    QNetworkReply* reply = network.sendCustomRequest(request, method, body);
    if (!QTest::qWaitFor([&] { return reply->isFinished(); }, 20000))
        return {};
    Fetched fetched{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                    reply->header(QNetworkRequest::ContentTypeHeader).toByteArray(),
                    reply->readAll()};
    reply->deleteLater();
    return fetched;
}
