#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QTcpServer>
#include <QUrl>

// A web price service on a loopback port: it answers every request with the bytes the test set,
// after the delay it set, and keeps the request targets it was asked for.
class FakePriceService : public QObject {
public:
    FakePriceService();

    QUrl url() const;
    // Stops listening: the service is down.
    void stop() { server_.close(); }
    QStringList targets() const { return targets_; }
    qsizetype answersSent() const { return answersSent_; }

    QByteArray response;
    int delayMs = 0;

private:
    void serve(QTcpSocket* socket);

    QTcpServer server_;
    quint16 port_ = 0;
    QStringList targets_;
    qsizetype answersSent_ = 0;
};

// An HTTP/1.1 response; without a length the body ends with the connection.
QByteArray HttpAnswer(int status, const QByteArray& body, bool withLength = true);
// A JSON body {"prices": records}.
QByteArray PricesBody(const QList<QJsonObject>& records);
// One price record of the item as the service sends it.
QJsonObject PriceRecord(const QString& shop, const QString& item, int buyPrice,
                        const QString& area = QStringLiteral("서울"),
                        const QString& size = QStringLiteral("51-100"));
