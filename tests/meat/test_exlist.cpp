/*
 * Drives the lists of rows recorded by other firms' barcodes on a started terminal whose PC side
 * is a scripted peer, once per ExCase kind. Each test calls start() to write the settings, build
 * TFrmMain, wait for the link and seed the kind's table. Then onList() opens the list screen with
 * a handler that works the dialog while it is shown and closes it. Checks go to the widgets and,
 * through rows(), to the table afterwards. init() gives each test a new peer and cleanup() tears
 * the main window, common dialogs, peer and device down, so each test starts from a fresh device.
 */
#include "exworkcases.h"
#include "meat/meatscreens.h"
#include "meat/partingcodedelegate.h"
#include "shell/dialogs.h"
#include "shell/frmmain.h"
#include "shell/screens.h"
#include "support/scriptedpeer.h"
#include "support/snapshot.h"
#include "support/testdevice.h"
#include "support/testsql.h"
#include "support/uidriver.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

using namespace mvpda;
using namespace Qt::StringLiterals;

namespace {

const QString Customer = u"10001"_s;
const QString OtherCustomer = u"10002"_s;
const QString Day = u"2026-12-01"_s;
const QString Barcode = u"8801234900010123401"_s;
const QString OtherBarcode = u"8801234900020123402"_s;

// Reads one cell of the list's StringGrid1; a row or column with no item gives an empty string, so
// a comparison fails on a value instead of dereferencing null.
QString cell(QDialog* list, int row, int column) {
    const QTableWidgetItem* item = control<QTableWidget>(list, "StringGrid1")->item(row, column);
    return item ? item->text() : QString();
}

} // namespace

// The three lists of meat work by other firms' barcodes, on a started terminal in meat mode
// whose PC is a scripted peer, opened directly (as the other-tasks menu opens them).
class TestExList : public QObject {
    Q_OBJECT
    TestDevice device;
    // Built by start() for each test and released in cleanup() before the common dialogs are
    // destroyed.
    std::unique_ptr<TFrmMain> main;
    // Replaced in init() before each test so that one test's scripted answers never reach the
    // next.
    std::unique_ptr<ScriptedPeer> peer;

    Database& db() { return device.db(); }

    // The chosen customer's rows and one of the other customer's with the same date and
    // barcode; stock rows belong to no customer.
    void start(const ExCase& kind) {
        // Settings go in before TFrmMain is built so it starts with them: the link points at the
        // scripted peer's port and Customer becomes the chosen customer.
        QVERIFY(device.writeSettings({{"srv_port", QString::number(peer->port())},
                                      {"mart_fg", u"0"_s},
                                      {"ex_bar_fg", u"1"_s},
                                      {"cust_cd", Customer},
                                      {"cust_nm", u"한우명가"_s}}));
        main = std::make_unique<TFrmMain>(device.terminal(), device.root());
        QVERIFY(main->startResult() == TFrmMain::Start::Running);
        CreateCommonDialogs(device.terminal());
        // The list tests need a live link, so this waits up to 5000 ms for the terminal to connect
        // to the peer.
        QTRY_VERIFY_WITH_TIMEOUT(device.terminal().link().Connected(), 5000);
        execSql(db(), u"insert into mm_cust (cust_cd, cust_nm) values ('%1', '한우명가'), "
                      "('%2', '다솜정육')"_s.arg(Customer, OtherCustomer));
        // One statement inserts every seeded row, all with the same id_no, sc_fg and ice_nm; the
        // send test later looks for that id_no and ice_nm in the sent row line.
        const QString insert =
            u"insert into %1 (%2, cust_cd, prod_no, id_no, sc_fg, ice_nm) "
            "values (?, ?, ?, '002112345678', '0', 'cod')"_s.arg(kind.table, kind.dateColumn);
        // Kinds that are not per customer store xxxx in cust_cd, which rows() then reports for
        // each of their rows.
        const QString own = kind.perCustomer ? Customer : u"xxxx"_s;
        execSql(db(), insert, {Day, own, Barcode});
        execSql(db(), insert, {Day, own, OtherBarcode});
        // Only per-customer kinds get this third row, so their table holds 3 rows against 2 for
        // the others; several tests derive their expected counts from that.
        if (kind.perCustomer)
            execSql(db(), insert, {Day, OtherCustomer, Barcode});
    }

