#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QPair>
#include <QUrl>

// A page as the server's HTTP port answered it; status 0 when no answer came within 10 s. The
// network's cookie jar takes the cookies the server sets and sends them with later requests.
struct Fetched {
    int status = 0;
    QByteArray contentType;
    QByteArray body;
    QByteArray disposition;    // Content-Disposition
    QByteArray location;       // of a redirect, which is never followed
    QList<QByteArray> cookies; // Set-Cookie, as sent
};

Fetched Fetch(QNetworkAccessManager& network, const QUrl& url, bool headOnly = false);
// Any method, with a body and headers.
Fetched Send(QNetworkAccessManager& network, const QByteArray& method, const QUrl& url,
             const QByteArray& body = {}, const QList<QPair<QByteArray, QByteArray>>& headers = {});
