#include "core/database.h"
#include "core/eventlog.h"
#include "link/base/codes.h"
#include "link/base/cp949.h"
#include "link/base/frame.h"
#include "link/net/pclink.h"
#include "support/scriptedpeer.h"
#include "terminal/schema.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace mvpda;
using namespace Qt::StringLiterals;

namespace {

QByteArray frame(const char* code, const QString& data) {
    return BuildFrame(code, ToCp949(data));
}

QString itemRow(const QString& code, const QString& name) {
    QStringList fields{code, name};
    while (fields.size() < 19)
        fields << QStringLiteral("0");
    return RowData(fields);
}

} // namespace

class TestPcLink : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    EventLog log;
    std::unique_ptr<Database> db;
    std::unique_ptr<PcLink> link;
    std::unique_ptr<ScriptedPeer> peer;

    QString scalar(const QString& sql) {
        db->OpenQuery(db->QySelect, sql);
        return db->QySelect.next() ? db->QySelect.value(0).toString() : QStringLiteral("<none>");
    }
    int logLineCount() const {
        QFile log(dir.filePath(QStringLiteral("Log/") +
                               QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) +
                               QStringLiteral(".log")));
        return log.open(QIODevice::ReadOnly) ? int(log.readAll().count("\r\n")) : 0;
    }
    // Hands bytes to the dispatcher as one received chunk and works them off.
    void receive(const QByteArray& bytes) {
        peer->send(bytes);
        QTRY_VERIFY(peer->socket->bytesToWrite() == 0);
    }