    // The handler is registered before OpenScreen because the list is worked while it is shown;
    // afterwards it closes the list only if the work left it open.
    void onList(const ExCase& kind, const std::function<void(QDialog*)>& work) {
        onShown(kind.list, [&](QDialog* form) {
            work(form);
            if (form->isVisible())
                tap(form, "b_close");
        });
        // The title set here is what the list shows in L_title, as the deletion test checks.
        device.shared().ScreenTitle = kind.work + u"업무 > "_s + kind.work + u"내역 조회"_s;
        QVERIFY(OpenScreen(device.terminal(), kind.list));
    }

    // Each table row comes back as cust_cd and prod_no joined with a bar, in a fixed order so
    // whole lists can be compared.
    QStringList rows(const ExCase& kind) {
        return queryRows(
            db(), u"select cust_cd, prod_no from %1 order by cust_cd, prod_no"_s.arg(kind.table));
    }

private Q_SLOTS:
    // Meat screens are registered once so OpenScreen can find the lists by name.
    void initTestCase() { RegisterMeatScreens(); }
    void init() {
        peer = std::make_unique<ScriptedPeer>();
        peer->answerProbes();
    }
    void cleanup() {
        // Teardown runs in the reverse order of start(): main window, common dialogs, peer, then
        // the device and its database.
        main.reset();
        DestroyCommonDialogs();
        peer.reset();
        device.reset();
    }

    void deletingTheSelectedRowTouchesOnlyItsCustomer_data() { addExCases(); }
    void deletingTheSelectedRowTouchesOnlyItsCustomer() {
        QFETCH(ExCase, kind);
        start(kind);
        onList(kind, [&](QDialog* list) {
            QCOMPARE(control<QLabel>(list, "L_title")->text(),
                     kind.work + u"업무 > "_s + kind.work + u"내역 조회"_s);
            auto* grid = control<QTableWidget>(list, "StringGrid1");
            // Only the chosen customer's two rows are listed, although a per-customer table holds
            // three.
            QCOMPARE(grid->rowCount(), 2);
            QCOMPARE(cell(list, 0, 0), Day);
            QCOMPARE(cell(list, 0, 1), Barcode);
            QCOMPARE(cell(list, 1, 1), OtherBarcode);
            QCOMPARE(control<QLabel>(list, "L_Cnt")->text(), u"건수:2"_s);
            // The total button counts every customer's rows, here 3.
            if (kind.perCustomer)
                QCOMPARE(control<QAbstractButton>(list, "b_find_cd2")->text(),
                         u"전체 건수 (3건)"_s);
            saveSnapshot(list, kind.list);
            // Deleting row 0, the Barcode row, leaves the OtherBarcode row on top and the count at
            // 1.
            tapGridRow(grid, 0);
            tap(list, "b_cancel");
            QCOMPARE(grid->rowCount(), 1);
            QCOMPARE(cell(list, 0, 1), OtherBarcode);
            QCOMPARE(control<QLabel>(list, "L_Cnt")->text(), u"건수:1"_s);
        });
        const QString own = kind.perCustomer ? Customer : u"xxxx"_s;
        // The other customer's row with the same date and barcode survives, so the delete was
        // limited to the chosen customer.
        QCOMPARE(rows(kind), kind.perCustomer ? (QStringList{own + u'|' + OtherBarcode,
                                                             OtherCustomer + u'|' + Barcode})
                                              : QStringList{own + u'|' + OtherBarcode});
    }

