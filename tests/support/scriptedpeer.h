#pragma once

#include <QByteArray>
#include <QHash>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

// A PC server stand-in on loopback whose every answer the test writes by hand.
class ScriptedPeer : public QObject {
public:
    ScriptedPeer() {
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* next = server.nextPendingConnection()) {
                socket = next;
                QObject::connect(next, &QTcpSocket::readyRead, this,
                                 [this, next] { take(next->readAll()); });
            }
        });
    }
    // Answers every frame of that code with `reply`, as soon as the frame has arrived.
    void answer(const QString& code, const QByteArray& reply) { replies[code] = reply; }
    void answerProbes() { answer(QStringLiteral("x56"), QByteArray("\x02x56\x01x56\x03")); }

    quint16 port() const { return server.serverPort(); }
    bool connected() const { return socket && socket->state() == QAbstractSocket::ConnectedState; }
    void send(const QByteArray& bytes) {
        socket->write(bytes);
        socket->flush();
    }
    // Frames the terminal sent, as "code|data" with EOT shown as '|', in order.
    QStringList frames() const {
        QStringList out;
        for (const QByteArray& piece : received.split('\x03')) {
            const qsizetype stx = piece.indexOf('\x02');
            if (stx < 0)
                continue;
            QByteArray body = piece.mid(stx + 1);
            body.replace('\x01', '|');
            body.replace('\x04', '|');
            out << QString::fromUtf8(body);
        }
        return out;
    }

    // The frames but the probes.
    QStringList work() const {
        QStringList out = frames();
        out.removeIf([](const QString& frame) { return frame.startsWith(u"x56"); });
        return out;
    }

    QTcpServer server;
    QPointer<QTcpSocket> socket;
    QByteArray received;
    QHash<QString, QByteArray> replies;

private:
    void take(const QByteArray& bytes) {
        const qsizetype before = received.count('\x03');
        received += bytes;
        const QStringList all = frames();
        for (qsizetype i = before; i < all.size(); ++i) {
            const QString code = all[i].section(u'|', 0, 0);
            if (replies.contains(code))
                send(replies[code]);
        }
    }
};
