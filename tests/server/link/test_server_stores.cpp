// Several stores' servers on one database: each stores its own terminals' uploads under its store,
// rows sent again are kept once, and neither store sees the other's on its pages.
#include "server/data/labelrequests.h"
#include "server/data/uploadlog.h"
#include "server/serverfixture.h"

#include <QTest>

using namespace mvpda;
using namespace Qt::StringLiterals;

namespace {

using Rows = QList<QStringList>;

// Purchases of one terminal: the same dates, vendor and items in every store, so that only the
// store (and the terminal) tell the rows apart.
void sendPurchases(TerminalClient& terminal, int items, const QString& count) {
    terminal.send(u"x26"_s, QString::number(items));
    for (int i = 0; i < items; ++i)
        terminal.sendRow(u"x28"_s,
                         {u"2026-03-02"_s, u"000101"_s, u"88010430%1"_s.arg(i, 5, 10, QChar(u'0')),
                          u"0"_s, u"3300"_s, count, u"39600"_s, u"3600"_s, u"3300"_s, u"4480"_s,
                          u"0"_s, u"0"_s});
    terminal.send(u"x27"_s, u"x27"_s);
}

// A slip shipment whose rows carry the terminal number.
void sendShipment(TerminalClient& terminal, const QString& number) {
    terminal.send(u"cx02"_s, u"1"_s);
    terminal.sendRow(u"cx04"_s, {number, u"2026-03-02"_s, u"200101"_s,
                                 u"PR2603022100010123400001"_s, u"10:15:00"_s, u"12.34"_s});
    terminal.send(u"cx03"_s, u"cx03"_s);
}

} // namespace

class TestServerStores : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void twoStoresUploadAtOnceIntoOneDatabase() {
        ServerFixture first(server::ServerPolicy(), u"0001"_s);
        ServerFixture second(first, u"0002"_s);
        constexpr int Items = 120;

        // Two terminals at each store; the terminals of both stores have the same addresses and
        // numbers.
        TerminalClient a1(first.port()), a2(first.port(), QHostAddress(u"127.0.0.2"_s));
        TerminalClient b1(second.port()), b2(second.port(), QHostAddress(u"127.0.0.2"_s));
        QList<TerminalClient*> terminals{&a1, &b1, &a2, &b2};
        for (int round = 1; round <= 2; ++round) // the second round stands for a re-send
            for (TerminalClient* terminal : terminals) {
                sendPurchases(*terminal, Items, QString::number(round));
                sendShipment(*terminal, terminal == &a1 || terminal == &b1 ? u"01"_s : u"02"_s);
            }
        // A connection answers in order: its uploads are stored when the probe is answered.
        for (TerminalClient* terminal : terminals) {
            QStringList answers;
            for (const Frame& frame : terminal->framesBeforeProbeAnswer())
                answers << frame.code;
            // Purchases are not acknowledged; shipments are.
            QCOMPARE(answers, (QStringList{u"cx03"_s, u"cx03"_s}));
        }

        Database& db = first.db();
        const auto tally = [&](const QString& sql) {
            QStringList out;
            for (const QSqlRecord& r : db.SelectRecords(sql).value_or(QList<QSqlRecord>())) {
                QStringList fields;
                for (int i = 0; i < r.count(); ++i)
                    fields << r.value(i).toString();
                out << fields.join(u'|');
            }
            return out;
        };
        // Every row once, with its store and terminal; the re-sent count replaced the first.
        QCOMPARE(tally(u"select store, terminal, count(*), sum(buy_cnt) from up_tt_buy "
                       u"group by store, terminal order by store, terminal"_s),
                 (QStringList{u"0001|127.0.0.1|120|240"_s, u"0001|127.0.0.2|120|240"_s,
                              u"0002|127.0.0.1|120|240"_s, u"0002|127.0.0.2|120|240"_s}));
        QCOMPARE(tally(u"select store, terminal, count(*) from up_co_sale "
                       u"group by store, terminal order by store, terminal"_s),
                 (QStringList{u"0001|01|1"_s, u"0001|02|1"_s, u"0002|01|1"_s, u"0002|02|1"_s}));
        QCOMPARE(first.count(u"up_tt_buy"_s, u"store = ''"_s), 0);

        // Each store's page and label sheet read that store's uploads only.
        const auto tallies = server::UploadTallies(db, u"0002"_s, u"2000-01-01 00:00:00"_s, 100);
        QVERIFY(tallies);
        QCOMPARE(tallies->size(), 4); // purchases and shipments of its two terminals
        for (const server::UploadTally& t : *tallies)
            QCOMPARE(t.uploads, 2);
        const auto newest = server::NewestStoredRows(db, u"0001"_s, 1000, 1);
        QVERIFY(newest);
        QCOMPARE(newest->size(), 2 * Items + 2);
        QCOMPARE(server::CountLabelRequests(db, u"0001"_s), std::optional<qint64>(0));
    }

    // A store with masters of its own answers from them; its uploads still go where every
    // store's do.
    void storeWithItsOwnMasters() {
        ServerFixture shared(server::ServerPolicy(), u"0001"_s);
        if (!shared.onPostgres())
            QSKIP("masters of a store's own are a PostgreSQL database's");
        ServerFixture own(shared, u"0002"_s, true);
        shared.insert(u"mm_items"_s, {{u"8801043001014"_s, u"신라면 (본사)"_s}});
        own.insert(u"mm_items"_s, {{u"8801043001014"_s, u"신라면 (2호점)"_s}});
        const auto itemName = [](ServerFixture& server) {
            TerminalClient terminal(server.port());
            terminal.send(u"x35"_s, u"8801043001014"_s);
            const QList<Frame> answer = terminal.framesBeforeProbeAnswer();
            return answer.isEmpty() ? QString() : Fields(answer.first()).value(1);
        };
        QCOMPARE(itemName(shared), u"신라면 (본사)"_s);
        QCOMPARE(itemName(own), u"신라면 (2호점)"_s);
        QCOMPARE(shared.count(u"mm_items"_s), 1);

        TerminalClient terminal(own.port());
        sendPurchases(terminal, 3, u"1"_s);
        QTRY_COMPARE_WITH_TIMEOUT(shared.count(u"up_tt_buy"_s, u"store = '0002'"_s), 3, 20000);
    }

    // Look-ups are answered while the other store's terminals upload.
    void lookUpsAreAnsweredWhileTheOtherStoreUploads() {
        ServerFixture first(server::ServerPolicy(), u"0001"_s);
        ServerFixture second(first, u"0002"_s);
        first.insert(u"mm_items"_s, {{u"8801043001014"_s, u"신라면"_s}});
        TerminalClient uploader(first.port());
        TerminalClient asking(second.port());
        sendPurchases(uploader, 2000, u"1"_s);
        for (int i = 0; i < 20; ++i) {
            asking.send(u"x35"_s, u"8801043001014"_s);
            const QList<Frame> answer = asking.framesBeforeProbeAnswer();
            QVERIFY(!answer.isEmpty());
            QVERIFY2(Fields(answer.first()).contains(u"신라면"_s), qPrintable(answer.first().data));
        }
        QTRY_COMPARE_WITH_TIMEOUT(first.count(u"up_tt_buy"_s), 2000, 30000);
    }
};

QTEST_GUILESS_MAIN(TestServerStores)
#include "test_server_stores.moc"
