#include "serverfixture.h"

#include "core/text.h"
#include "server/demodata.h"
#include "server/options.h"

#include <QTest>

#include <memory>

using namespace mvpda;

class TestServerSetup : public QObject {
    Q_OBJECT
    std::unique_ptr<ServerFixture> server;

    QString scalar(const QString& statement, const QString& value) {
        if (!server->db().OpenQuery(server->db().QySelect, statement, {value}) ||
            !server->db().QySelect.next())
            return {};
        return server->db().QySelect.value(0).toString();
    }

private Q_SLOTS:
    void init() { server = std::make_unique<ServerFixture>(); }
    void cleanup() { server.reset(); }

    void listenAddress_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("port");
        QTest::newRow("default") << "127.0.0.1:9801" << true << "127.0.0.1" << 9801;
        QTest::newRow("any free port") << "0.0.0.0:0" << true << "0.0.0.0" << 0;
        QTest::newRow("IPv6 in brackets") << "[::1]:9801" << true << "::1" << 9801;
        QTest::newRow("no port") << "127.0.0.1" << false << "" << 0;
        QTest::newRow("port too large") << "127.0.0.1:65536" << false << "" << 0;
        QTest::newRow("port not a number") << "127.0.0.1:http" << false << "" << 0;
        QTest::newRow("not an address") << "server:9801" << false << "" << 0;
    }
    void listenAddress() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(QString, address);
        QFETCH(int, port);
        const auto listen = server::ParseListenAddress(text);
        QCOMPARE(listen.has_value(), valid);
        if (valid) {
            QCOMPARE(listen->address.toString(), address);
            QCOMPARE(int(listen->port), port);
        }
    }

    void itemsOptionNeedsDemoAndANumber_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("items");
        QTest::newRow("demo with items")
            << QStringList{"--demo", "--items", "100000"} << true << 100000;
        QTest::newRow("items without demo") << QStringList{"--items", "10"} << false << 0;
        QTest::newRow("more items than codes")
            << QStringList{"--demo", "--items", "1000000"} << false << 0;
        QTest::newRow("items not a number")
            << QStringList{"--demo", "--items", "many"} << false << 0;
    }
    void itemsOptionNeedsDemoAndANumber() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, valid);
        QFETCH(int, items);
        QString error;
        const auto options = server::ReadOptions(QStringList{"mvpda-server"} + arguments, error);
        QCOMPARE(options.has_value(), valid);
        QCOMPARE(error.isEmpty(), valid);
        if (valid)
            QCOMPARE(options->demoItems, items);
    }

    void demoFillsAnEmptyDatabaseOnly() {
        const QDate today = QDate::currentDate();
        QCOMPARE(server::LoadDemoData(server->db(), 0, today), server::DemoLoad::Loaded);
        const qint64 items = server->count("mm_items");
        QVERIFY(items >= 40);
        QCOMPARE(server->count("mm_com"), 8);
        QCOMPARE(server->count("mm_cust"), 10);
        QCOMPARE(server->count("ds_id_mst"), 12);
        QCOMPARE(server::LoadDemoData(server->db(), 500, today),
                 server::DemoLoad::AlreadyHoldsData);
        QCOMPARE(server->count("mm_items"), items);
    }

    void demoItemMasterLength_data() {
        QTest::addColumn<int>("requested");
        QTest::addColumn<bool>("exactly");
        QTest::newRow("the demo's own items") << 0 << false;
        QTest::newRow("fewer than the demo's own") << 5 << false;
        QTest::newRow("long master") << 2500 << true;
    }
    void demoItemMasterLength() {
        QFETCH(int, requested);
        QFETCH(bool, exactly);
        QCOMPARE(server::LoadDemoData(server->db(), requested, QDate::currentDate()),
                 server::DemoLoad::Loaded);
        const qint64 items = server->count("mm_items");
        if (exactly)
            QCOMPARE(items, requested);
        else
            QVERIFY(items > requested);
        QCOMPARE(server->count("mm_items", "item_nm = ''"), 0);
        QCOMPARE(server->count("mm_items", "length(item_cd) not in (6, 13)"), 0);
    }

    // Decodes each slip as the terminal's shipment screen does and finds its codes in the demo's
    // masters.
    void demoSlipsDecodeAsIntended() {
        const QDate today = QDate::currentDate();
        QCOMPARE(server::LoadDemoData(server->db(), 0, today), server::DemoLoad::Loaded);
        QSet<QString> seen;
        for (const server::DemoSlip& slip : server::DemoSlips(today)) {
            const QString date = "20" + slip.number.mid(2, 2) + '-' + slip.number.mid(4, 2) + '-' +
                                 slip.number.mid(6, 2);
            const QString code = slip.number.mid(8, 6);
            const bool decodes = slip.number.size() == 24 && IsValidDate(date) &&
                                 (code.startsWith('2') || code.startsWith('4'));
            QCOMPARE(decodes, slip.decodes);
            if (decodes && code.startsWith('2'))
                QCOMPARE(scalar("select item_cd from mm_items where item_cd = ?", code), code);
            if (decodes && code.startsWith('4')) {
                QCOMPARE(scalar("select yuk_cd from ds_part where part_cd = ?", code),
                         code.left(4));
                QCOMPARE(scalar("select big_cd from ds_yuk where yuk_cd = ?", code.left(4)),
                         code.left(2));
                QCOMPARE(scalar("select big_cd from ds_big where big_cd = ?", code.left(2)),
                         code.left(2));
            }
            QCOMPARE(scalar("select prod_no from ds_prod_slip where prod_no = ?", slip.number),
                     slip.known ? slip.number : QString());
            seen << QStringLiteral("%1 %2 %3")
                        .arg(decodes ? code.left(1) : "-")
                        .arg(slip.decodes)
                        .arg(slip.known);
        }
        for (const char* kind : {"2 1 1", "4 1 1", "2 1 0", "- 0 0"})
            QVERIFY2(seen.contains(kind), kind);
    }
};

QTEST_GUILESS_MAIN(TestServerSetup)
#include "test_server_setup.moc"