    // GS1 labels of 52 characters, of one product and differing in their weights only, keep to
    // the list: its heading stays in view, nothing scrolls sideways, and each label shows where
    // it parts from the others, its weight.
    void longLabelsKeepToTheList_data() { addExCases(); }
    void longLabelsKeepToTheList() {
        QFETCH(ExCase, kind);
        start(kind);
        // Only these weights differ between the three labels.
        const QStringList weights{u"001234"_s, u"008750"_s, u"012500"_s};
        // Each label is 52 characters long: 19 + 4 + 6 for the weight + 8 + 15.
        for (const QString& weight : weights)
            execSql(db(),
                    u"insert into %1 (%2, cust_cd, prod_no, sc_fg) values (?, ?, ?, '0')"_s.arg(
                        kind.table, kind.dateColumn),
                    {Day, kind.perCustomer ? Customer : u"xxxx"_s,
                     u"]C10108801234567893"_s + u"3102"_s + weight + u"13261201"_s +
                         u"251002112345678"_s});
        onList(kind, [&](QDialog* list) {
            auto* grid = control<QTableWidget>(list, "StringGrid1");
            // The two seeded rows plus the three labels; the test expects the labels in rows 2 to
            // 4.
            QCOMPARE(grid->rowCount(), 5);
            QHeaderView* header = grid->horizontalHeader();
            // Column 1 starting exactly where column 0 ends means the grid has not scrolled
            // sideways, so the first column and its heading stay in view.
            QCOMPARE(header->sectionViewportPosition(1), header->sectionSize(0));
            QVERIFY(header->sectionViewportPosition(1) + header->sectionSize(1) <=
                    grid->viewport()->width());
            // A zero maximum means the columns fit the viewport and no sideways scrolling is
            // possible.
            QCOMPARE(grid->horizontalScrollBar()->maximum(), 0);
            QCOMPARE(grid->horizontalScrollBar()->value(), 0);
            QCOMPARE(cell(list, 2, 1).size(), 52); // the row keeps the whole label
            QStringList shown;
            for (int row = 2; row < 5; ++row) {
                // ShownCode shortens a code to fit the given width; the check against the full
                // column width then proves the shortened text fits.
                const QString code = PartingCodeDelegate::ShownCode(
                    grid->model()->index(row, 1), grid->fontMetrics(), grid->columnWidth(1) - 6);
                QVERIFY2(grid->fontMetrics().horizontalAdvance(code) <= grid->columnWidth(1),
                         qPrintable(code));
                // The shortened label must keep the weight's last four digits, e.g. 008750 gives
                // 8750, since that is where the three labels differ.
                QVERIFY2(code.contains(weights[row - 2].mid(2)), qPrintable(code));
                shown << code;
            }
            // Three distinct shown codes prove that no two labels were shortened to the same text.
            QCOMPARE(QSet<QString>(shown.begin(), shown.end()).size(), 3);
            // A code that fits is shown whole.
            QCOMPARE(PartingCodeDelegate::ShownCode(grid->model()->index(0, 1), grid->fontMetrics(),
                                                    grid->columnWidth(1)),
                     Barcode);
            saveSnapshot(list, kind.list + u"-gs1"_s);
        });
    }

