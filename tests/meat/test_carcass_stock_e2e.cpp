/*
 * Runs the carcass-stock flow from end to end against a real PC server backed by a test database.
 * The server side is built first (schema, demo data, listening on a free local port), then the
 * device is pointed at that port, its main form started and masters downloaded through FrmGetDb.
 * The demo labels are scanned on FrmDs_Stock, one is cancelled in its list, and the rest are sent
 * from the list and again from the entry screen. Finally the device's co_stock rows and the
 * server's up_co_stock rows are compared line by line.
 */
#include "link/linkscreens.h"
#include "meat/meatscreens.h"
#include "server/data/schema.h"
#include "server/demo/demodata.h"
#include "server/link/server.h"
#include "shell/dialogs.h"
#include "shell/frmmain.h"
#include "shell/screens.h"
#include "support/servertestdb.h"
#include "support/testdevice.h"
#include "support/testsql.h"
#include "support/uidriver.h"

#include <QCheckBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace mvpda;
using namespace Qt::StringLiterals;

// A new device in meat mode: masters downloaded from the real PC server, the demo's production
// labels counted on the carcass stock screen, one deleted in the list, the rest sent twice and
// stored by the server once, with their warehouse location.
class TestCarcassStockEndToEnd : public QObject {
    Q_OBJECT
    TestDevice device;

private Q_SLOTS:
    void countsArriveAtThePcServerOnce() {
        const ServerTestDatabase serverDatabase;
        QVERIFY2(serverDatabase.isValid(), qPrintable(serverDatabase.error()));
        Database serverDb(u"pc"_s, Database::Logger());
        server::OpenServerDatabase(serverDb, serverDatabase.target());
        QVERIFY(server::CreateServerSchema(serverDb));
        QCOMPARE(server::LoadDemoData(serverDb, 40, QDate::currentDate()),
                 server::DemoLoad::Loaded);
        server::Server pc(serverDatabase.target(), [](const QString&) {});
        // Port 0 lets the system pick a free port, which pc.port() then hands to the device
        // settings.
        QVERIFY(pc.listen(QHostAddress::LocalHost, 0));

        QVERIFY(
            device.writeSettings({{"srv_port", QString::number(pc.port())}, {"mart_fg", u"0"_s}}));
        TFrmMain main(device.terminal(), device.root());
        QVERIFY(main.startResult() == TFrmMain::Start::Running);
        CreateCommonDialogs(device.terminal());
        RegisterLinkScreens();
        RegisterMeatScreens();
        // Waits up to 5 s for the link to the server before any screen needs it.
        QTRY_VERIFY_WITH_TIMEOUT(device.terminal().link().Connected(), 5000);

        // Registered before OpenScreen so that it runs when the download form appears: it ticks
        // the item and part masters, starts the download, waits up to 10 s for each done marker
        // and closes.
        onShown(u"FrmGetDb"_s, [](QDialog* form) {
            for (const char* box : {"e_mm_item", "e_part_cd"})
                control<QCheckBox>(form, box)->setChecked(true);
            tap(form, "b_ok");
            for (const char* marker : {"o_mm_item", "o_part_cd"})
                QTRY_VERIFY_WITH_TIMEOUT(control(form, marker)->isVisible(), 10000);
            tap(form, "b_close");
        });
        QVERIFY(OpenScreen(device.terminal(), u"FrmGetDb"_s));

        // Every demo label is 24 characters long, the other firms' too: all are counted.
        QStringList labels;
        for (const server::DemoSlip& slip : server::DemoSlips(QDate::currentDate()))
            labels << slip.number;
        // More than two labels are needed so that, after one is cancelled, several remain to send
        // and labels.mid(1) is not empty.
        QVERIFY(labels.size() > 2);
        QStringList answers;
        onShown(u"FrmDs_Stock"_s, [&](QDialog* form) {
            // selectAll makes the typed location replace what the field held instead of adding to
            // it.
            auto* location = control<QLineEdit>(form, "e_changko");
            location->selectAll();
            typeText(location, u"냉동3"_s);
            auto* field = control<QLineEdit>(form, "e_find_cd");
            auto scan = [field](const QString& code) {
                QTest::keyClicks(field, code);
                QTest::keyClick(field, Qt::Key_Return);
            };
            scan(labels.first()); // the demo's kind 2 label: 210001, 12.34 kg
            QCOMPARE(control<QLineEdit>(form, "e_big")->text(), u"한우 / 한우 거세우"_s);
            QCOMPARE(control<QLineEdit>(form, "e_part")->text(), u"등심"_s);
            // The weight field is shown padded with a leading blank.
            QCOMPARE(control<QLineEdit>(form, "e_sale_wt")->text(), u" 12.34"_s);
            for (const QString& code : labels.mid(1))
                scan(code);
            // The first label scanned again must be refused, so the list below holds each label
            // once.
            scan(labels.first());
            QCOMPARE(control<QLabel>(form, "L_msg")->text(), u"이미 스캐닝된 전표입니다."_s);

            onShown(u"FrmDs_Stock_view"_s, [&](QDialog* list) {
                auto* grid = control<QTableWidget>(list, "StringGrid1");
                QCOMPARE(grid->rowCount(), int(labels.size()));
                // Row 0 is selected so that b_cancel deletes it, leaving one row fewer.
                grid->setCurrentCell(0, 0);
                tap(list, "b_cancel");
                QCOMPARE(grid->rowCount(), int(labels.size()) - 1);
                // NextMessage is set up before the tap so it catches the message the send shows.
                NextMessage message;
                tap(list, "b_send_data");
                answers << message.text();
                tap(list, "b_close");
            });
            tap(form, "b_find_data");
            NextMessage again;
            // A second send of the same rows, whose report must match the first.
            tap(form, "b_DataSend");
            answers << again.text();
            tap(form, "b_close");
        });
        tap(&main, "b_stock");
        // Both sends report labels.size() - 1 rows, the count left after the cancel.
        const QString done = u"재고(%1건) >> 전송 완료.."_s.arg(labels.size() - 1);
        QCOMPARE(answers, (QStringList{done, done}));
        const QString columns = u"st_dt, prod_no, st_tm, changko"_s;
        // Each row comes back as its columns joined by '|', so the warehouse location, the last
        // column, ends each string.
        const QStringList kept =
            queryRows(device.db(), u"select %1 from co_stock order by prod_no"_s.arg(columns));
        QCOMPARE(kept.size(), labels.size() - 1);
        QVERIFY(kept.first().endsWith(u"|냉동3"_s));
        // Equal lists show the server kept each row once despite the two sends, with the same
        // date, time and location.
        QCOMPARE(queryRows(serverDb, u"select %1 from up_co_stock order by prod_no"_s.arg(columns)),
                 kept);
        DestroyCommonDialogs();
    }
};

QTEST_MAIN(TestCarcassStockEndToEnd)
#include "test_carcass_stock_e2e.moc"
