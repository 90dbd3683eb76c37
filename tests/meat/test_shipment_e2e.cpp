/*
 * Runs a whole shipment from a new meat-mode terminal to the PC server and back-checks the stored
 * rows. The server's database is created with its schema and demo data, and the real server
 * listens on a free local port that the terminal's settings point at. FrmGetDb downloads the
 * masters. FrmSale then chooses a customer and scans the demo slips: the known ones, one repeat
 * and one the server does not know. Its list deletes one row and sends the rest. Each onShown
 * handler is registered before the tap that opens its screen, and the nested handlers all run
 * inside the single tap on b_sale.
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

namespace {

// The columns compared on both sides, so both tables must carry every one of them.
const char* const Columns = "sale_dt, cust_cd, prod_no, sale_tm, sale_wt, id_no, part_cd, "
                            "dochuk_nm, dochuk_dt, big_cd, yuk_cd, sex_cd, grd_cd";

// Ordering by prod_no lets two tables filled in different orders compare equal row for row.
QStringList rows(Database& db, const QString& table) {
    return queryRows(
        db,
        QStringLiteral("select %1 from %2 order by prod_no").arg(QLatin1String(Columns), table));
}

} // namespace

// A new user in meat mode: masters downloaded from the real PC server, a customer chosen, demo
// slips scanned with the live check on, one deleted in the list, the rest sent and stored by
// the server.
class TestShipmentEndToEnd : public QObject {
    Q_OBJECT
    TestDevice device;

private Q_SLOTS:
    void shipmentsArriveAtThePcServer() {
        const ServerTestDatabase serverDatabase;
        QVERIFY2(serverDatabase.isValid(), qPrintable(serverDatabase.error()));
        Database serverDb(QStringLiteral("pc"), Database::Logger());
        server::OpenServerDatabase(serverDb, serverDatabase.target());
        QVERIFY(server::CreateServerSchema(serverDb));
        // Demo data is loaded for today, the same date DemoSlips is asked for below, so the slips
        // match what the server holds.
        QCOMPARE(server::LoadDemoData(serverDb, 40, QDate::currentDate()),
                 server::DemoLoad::Loaded);
        server::Server pc(serverDatabase.target(), [](const QString&) {});
        // Port 0 lets the system pick a free port, which pc.port() reads back for the settings.
        QVERIFY(pc.listen(QHostAddress::LocalHost, 0));

        QVERIFY(device.writeSettings({{"srv_port", QString::number(pc.port())},
                                      {"mart_fg", QStringLiteral("0")},
                                      {"sale_server_chk", QStringLiteral("1")}}));
        TFrmMain main(device.terminal(), device.root());
        QVERIFY(main.startResult() == TFrmMain::Start::Running);
        CreateCommonDialogs(device.terminal());
        RegisterLinkScreens();
        RegisterMeatScreens();
        QTRY_VERIFY_WITH_TIMEOUT(device.terminal().link().Connected(), 5000);

        // Checks the three master boxes and confirms, then waits up to ten seconds for each marker
        // to show before closing.
        onShown(QStringLiteral("FrmGetDb"), [](QDialog* form) {
            for (const char* box : {"e_mm_item", "e_part_cd", "e_mm_cust"})
                control<QCheckBox>(form, box)->setChecked(true);
            tap(form, "b_ok");
            for (const char* marker : {"o_mm_item", "o_part_cd", "o_mm_cust"})
                QTRY_VERIFY_WITH_TIMEOUT(control(form, marker)->isVisible(), 10000);
            tap(form, "b_close");
        });
        QVERIFY(OpenScreen(device.terminal(), QStringLiteral("FrmGetDb")));

        QStringList known;
        QString unknown;
        // Splits the demo slips: those that decode and are known go to known. The last one that
        // decodes but is not known becomes unknown. Slips that do not decode are ignored.
        for (const server::DemoSlip& slip : server::DemoSlips(QDate::currentDate())) {
            if (slip.decodes && slip.known)
                known << slip.number;
            else if (slip.decodes)
                unknown = slip.number;
        }
        // At least three known slips, so that after one is deleted in the list, more than one is
        // still sent.
        QVERIFY(known.size() > 2 && !unknown.isEmpty());
        QString answer;
        onShown(QStringLiteral("FrmSale"), [&](QDialog* form) {
            // Types the customer code and confirms. The checks after the tap show the choice
            // reached both the button text and the saved settings.
            onShown(QStringLiteral("FrmFindCust"), [](QDialog* lookup) {
                typeText(control<QLineEdit>(lookup, "e_find_cd"), QStringLiteral("200101"));
                tap(lookup, "b_ok");
            });
            tap(form, "b_cust_nm");
            QCOMPARE(control<QAbstractButton>(form, "b_cust_nm")->text(),
                     device.settings().cust_nm);
            QCOMPARE(device.settings().cust_cd, QStringLiteral("200101"));

            auto* field = control<QLineEdit>(form, "e_find_cd");
            auto scan = [field](const QString& code) {
                QTest::keyClicks(field, code);
                QTest::keyClick(field, Qt::Key_Return);
            };
            scan(known.first()); // kind 2: 210001, 12.34 kg
            QCOMPARE(control<QLineEdit>(form, "e_big")->text(),
                     QStringLiteral("한우 / 한우 거세우"));
            QCOMPARE(control<QLineEdit>(form, "e_part")->text(), QStringLiteral("등심"));
            // The weight field holds its value with a leading space, so the expected text has one
            // too.
            QCOMPARE(control<QLineEdit>(form, "e_sale_wt")->text(), QStringLiteral(" 12.34"));
            QCOMPARE(control<QLabel>(form, "L_server")->text(), QStringLiteral("서버 : OK"));
            for (const QString& code : known.mid(1))
                scan(code);
            // Scanning the first slip again gives the already-scanned message. The grid count
            // below, equal to known.size(), shows that neither this repeat nor the unknown slip
            // was stored.
            scan(known.first());
            QCOMPARE(control<QLabel>(form, "L_msg")->text(),
                     QStringLiteral("기존에 스캐닝한 전표입니다"));
            scan(unknown);
            QCOMPARE(control<QLabel>(form, "L_server")->text(), QStringLiteral("서버 : NO"));

            onShown(QStringLiteral("FrmDs_sale_tt"), [&](QDialog* list) {
                auto* grid = control<QTableWidget>(list, "StringGrid1");
                QCOMPARE(grid->rowCount(), int(known.size()));
                grid->setCurrentCell(0, 0);
                tap(list, "b_cancel");
                // Deleting the selected first row leaves one fewer: with three known slips, three
                // rows become two.
                QCOMPARE(grid->rowCount(), int(known.size()) - 1);
                // Created before the send tap so that it catches the message shown during it.
                NextMessage message;
                tap(list, "b_send_data");
                answer = message.text();
                tap(list, "b_close");
            });
            tap(form, "b_find_data");
            tap(form, "b_close");
        });
        tap(&main, "b_sale");
        // The count in the answer is what remained after the deletion, e.g. 2 for three known
        // slips; the device keeps that many rows, and the server's upload table holds exactly the
        // same rows.
        QCOMPARE(answer, QStringLiteral("판매(%1건) >> 전송 완료..").arg(known.size() - 1));
        QCOMPARE(rows(device.db(), QStringLiteral("co_sale")).size(), known.size() - 1);
        QCOMPARE(rows(serverDb, QStringLiteral("up_co_sale")),
                 rows(device.db(), QStringLiteral("co_sale")));
        DestroyCommonDialogs();
    }
};

QTEST_MAIN(TestShipmentEndToEnd)
#include "test_shipment_e2e.moc"
