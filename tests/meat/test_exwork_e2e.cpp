/*
 * Runs each ExCase kind end to end against a DemoPc server and its demo codes. The test scans the
 * demo's traceability number, products and a GS1 label into the kind's entry form, then opens the
 * list from it, deletes the first row and sends. It then sends again from the entry form. It
 * checks both send messages and that the server's up_ table holds exactly the rows the terminal
 * kept, so the repeated send was stored once.
 */
#include "exworkcases.h"
#include "link/linkscreens.h"
#include "meat/meatscreens.h"
#include "server/demo/demodata.h"
#include "shell/screens.h"
#include "support/demopc.h"
#include "support/runningterminal.h"
#include "support/testsql.h"

#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

using namespace mvpda;
using namespace Qt::StringLiterals;

namespace {

// Picks the demo codes of one kind for today's date, in the order DemoCodes gives them.
QStringList codesOf(server::DemoCode::Kind kind) {
    QStringList codes;
    for (const server::DemoCode& code : server::DemoCodes(QDate::currentDate()))
        if (code.kind == kind)
            codes << code.code;
    return codes;
}

// Types a code into e_find_cd and presses Return, the way a scan enters it.
void scan(QDialog* form, const QString& code) {
    auto* field = control<QLineEdit>(form, "e_find_cd");
    QTest::keyClicks(field, code);
    QTest::keyClick(field, Qt::Key_Return);
}

} // namespace

// Each kind against the real PC server with its demo data: the demo's codes recorded, one row
// deleted in the list, the rest sent twice and stored by the server once.
class TestExWorkEndToEnd : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        RegisterLinkScreens();
        RegisterMeatScreens();
    }

    void theRowsArriveOnceAtThePcServer_data() { addExCases(); }
    void theRowsArriveOnceAtThePcServer() {
        QFETCH(ExCase, kind);
        DemoPc pc;
        QVERIFY(pc.start());
        RunningTerminal terminal;
        terminal.start(pc.port(), {{"mart_fg", u"0"_s},
                                   {"ex_bar_fg", u"1"_s},
                                   {"cust_cd", u"200101"_s},
                                   {"cust_nm", u"데모 거래처"_s}});
        Database& db = terminal.device.db();

        using Kind = server::DemoCode::Kind;
        const QStringList numbers = codesOf(Kind::TraceabilityNo);
        const QStringList products =
            codesOf(kind.perCustomer ? Kind::LongBarcode : Kind::StockBarcode);
        const QStringList labels = codesOf(Kind::Gs1Label);
        // The test needs at least one number, two products and one label so that rows are left
        // after one is deleted.
        QVERIFY(numbers.size() >= 1 && products.size() >= 2 && labels.size() >= 1);

        QStringList answers;
        onShown(kind.entry, [&](QDialog* form) {
            scan(form, numbers.first());
            for (const QString& code : products)
                scan(form, code);
            scan(form, labels.first()); // a GS1 label with its own traceability number
            onShown(kind.list, [&](QDialog* list) {
                auto* grid = control<QTableWidget>(list, "StringGrid1");
                // The traceability number adds no row of its own; the products and the label make
                // products.size() + 1 rows.
                QCOMPARE(grid->rowCount(), int(products.size()) + 1);
                tapGridRow(grid, 0);
                tap(list, "b_cancel");
                QCOMPARE(grid->rowCount(), int(products.size()));
                NextMessage said;
                tap(list, "b_send_data");
                answers << said.text();
                tap(list, "b_close");
            });
            tap(form, "b_find_data");
            NextMessage said;
            tap(form, "b_DataSend");
            answers << said.text();
            tap(form, "b_close");
        });
        QVERIFY(OpenScreen(terminal.device.terminal(), kind.entry));

        // Both sends report products.size() rows, since the list deleted one of products.size() +
        // 1.
        const QString done = u"%1(%2건) >> 전송 완료.."_s.arg(kind.work).arg(products.size());
        QCOMPARE(answers, (QStringList{done, done}));
        const QString columns = u"%1, cust_cd, prod_no, id_no, ice_nm"_s.arg(kind.dateColumn);
        const QStringList recorded =
            queryRows(db, u"select %1 from %2 order by prod_no"_s.arg(columns, kind.table));
        QCOMPARE(recorded.size(), products.size());
        // The server's table equals the terminal's rows, so the second send left no duplicates.
        QCOMPARE(
            queryRows(pc.db(), u"select %1 from up_%2 order by prod_no"_s.arg(columns, kind.table)),
            recorded);
    }
};

QTEST_MAIN(TestExWorkEndToEnd)
#include "test_exwork_e2e.moc"
