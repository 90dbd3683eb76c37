/*
 * Stands in for a web price service on a loopback port, answering each request with preset bytes
 * after a set delay. Each connection waits until a full request head has arrived, records the
 * request target once, and then after delayMs writes `response` and closes. Helpers build the HTTP
 * answer and a JSON body of price records.
 */
#include "fakepriceservice.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpSocket>
#include <QTimer>

using namespace Qt::StringLiterals;

FakePriceService::FakePriceService() {
    // Takes every pending connection, since a single signal can cover more than one.
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = server_.nextPendingConnection())
            serve(socket);
    });
    // Port 0 lets the system choose a free port, which url() then reports.
    if (!server_.listen(QHostAddress::LocalHost, 0))
        qFatal("the price service cannot listen");
    port_ = server_.serverPort();
}

QUrl FakePriceService::url() const {
    return QUrl(u"http://127.0.0.1:%1/api"_s.arg(port_));
}

void FakePriceService::serve(QTcpSocket* socket) {
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
        // peek leaves the bytes unread, so the search runs on everything received so far; the
        // "asked" flag lets each connection be answered only once.
        const QByteArray head = socket->peek(64 * 1024);
        if (!head.contains("\r\n\r\n") || socket->property("asked").toBool())
            return;
        socket->setProperty("asked", true);
        // The target is the second space-separated word of the request line, e.g. "/api?x" in "GET
        // /api?x HTTP/1.1", and it is empty if there is none.
        targets_ << QString::fromLatin1(head.split(' ').value(1));
        // The timer has the socket as its context, so it never fires after the socket has been
        // deleted.
        QTimer::singleShot(delayMs, socket, [this, socket] {
            socket->write(response);
            socket->disconnectFromHost();
            ++answersSent_;
        });
    });
}

// Connection: close goes into every answer, so without Content-Length the body ends when the
// connection closes.
QByteArray HttpAnswer(int status, const QByteArray& body, bool withLength) {
    QByteArray answer = "HTTP/1.1 " + QByteArray::number(status) + " X\r\n" +
                        "Content-Type: application/json\r\nConnection: close\r\n";
    if (withLength)
        answer += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    return answer + "\r\n" + body;
}

QByteArray PricesBody(const QList<QJsonObject>& records) {
    QJsonArray prices;
    for (const QJsonObject& record : records)
        prices << record;
    return QJsonDocument(QJsonObject{{u"prices"_s, prices}}).toJson(QJsonDocument::Compact);
}

QJsonObject PriceRecord(const QString& shop, const QString& item, int buyPrice, const QString& area,
                        const QString& size) {
    return {{u"shop_cd"_s, shop},
            {u"shop_nm"_s, u"마트 "_s + shop},
            {u"item_cd"_s, item},
            {u"item_nm"_s, u"햇반 210g"_s},
            {u"buy_dt"_s, u"2026-12-01"_s},
            {u"buy_pp"_s, buyPrice},
            {u"buy_cnt"_s, 24},
            {u"sale_pp"_s, buyPrice + 500},
            {u"tax_fg"_s, u"1"_s},
            {u"event_fg"_s, u"0"_s},
            {u"ad_si_do"_s, area},
            {u"shop_size"_s, size}};
}