    void failuresAreSaid_data() { addExCases(); }
    // Two failures are forced: a temporary trigger makes every delete abort, and then renaming the
    // table leaves the list unable to read it.
    void failuresAreSaid() {
        QFETCH(ExCase, kind);
        start(kind);
        onList(kind, [&](QDialog* list) {
            // The trigger is created after the list has loaded its rows, so only the deletes fail.
            execSql(db(), u"create temp trigger keep before delete on %1 "
                          "begin select raise(abort, 'kept'); end"_s.arg(kind.table));
            tapGridRow(control<QTableWidget>(list, "StringGrid1"), 0);
            {
                NextMessage said;
                tap(list, "b_cancel");
                QCOMPARE(said.text(), u"저장할 수 없습니다."_s);
            }
            // Armed before the tap, because the delete-all tap raises its confirmation and notice
            // while it runs.
            auto notice = confirmThenReadNotice();
            tap(list, "b_delete_all");
            QCOMPARE(*notice, u"저장할 수 없습니다."_s);
            // The failed deletes leave both rows in the grid as well as in the table.
            QCOMPARE(control<QTableWidget>(list, "StringGrid1")->rowCount(), 2);
            // Dropping the trigger before the handler closes the list leaves the table usable for
            // the checks below.
            execSql(db(), u"drop trigger keep"_s);
        });
        // Nothing was deleted: 3 rows for per-customer kinds, 2 otherwise.
        QCOMPARE(rows(kind).size(), kind.perCustomer ? 3 : 2);

        // With the table renamed, opening the list fails while reading its rows.
        execSql(db(), u"alter table %1 rename to kept_rows"_s.arg(kind.table));
        QString said;
        onShown(u"FrmMsg"_s, [&](QDialog* box) {
            said = control<QPlainTextEdit>(box, "MemoMsg")->toPlainText();
            tap(box, "b_ok");
            // The message came while the list was being shown: close the list once it is.
            auto* closer = new QTimer(this);
            connect(closer, &QTimer::timeout, closer, [closer, name = kind.list] {
                QDialog* list = FindOpenForm(name);
                if (!list || QApplication::activeModalWidget() != list)
                    return;
                list->reject();
                closer->deleteLater();
            });
            closer->start(10);
        });
        QVERIFY(OpenScreen(device.terminal(), kind.list));
        QCOMPARE(said, u"자료를 읽을 수 없습니다."_s);
        execSql(db(), u"alter table kept_rows rename to %1"_s.arg(kind.table));
    }

    void deletingAllAsksFirst_data() { addExCases(); }
    void deletingAllAsksFirst() {
        QFETCH(ExCase, kind);
        start(kind);
        onList(kind, [&](QDialog* list) {
            // answerQuestion(false) declines the next question and gives back its lines, which are
            // joined below to compare the whole text.
            auto asked = answerQuestion(false);
            tap(list, "b_delete_all");
            QCOMPARE(asked->join(u'\n'),
                     u"%1데이타 전체를 삭제하시겠습니까?\n\n모든 %1데이타가 삭제됩니다."_s.arg(
                         kind.work));
            // Declining deletes nothing.
            QCOMPARE(control<QTableWidget>(list, "StringGrid1")->rowCount(), 2);
            answerQuestion(true);
            tap(list, "b_delete_all");
            QCOMPARE(control<QTableWidget>(list, "StringGrid1")->rowCount(), 0);
            QCOMPARE(control<QLabel>(list, "L_Cnt")->text(), u"건수:0"_s);
            if (kind.perCustomer)
                QCOMPARE(control<QAbstractButton>(list, "b_find_cd2")->text(),
                         u"전체 건수 (0건)"_s);
        });
        // Delete all empties the whole table, including the other customer's row that the list
        // never showed.
        QCOMPARE(rows(kind), QStringList());
    }

    // Only the shipment and purchase cases are run here, the kinds whose rows belong to a
    // customer.
    void theCountsPerCustomerSwitchTheCustomer_data() {
        QTest::addColumn<ExCase>("kind");
        QTest::newRow("co_sale_ex") << ShipmentCase();
        QTest::newRow("co_buy_ex") << PurchaseCase();
    }
    void theCountsPerCustomerSwitchTheCustomer() {
        QFETCH(ExCase, kind);
        start(kind);
        onList(kind, [&](QDialog* list) {
            // The counts dialog lists one row per customer; row 1 is the other customer with its
            // single row, and choosing it switches the list.
            onShown(u"FrmDs_count"_s, [](QDialog* counts) {
                auto* grid = control<QTableWidget>(counts, "StringGrid2");
                QCOMPARE(grid->rowCount(), 2);
                QCOMPARE(grid->item(1, 0)->text(), OtherCustomer);
                QCOMPARE(grid->item(1, 2)->text(), u"1 건"_s);
                tapGridRow(grid, 1);
                tap(counts, "b_pnlSelect");
            });
            tap(list, "b_find_cd2");
            QCOMPARE(control<QAbstractButton>(list, "b_cust_nm")->text(), u"다솜정육"_s);
            QCOMPARE(control<QTableWidget>(list, "StringGrid1")->rowCount(), 1);
            QCOMPARE(control<QLabel>(list, "L_Cnt")->text(), u"건수:1"_s);
        });
        // The choice is also written back to the settings, not only shown.
        QCOMPARE(device.settings().cust_cd, OtherCustomer);
    }

