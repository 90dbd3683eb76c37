/*
 * Runs one end-to-end purchase test against a DemoPc server. Three items are scanned into FrmBuy
 * with quantities, keeping the looked-up prices, and the three tt_buy rows are uploaded from
 * FrmToPc. The test then checks that the server's up_tt_buy holds the same twelve columns row for
 * row.
 */
#include "link/linkscreens.h"
#include "store/storescreens.h"
#include "support/demopc.h"
#include "support/runningterminal.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

using namespace mvpda;

namespace {

// rows() reads exactly twelve values per row, so this list must name twelve columns.
const char* const Columns =
    "buy_dt, com_cd, item_cd, back_fg, buy_pp, buy_cnt, buy_amt, tax_amt, cost_pp, "
    "sale_pp, event_fg, new_item_fg";

// Uses the database's shared QySelect query. finish() releases it so later queries can reuse it.
// Rows are sorted by item_cd so both sides compare position by position.
QList<QStringList> rows(Database& db, const QString& table) {
    QList<QStringList> out;
    db.OpenQuery(
        db.QySelect,
        QStringLiteral("select %1 from %2 order by item_cd").arg(QLatin1String(Columns), table));
    while (db.QySelect.next()) {
        QStringList row;
        for (int i = 0; i < 12; ++i)
            row << db.QySelect.value(i).toString();
        out << row;
    }
    db.QySelect.finish();
    return out;
}

// Presses Return on whatever has focus, so each step depends on focus having moved to the expected
// field.
void enter() {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
}

} // namespace

// Purchases recorded on the entry screen reach the real PC server through the upload screen.
class TestPurchaseEndToEnd : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void purchasesArriveAtThePcServer() {
        DemoPc pc;
        QVERIFY(pc.start());
        RunningTerminal terminal;
        terminal.start(pc.port(), {{"com_cd", QStringLiteral("000101")},
                                   {"com_nm", QStringLiteral("demo vendor")}});
        // A QVERIFY failing inside start() returns only from start(), so the test stops here
        // itself.
        if (QTest::currentTestFailed())
            return;
        RegisterLinkScreens();
        RegisterStoreScreens();

        const QList<std::pair<const char*, const char*>> scans = {
            {"8801043001014", "3"}, {"8801047001058", "2"}, {"8801069001074", "5"}};
        onShown(QStringLiteral("FrmBuy"), [&](QDialog* form) {
            for (const auto& [code, quantity] : scans) {
                auto* scan = control<QLineEdit>(form, "e_find_cd");
                scan->setFocus();
                QTest::keyClicks(scan, QLatin1String(code));
                enter(); // look up: the PC refreshes the item
                // Waiting for focus on the buy price makes sure the lookup has finished before the
                // Returns that follow.
                QTRY_COMPARE(QApplication::focusWidget(), control(form, "e_buy_pp"));
                enter(); // keep the buy price
                enter(); // keep the margin rate: the sale price follows it
                enter(); // keep the sale price
                auto* count = control<QLineEdit>(form, "e_buy_cnt");
                QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(count));
                // Selecting all makes the typed quantity replace any count already in the field.
                count->selectAll();
                QTest::keyClicks(count, QLatin1String(quantity));
                enter(); // save
                QTRY_COMPARE(QApplication::focusWidget(), control(form, "e_find_cd"));
            }
            tap(form, "b_close");
        });
        QVERIFY(OpenScreen(terminal.device.terminal(), QStringLiteral("FrmBuy")));
        QCOMPARE(rows(terminal.device.db(), QStringLiteral("tt_buy")).size(), 3);

        onShown(QStringLiteral("FrmToPc"), [](QDialog* form) {
            tap(form, "b_buy");
            QCOMPARE(control<QPlainTextEdit>(form, "Memo1")->toPlainText().split(u'\n').last(),
                     QStringLiteral("매입 전송 OK"));
            tap(form, "b_close");
        });
        QVERIFY(OpenScreen(terminal.device.terminal(), QStringLiteral("FrmToPc")));
        // The upload reaches the server asynchronously, so the count is retried before the full
        // comparison.
        QTRY_COMPARE(rows(pc.db(), QStringLiteral("up_tt_buy")).size(), 3);
        QCOMPARE(rows(pc.db(), QStringLiteral("up_tt_buy")),
                 rows(terminal.device.db(), QStringLiteral("tt_buy")));
    }
};

QTEST_MAIN(TestPurchaseEndToEnd)
#include "test_purchase_e2e.moc"
