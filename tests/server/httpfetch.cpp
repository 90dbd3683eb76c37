/*
 * Test helpers that send a GET, HEAD or custom request through a QNetworkAccessManager and spin
 * the event loop until the reply finishes. The status, content type, body, Content-Disposition,
 * Location and each Set-Cookie value are copied into a Fetched. Redirects are never followed, so a
 * test sees a 303 and its Location as sent. A reply that does not finish in time gives a default
 * Fetched.
 */
#include "httpfetch.h"

#include <QNetworkReply>
#include <QTest>

namespace {

Fetched answered(QNetworkReply* reply, int timeoutMs) {
    // On timeout the reply is left pending and an empty Fetched is returned.
    if (!QTest::qWaitFor([&] { return reply->isFinished(); }, timeoutMs))
        return {};
    Fetched fetched{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                    reply->header(QNetworkRequest::ContentTypeHeader).toByteArray(),
                    reply->readAll(),
                    reply->rawHeader("Content-Disposition"),
                    reply->rawHeader("Location"),
                    {}};
    for (const auto& [name, value] : reply->rawHeaderPairs())
        if (name.toLower() == "set-cookie")
            fetched.cookies << value.split('\n');
    reply->deleteLater();
    return fetched;
}

// The tests see each redirect as the server answered it.
QNetworkRequest requestOf(const QUrl& url) {
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    return request;
}

} // namespace

Fetched Fetch(QNetworkAccessManager& network, const QUrl& url, bool headOnly) {
    const QNetworkRequest request = requestOf(url);
    // Plain fetches wait ten seconds; Send allows twenty.
    return answered(headOnly ? network.head(request) : network.get(request), 10000);
}

Fetched Send(QNetworkAccessManager& network, const QByteArray& method, const QUrl& url,
             const QByteArray& body, const QList<QPair<QByteArray, QByteArray>>& headers) {
    QNetworkRequest request = requestOf(url);
    for (const auto& [name, value] : headers)
        request.setRawHeader(name, value);
    return answered(network.sendCustomRequest(request, method, body), 20000);
}