private Q_SLOTS:
    void init() {
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.filePath(QStringLiteral("Log")));
        log.setFolder(dir.filePath(QStringLiteral("Log")));
        const Database::Logger logger = [this](const QString& text) { return log.write(text); };
        db = std::make_unique<Database>(QStringLiteral("link"), logger);
        db->setFile(dir.filePath(QStringLiteral("mvPda.db")));
        QCOMPARE(UpgradeDatabase(*db), QStringList());
        QFile::remove(dir.filePath(QStringLiteral("Log/") +
                                   QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) +
                                   QStringLiteral(".log")));
        peer = std::make_unique<ScriptedPeer>();
        link = std::make_unique<PcLink>(*db, logger);
        link->TimerQue.start();
        link->Connect(QStringLiteral("127.0.0.1"), QString::number(peer->port()));
        QTRY_VERIFY(link->Connected() && peer->connected());
    }
    void cleanup() {
        link.reset();
        peer.reset();
        db.reset();
    }

    void probeAnsweredInTwoChunks() {
        bool probed = false;
        QTimer::singleShot(0, this, [&] {
            peer->send("\x02x5");
            QTimer::singleShot(150, this, [&] { peer->send("6\x01x56\x03"); });
        });
        probed = link->CheckServer();
        QVERIFY(probed);
        QVERIFY(link->Connected());
        QCOMPARE(peer->frames().value(0), QStringLiteral("x56|x56"));
    }

    void silentPeerFailsTheProbe() {
        QSignalSpy changes(link.get(), &PcLink::connectionChanged);
        QVERIFY(!link->CheckServer());
        QVERIFY(!link->Connected());
        QCOMPARE(changes.count(), 1);
        QVERIFY(!link->RequestItemFromPc(QStringLiteral("8801234567890")));
        QCOMPARE(peer->frames().filter(QStringLiteral("x35")).size(), 0);
    }

    void framesInOneChunkAreHandledInOrder() {
        receive(frame("x35", itemRow(u"8801"_s, u"첫째"_s)) +
                frame("x35", itemRow(u"8801"_s, u"둘째"_s)) + frame("xx36", QStringLiteral("끝")));
        QTRY_COMPARE(link->ReplyText(), QStringLiteral("끝"));
        QCOMPARE(scalar(QStringLiteral("select item_nm from mm_items where item_cd = '8801'")),
                 QStringLiteral("둘째"));
        QCOMPARE(scalar(QStringLiteral("select count(*) from mm_items")), QStringLiteral("1"));
    }

    void partialFrameWaitsForItsEnd() {
        const QByteArray whole = QByteArray("noise") + frame("xx36", QStringLiteral("반쪽"));
        receive(whole.left(9));
        QTest::qWait(250);
        QCOMPARE(link->ReplyText(), QString());
        receive(whole.mid(9));
        QTRY_COMPARE(link->ReplyText(), QStringLiteral("반쪽"));
    }

    // A connection dropped in the middle of a frame: what it completed is still handled, and
    // its cut frame does not spoil the first frame of the next connection.
    void reconnectAfterACutFrame() {
        receive(frame("xx36", QStringLiteral("끝까지 온 응답")) + QByteArray("\x02x35\x01"
                                                                             "880123"));
        QTest::qWait(250);
        peer->socket->abort();
        QTRY_VERIFY(!link->Connected());
        link->Connect(QStringLiteral("127.0.0.1"), QString::number(peer->port()));
        QTRY_VERIFY(link->Connected() && peer->connected());
        peer->answerProbes();
        QVERIFY(link->CheckServer());
        QCOMPARE(link->ReplyText(), QStringLiteral("끝까지 온 응답"));
    }

    void itemAnswerReplacesTheRow() {
        QVERIFY(db->ExecSql(db->QyInsert,
                            QStringLiteral("insert into mm_items (item_cd, item_nm) values (?, ?)"),
                            {u"8801"_s, u"옛 이름"_s}));
        peer->answerProbes();
        peer->answer(QStringLiteral("x35"), frame("x35", itemRow(u"8801"_s, u"새 이름 'A'"_s)));
        QVERIFY(link->RequestItemFromPc(QStringLiteral("8801")));
        QCOMPARE(scalar(QStringLiteral("select item_nm from mm_items")),
                 QStringLiteral("새 이름 'A'"));
        QCOMPARE(peer->frames().value(1), QStringLiteral("x35|8801"));
    }

    void itemWhoseInsertFailsEndsOnlyByTheTimer() {
        QVERIFY(db->ExecSql(
            db->QyInsert,
            QStringLiteral("insert into mm_items (item_cd, item_nm) values ('8801', 'x')")));
        QVERIFY(db->ExecSql(db->QyInsert,
                            QStringLiteral("create trigger refuse before insert on mm_items "
                                           "begin select raise(abort, 'refused'); end")));
        peer->answerProbes();
        peer->answer(QStringLiteral("x35"), frame("x35", itemRow(u"8801"_s, u"y"_s)));
        QElapsedTimer waited;
        waited.start();
        QVERIFY(link->RequestItemFromPc(QStringLiteral("8801")));
        QVERIFY(waited.elapsed() >= PcLink::ItemWaitMs - 50);
        // The refused answer does not take the item's row with it.
        QCOMPARE(scalar(QStringLiteral("select item_nm from mm_items")), QStringLiteral("x"));
        QCOMPARE(logLineCount(), 1);
    }

    // Received answers are handled as they arrive, not on the fallback tick: with the tick an
    // hour away the item answer still ends the request's wait.
    void answerIsHandledWithoutTheTick() {
        link->TimerQue.start(3600 * 1000);
        peer->answerProbes();
        peer->answer(QStringLiteral("x35"), frame("x35", itemRow(u"8801"_s, u"즉시"_s)));
        QVERIFY(link->RequestItemFromPc(QStringLiteral("8801")));
        QCOMPARE(scalar(QStringLiteral("select item_nm from mm_items")), QStringLiteral("즉시"));
    }

    // An item answer is written only when it changes the row the terminal holds.
    void itemAnswerWritesOnlyAChange_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("answeredName");
        QTest::addColumn<int>("writes");
        QTest::addColumn<QString>("storedName");
        QTest::newRow("the same answer again") << ""
                                               << "우유" << 0 << "우유";
        QTest::newRow("another name") << ""
                                      << "두유" << 1 << "두유";
        QTest::newRow("a NULL where the answer has empty text")
            << "update mm_items set item_nm = null"
            << "" << 1 << "";
    }
    void itemAnswerWritesOnlyAChange() {
        QFETCH(QString, change);
        QFETCH(QString, answeredName);
        QFETCH(int, writes);
        QFETCH(QString, storedName);
        peer->answerProbes();
        peer->answer(QStringLiteral("x35"), frame("x35", itemRow(u"8801"_s, u"우유"_s)));
        QVERIFY(link->RequestItemFromPc(QStringLiteral("8801")));
        for (const QString& sql : {u"create table writes (n integer)"_s,
                                   u"create trigger counted after delete on mm_items begin "
                                   "insert into writes values (1); end"_s})
            QVERIFY(db->ExecSql(db->QyInsert, sql));
        if (!change.isEmpty())
            QVERIFY(db->ExecSql(db->QyInsert, change));
        peer->answer(QStringLiteral("x35"), frame("x35", itemRow(u"8801"_s, answeredName)));
        QVERIFY(link->RequestItemFromPc(QStringLiteral("8801")));
        QCOMPARE(scalar(QStringLiteral("select count(*) from writes")), QString::number(writes));
        QCOMPARE(scalar(QStringLiteral("select group_concat(coalesce(item_nm, '<null>')) from "
                                       "mm_items")),
                 storedName);
    }

    void acknowledgementEndsOnlyItsOwnWait_data() {
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("acknowledged");
        QTest::newRow("slip shipments from the upload screen")
            << QStringList{u"x23"_s, u"cx03"_s} << QByteArray("x23") << true;
        QTest::newRow("slip shipments from their screen")
            << QStringList{u"x23"_s, u"cx03"_s} << QByteArray("cx03") << true;
        QTest::newRow("meat purchases") << QStringList{u"x77"_s} << QByteArray("x77") << true;
        QTest::newRow("external shipments") << QStringList{u"cx07"_s} << QByteArray("cx07") << true;
        QTest::newRow("external stock") << QStringList{u"cx13"_s} << QByteArray("cx13") << true;
        QTest::newRow("carcass stock") << QStringList{u"x73"_s} << QByteArray("x73") << true;
        QTest::newRow("late answer of another upload")
            << QStringList{u"x73"_s} << QByteArray("x77") << false;
    }
    void acknowledgementEndsOnlyItsOwnWait() {
        QFETCH(QStringList, expected);
        QFETCH(QByteArray, answer);
        QFETCH(bool, acknowledged);
        link->setAckWaitMs(600);
        link->StartAckTimer(expected);
        QTimer::singleShot(100, this, [&] { peer->send(BuildFrame(answer, answer)); });
        QCOMPARE(link->WaitForAck(), acknowledged);
    }

    void lateAcknowledgementDoesNotMarkTheNextUpload() {
        link->setAckWaitMs(200);
        link->StartAckTimer({QStringLiteral("x73")});
        QVERIFY(!link->WaitForAck());
        link->StartAckTimer({QStringLiteral("x77")});
        receive(frame("x73", QStringLiteral("x73")));
        QVERIFY(!link->WaitForAck());
    }

    // The PC acknowledges an upload after its wait ended: that must not pass for the next
    // upload of the same kind, whose rows the PC may not have stored.
    void lateAcknowledgementDoesNotEndTheNextWaitOfTheSameKind() {
        link->setAckWaitMs(300);
        const QPointer<QTcpSocket> uploadConnection = peer->socket;
        link->StartAckTimer({QStringLiteral("x73")});
        QVERIFY(!link->WaitForAck());
        link->StartAckTimer({QStringLiteral("x73")});
        QTimer::singleShot(50, this, [&] {
            if (uploadConnection) {
                uploadConnection->write(frame("x73", QStringLiteral("x73")));
                uploadConnection->flush();
            }
        });
        QVERIFY(!link->WaitForAck());
        // The link is up again for the operator's next try, at once.
        peer->answerProbes();
        QVERIFY(link->CheckServer());
        QVERIFY(peer->socket != uploadConnection);
    }

    void newItemsStoredEmptiesTheNewItems() {
        QVERIFY(db->ExecSql(
            db->QyInsert,
            QStringLiteral("insert into mm_new_items (item_cd, item_nm) values ('1', 'a')")));
        receive(frame("x54", QStringLiteral("x54")));
        QTRY_COMPARE(scalar(QStringLiteral("select count(*) from mm_new_items")),
                     QStringLiteral("0"));
    }

    void webResults_data() {
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("rows");
        QTest::newRow("found") << "ok"
                               << "2";
        QTest::newRow("nothing found discards the answer") << "xx"
                                                           << "0";
    }
    void webResults() {
        QFETCH(QString, end);
        QFETCH(QString, rows);
        const auto record = [](const char* price) {
            return RowData({u"0001"_s, u"한빛마트"_s, u"8801"_s, u"라면"_s, u"2026-12-01"_s,
                            QLatin1String(price), u"10"_s, u"1500"_s, u"1"_s, u"0"_s, u"서울"_s,
                            u"51-100"_s});
        };
        peer->answerProbes();
        peer->answer(QStringLiteral("x66"), frame("x68", QStringLiteral("x68")) +
                                                frame("x66", record("1900")) +
                                                frame("x66", record("1800")) + frame("x67", end));
        QVERIFY(link->RequestWebPrices(RowData({u"8801"_s, u"51-100"_s, u""_s})));
        QCOMPARE(scalar(QStringLiteral("select count(*) from tt_web")), rows);
        if (rows == QLatin1String("2"))
            QCOMPARE(scalar(QStringLiteral("select buy_pp from tt_web where key_ = 2")),
                     QStringLiteral("1800"));
        QCOMPARE(peer->frames().value(1), QStringLiteral("x66|8801|51-100||"));
    }

    void runawayFrameIsDroppedAndReceivingGoesOn() {
        receive(QByteArray("\x02x04\x01") + QByteArray(1100 * 1024, 'A'));
        receive(frame("xx36", QStringLiteral("다음")));
        QTRY_COMPARE(link->ReplyText(), QStringLiteral("다음"));
        QCOMPARE(logLineCount(), 1);
    }

    void otherFramesAreIgnored() {
        receive(QByteArray("\x02\x03") + frame("x99", QStringLiteral("?")) +
                QByteArray("\x02x35\x03") + frame("xx36", QStringLiteral("살아있음")));
        QTRY_COMPARE(link->ReplyText(), QStringLiteral("살아있음"));
    }

    void unusablePortFailsQuietly() {
        link->MySocketDisconnect();
        link->Connect(QStringLiteral("127.0.0.1"), QStringLiteral("98a1"));
        QCOMPARE(link->MySocket.state(), QAbstractSocket::UnconnectedState);
        QVERIFY(!link->Connected());
    }
};

QTEST_GUILESS_MAIN(TestPcLink)
#include "test_pclink.moc"
