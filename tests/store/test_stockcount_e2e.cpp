/*
 * Drives the stock entry screen against the in-process demo PC server and checks that the counts
 * reach the PC. The PC and the terminal are started first, then the screens are registered.
 * Handlers for each screen are set up with onShown before the code that opens that screen, and
 * OpenScreen at the end runs the whole session. Afterwards the terminal's tt_st rows are compared
 * with the server's up_tt_st rows.
 */
#include "store/storescreens.h"
#include "support/demopc.h"
#include "support/runningterminal.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

using namespace mvpda;
using namespace Qt::StringLiterals;

namespace {

// Row comparisons drop item_cd and st_tm through mid(2); the terminal's rows and the PC's rows are
// still compared whole.
const char* const Columns = "item_cd, st_tm, st_cnt, mm_cnt, plus_cnt, cost_pp, sale_pp";

// Every value comes back as a string and rows are ordered by item_cd, so the two tables line up
// row for row. A failed select gives an empty list.
QList<QStringList> rows(Database& db, const QString& table) {
    QList<QStringList> out;
    const auto records = db.SelectRecords(
        QStringLiteral("select %1 from %2 order by item_cd").arg(QLatin1String(Columns), table));
    for (const QSqlRecord& record : records.value_or(QList<QSqlRecord>())) {
        QStringList row;
        for (int i = 0; i < record.count(); ++i)
            row << record.value(i).toString();
        out << row;
    }
    return out;
}

// Waits for the field to hold the cursor before typing, because the screen moves the cursor itself
// after each Enter.
void enterIn(QDialog* form, const char* name, const char* text) {
    auto* edit = control<QLineEdit>(form, name);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(edit));
    QTest::keyClicks(edit, QLatin1String(text));
    QTest::keyClick(edit, Qt::Key_Return);
}

} // namespace

// Stock counted on the entry screen reaches the real PC server from the list's "전송".
class TestStockCountEndToEnd : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void countsArriveAtThePcServer() {
        DemoPc pc;
        QVERIFY(pc.start());
        RunningTerminal terminal;
        terminal.start(pc.port(), {{"mart_fg", QStringLiteral("1")}});
        // A failed QVERIFY inside start() only returns from start(), so the test has to stop here
        // itself.
        if (QTest::currentTestFailed())
            return;
        RegisterStoreScreens();

        // Ramen twice (50, then one less), rice 100; the PC's stock is 48 and 120.
        const QList<std::pair<const char*, const char*>> counts = {
            {"8801043001014", "50"}, {"8801047001058", "100"}, {"8801043001014", "-1"}};
        onShown(QStringLiteral("FrmStock"), [&](QDialog* form) {
            for (const auto& [code, quantity] : counts) {
                enterIn(form, "e_find_cd", code); // look up: the PC refreshes the item
                enterIn(form, "e_in_stock", quantity);
            }
            // Ramen ends at 50 + (-1) = 49 against the PC's 48, so plus_cnt is 1. Rice is 100
            // against 120, so plus_cnt is -20. Ramen's code sorts first.
            QTRY_COMPARE(QApplication::focusWidget(), control(form, "e_find_cd"));
            // Registered before b_find_data opens the list, so the handler is waiting when the
            // list appears.
            onShown(QStringLiteral("FrmStock_view"), [](QDialog* list) {
                tap(list, "b_send_data");
                tap(list, "b_close");
            });
            tap(form, "b_find_data");
            tap(form, "b_close");
        });
        QVERIFY(OpenScreen(terminal.device.terminal(), QStringLiteral("FrmStock")));

        const QList<QStringList> counted = rows(terminal.device.db(), QStringLiteral("tt_st"));
        QCOMPARE(counted.size(), 2);
        QCOMPARE(counted[0].mid(2), (QStringList{u"49"_s, u"48"_s, u"1"_s, u"3300"_s, u"4480"_s}));
        QCOMPARE(counted[1].mid(2),
                 (QStringList{u"100"_s, u"120"_s, u"-20"_s, u"1050"_s, u"1500"_s}));
        // Sending is asynchronous, so this waits until both rows have arrived before comparing
        // them.
        QTRY_COMPARE(rows(pc.db(), QStringLiteral("up_tt_st")).size(), 2);
        QCOMPARE(rows(pc.db(), QStringLiteral("up_tt_st")), counted);
    }
};

QTEST_MAIN(TestStockCountEndToEnd)
#include "test_stockcount_e2e.moc"