    void withoutACustomerTheListIsEmpty_data() { theCountsPerCustomerSwitchTheCustomer_data(); }
    void withoutACustomerTheListIsEmpty() {
        QFETCH(ExCase, kind);
        start(kind);
        // Clearing cust_cd and reloading the settings leaves the terminal with no chosen customer
        // before the list opens.
        QVERIFY(device.terminal().WriteSetting(u"cust_cd"_s, QString()));
        device.terminal().LoadSettings();
        onList(kind, [&](QDialog* list) {
            QCOMPARE(control<QAbstractButton>(list, "b_cust_nm")->text(), u"회원 미선택"_s);
            QCOMPARE(control<QTableWidget>(list, "StringGrid1")->rowCount(), 0);
            // Looking the customer up by code brings back its two rows.
            onShown(u"FrmFindCust"_s, [](QDialog* lookup) {
                typeText(control<QLineEdit>(lookup, "e_find_cd"), Customer);
                tap(lookup, "b_ok");
            });
            tap(list, "b_cust_nm");
            QCOMPARE(control<QTableWidget>(list, "StringGrid1")->rowCount(), 2);
        });
    }

    void theSendIsAcknowledgedOrReportedFailed_data() {
        QTest::addColumn<ExCase>("kind");
        QTest::addColumn<bool>("acknowledged");
        // Each of the three kinds runs once with the peer acknowledging the end of the send and
        // once without.
        for (const ExCase* kind : {&ShipmentCase(), &PurchaseCase(), &StockCase()}) {
            QTest::newRow(qPrintable(kind->table + u" acknowledged"_s)) << *kind << true;
            QTest::newRow(qPrintable(kind->table + u" not acknowledged"_s)) << *kind << false;
        }
    }
    void theSendIsAcknowledgedOrReportedFailed() {
        QFETCH(ExCase, kind);
        QFETCH(bool, acknowledged);
        // Only acknowledged runs script a reply to the end code; the reply carries the code twice
        // between control bytes.
        if (acknowledged)
            peer->answer(kind.endCode, "\x02" + kind.endCode.toLatin1() + "\x01" +
                                           kind.endCode.toLatin1() + "\x03");
        start(kind);
        // A short ack wait lets the unacknowledged run report failure after half a second.
        device.terminal().link().setAckWaitMs(500);
        // The send covers every row in the table, the other customer's included, so per-customer
        // kinds send 3.
        const int count = kind.perCustomer ? 3 : 2;
        onList(kind, [&](QDialog* list) {
            NextMessage said;
            tap(list, "b_send_data");
            QCOMPARE(said.text(),
                     u"%1(%2건) >> 전송 %3.."_s.arg(kind.work, QString::number(count),
                                                    acknowledged ? u"완료"_s : u"실패"_s));
        });
        const QStringList sent = peer->work();
        // The peer sees a count line, one line per row and an end line: for 3 rows, 5 lines.
        QCOMPARE(sent.size(), count + 2);
        QCOMPARE(sent.first(), kind.countCode + u'|' + QString::number(count));
        QVERIFY2(sent[1].startsWith(kind.rowCode + u'|' + Day + u'|'), qPrintable(sent[1]));
        QVERIFY2(sent[1].contains(u"|002112345678|cod"_s), qPrintable(sent[1]));
        QCOMPARE(sent.last().section(u'|', 0, 0), kind.endCode);
        QCOMPARE(rows(kind).size(), count); // sending deletes nothing
    }
};

QTEST_MAIN(TestExList)
#include "test_exlist.moc"
