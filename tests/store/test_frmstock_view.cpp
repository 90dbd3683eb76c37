/*
 * Tests the stock count list screen by seeding tt_st rows, opening TFrmStock_view through onList,
 * driving its buttons and find field, and then checking the grid, the count label, selection,
 * focus, what is left in tt_st and what the scripted peer received. init creates a fresh
 * ScriptedPeer that answers probes, starts the terminal on the peer's port with mart_fg set to 1,
 * sets the screen title and adds three items to the item master. cleanup stops the terminal before
 * dropping the peer. The helpers read the grid back as '|'-joined lines, so a whole list can be
 * checked in one comparison.
 */
#include "store/frmstock_view.h"
#include "support/runningterminal.h"
#include "support/scriptedpeer.h"
#include "support/snapshot.h"
#include "support/testsql.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QTest>

using namespace mvpda;
using namespace Qt::StringLiterals;

namespace {

const QString Form = QStringLiteral("FrmStock_view");
// Milk, Water and Choco are added to the item master in init, but Gone is not, so Gone's line
// shows an empty name.
const QString Milk = QStringLiteral("8801111000011");
const QString Water = QStringLiteral("2200000000019");
const QString Choco = QStringLiteral("4500000000012");
const QString Gone = QStringLiteral("9990000000001"); // no longer in the item master

// Looks up the grid by its object name "StringGrid1" again on every call.
QTableWidget* grid(QDialog* form) {
    return control<QTableWidget>(form, "StringGrid1");
}

// The lines of the list, each as its cells joined by '|'.
QStringList lines(QDialog* form) {
    QStringList out;
    for (int row = 0; row < grid(form)->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < grid(form)->columnCount(); ++column)
            cells << (grid(form)->item(row, column) ? grid(form)->item(row, column)->text()
                                                    : QString());
        out << cells.join(u'|');
    }
    return out;
}

// The item codes listed, top to bottom.
QStringList codes(QDialog* form) {
    QStringList out;
    for (const QString& line : lines(form))
        out << line.section(u'|', 4);
    return out;
}

QString countText(QDialog* form) {
    return control<QLabel>(form, "L_Cnt")->text();
}

void search(QDialog* form, const QString& text) {
    // The searchNarrowsUntilTheNextRefresh test also expects the find field to be empty again
    // after this returns.
    scanInto(control<QLineEdit>(form, "e_find_cd"), text);
}

} // namespace

// The stock count list against the program's database and a scripted PC on loopback.
class TestFrmStock_view : public QObject {
    Q_OBJECT
    RunningTerminal terminal;
    std::unique_ptr<ScriptedPeer> peer;

    Database& db() { return terminal.device.db(); }
    // Each row gets a fixed time and fixed prices, and plus_cnt is computed as stCnt - mmCnt. For
    // example, Milk counted 5 against 7 gives -2, which is the value the "+" column shows.
    void counted(const QString& code, double stCnt, double mmCnt) {
        execSql(db(),
                QStringLiteral("insert into tt_st (item_cd, st_tm, st_cnt, mm_cnt, plus_cnt, "
                               "cost_pp, sale_pp, sc_fg) values (?, '10:20:30', ?, ?, ?, 1000, "
                               "1500, '0')"),
                {code, stCnt, mmCnt, stCnt - mmCnt});
    }
    // Gone first, then Milk, Water and Choco.
    void countFour() {
        // Rows are listed and stored in insert order, so every expected list in these tests starts
        // with Gone.
        counted(Gone, 1, 0);
        counted(Milk, 5, 7);
        counted(Water, 12, 10);
        counted(Choco, 1234, 1000);
    }
    QStringList storedCodes() {
        // Ordering by rowid keeps insert order, so after a delete the remaining codes line up with
        // the list's expected order.
        return queryRows(db(), QStringLiteral("select item_cd from tt_st order by rowid"));
    }

    void onList(const std::function<void(QDialog*)>& work) {
        terminal.workOn<TFrmStock_view>(Form, work);
    }

private Q_SLOTS:
    void init() {
        peer = std::make_unique<ScriptedPeer>();
        // The peer is set to answer probes before the terminal is started against its port.
        peer->answerProbes();
        terminal.start(peer->port(), {{"mart_fg", QStringLiteral("1")}});
        // The title is set before the form opens; listsEveryCount checks that L_title shows it.
        terminal.device.shared().ScreenTitle = QStringLiteral("재고업무 > 재고내역 조회");
        addItem(db(), Milk, QStringLiteral("하늘우유 1000ml"));
        addItem(db(), Water, QStringLiteral("생수"));
        addItem(db(), Choco, QStringLiteral("가나초콜릿"));
    }
    void cleanup() {
        // Teardown runs in the reverse order of init: the terminal stops before the peer goes
        // away.
        terminal.stop();
        peer.reset();
    }

    void listsEveryCount() {
        countFour();
        // This gives Milk a second master row; the expected lines still list Milk once, under the
        // first name.
        addItem(db(), Milk, QStringLiteral("하늘우유 (second master row)"));
        onList([](QDialog* form) {
            QCOMPARE(form->size(), QSize(240, 340));
            QCOMPARE(control<QLabel>(form, "L_title")->text(),
                     QStringLiteral("재고업무 > 재고내역 조회"));
            QStringList headings;
            for (int column = 0; column < grid(form)->columnCount(); ++column)
                headings << grid(form)->horizontalHeaderItem(column)->text();
            QCOMPARE(headings,
                     (QStringList{u"상품명"_s, u"재고"_s, u"실사"_s, u"+"_s, u"item_cd"_s}));
            QCOMPARE(grid(form)->horizontalHeader()->font().pointSize(), 10);
            // The columns are name, mm_cnt, st_cnt, plus_cnt and code. Values of a thousand or
            // more get a thousands separator, as in 1000 shown as "1,000".
            QCOMPARE(lines(form), (QStringList{u"|0|1|1|9990000000001"_s,
                                               u"하늘우유 1000ml|7|5|-2|8801111000011"_s,
                                               u"생수|10|12|2|2200000000019"_s,
                                               u"가나초콜릿|1,000|1,234|234|4500000000012"_s}));
            QCOMPARE(countText(form), QStringLiteral("재고조사 건수 : 4"));
            // Row 0 is selected as soon as the list opens.
            QCOMPARE(grid(form)->currentRow(), 0);
            QCOMPARE(QApplication::focusWidget(), control(form, "e_find_cd"));
            // The name and the three numbers stand whole within the list's width.
            int used = 0;
            for (int column = 0; column < 4; ++column) {
                const int width = grid(form)->columnWidth(column);
                QVERIFY2(width >= static_cast<QAbstractItemView*>(grid(form))
                                      ->sizeHintForColumn(column) ||
                             column == 0,
                         qPrintable(QString::number(column)));
                used += width;
            }
            QVERIFY(used <= grid(form)->viewport()->width());
            QVERIFY(grid(form)->columnWidth(0) >=
                    grid(form)->fontMetrics().horizontalAdvance(u"하늘우유 1000ml"_s));
            // This moves the selection to row 1 before the snapshot is taken.
            tap(form, "b_next");
            saveSnapshot(form, QStringLiteral("FrmStock_view"));
        });
    }

    void searchNarrowsUntilTheNextRefresh_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("an item's code") << Water << QStringList{Water};
        // Only a stored count is listed, so a code with no tt_st row gives an empty list.
        QTest::newRow("a code without a count") << "8800000000000" << QStringList{};
        // Matching is on the whole code, so a prefix matches nothing.
        QTest::newRow("a piece of a code lists nothing") << "880" << QStringList{};
        // Text containing quotes is matched as a code like any other text, so it lists nothing.
        QTest::newRow("quoted condition") << "' or ''='" << QStringList{};
        // Searching with nothing typed lists every count.
        QTest::newRow("nothing typed") << "" << QStringList{Gone, Milk, Water, Choco};
    }
    void searchNarrowsUntilTheNextRefresh() {
        QFETCH(QString, typed);
        QFETCH(QStringList, listed);
        countFour();
        onList([&](QDialog* form) {
            search(form, typed);
            QCOMPARE(codes(form), listed);
            // With no lines listed, no row is current (-1); otherwise the first line is selected.
            QCOMPARE(grid(form)->currentRow(), listed.isEmpty() ? -1 : 0);
            // The label keeps the stored total of 4 while the list is narrowed.
            QCOMPARE(countText(form), QStringLiteral("재고조사 건수 : 4"));
            QCOMPARE(control<QLineEdit>(form, "e_find_cd")->text(), QString());
            // Return on the now empty field brings the full list back.
            QTest::keyClick(control<QLineEdit>(form, "e_find_cd"), Qt::Key_Return);
            QCOMPARE(codes(form), (QStringList{Gone, Milk, Water, Choco}));
        });
    }

    void arrowsMoveTheSelection_data() {
        QTest::addColumn<QStringList>("taps");
        QTest::addColumn<int>("row");
        QTest::newRow("last") << QStringList{u"b_last"_s} << 3;
        QTest::newRow("first after last") << QStringList{u"b_last"_s, u"b_first"_s} << 0;
        QTest::newRow("next twice") << QStringList{u"b_next"_s, u"b_next"_s} << 2;
        // Next and prior stop at the ends of the list instead of wrapping around.
        QTest::newRow("next stays on the last") << QStringList{u"b_last"_s, u"b_next"_s} << 3;
        QTest::newRow("prior stays on the first") << QStringList{u"b_prior"_s} << 0;
        QTest::newRow("prior after last") << QStringList{u"b_last"_s, u"b_prior"_s} << 2;
    }
    void arrowsMoveTheSelection() {
        QFETCH(QStringList, taps);
        QFETCH(int, row);
        countFour();
        onList([&](QDialog* form) {
            for (const QString& button : taps)
                tap(form, qPrintable(button));
            QCOMPARE(grid(form)->currentRow(), row);
            // Every button hands focus back to the find field.
            QCOMPARE(QApplication::focusWidget(), control(form, "e_find_cd"));
        });
    }

    void emptyListDoesNothing() {
        onList([](QDialog* form) {
            QCOMPARE(grid(form)->rowCount(), 0);
            QCOMPARE(countText(form), QStringLiteral("재고조사 건수 : 0"));
            // No question comes: a message box would wait for an answer that never comes.
            for (const char* button :
                 {"b_cancel", "b_delete_all", "b_first", "b_prior", "b_next", "b_last"}) {
                tap(form, button);
                QVERIFY(!FormExists(QStringLiteral("FrmMsg")) ||
                        !FindOpenForm(QStringLiteral("FrmMsg"))->isVisible());
                QCOMPARE(grid(form)->currentRow(), -1);
            }
            // The message is armed before the tap so it captures the text shown on send.
            NextMessage message;
            tap(form, "b_send_data");
            QCOMPARE(message.text(), QStringLiteral("재고 데이타 없음"));
        });
        // The peer got nothing, so an empty list sends no frames at all.
        QCOMPARE(peer->work(), QStringList());
    }

    void deleteOneAsksFirst_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<QString>("named");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("confirmed")
            << 1 << true << "하늘우유 1000ml" << QStringList{Gone, Water, Choco};
        QTest::newRow("cancelled")
            << 1 << false << "하늘우유 1000ml" << QStringList{Gone, Milk, Water, Choco};
        // Gone has no name in the master, so the question names it by its code.
        QTest::newRow("no name: named by its code")
            << 0 << true << "9990000000001" << QStringList{Milk, Water, Choco};
    }
    void deleteOneAsksFirst() {
        QFETCH(int, row);
        QFETCH(bool, confirm);
        QFETCH(QString, named);
        QFETCH(QStringList, left);
        countFour();
        onList([&](QDialog* form) {
            tapGridRow(grid(form), row);
            QCOMPARE(grid(form)->currentRow(), row);
            // The answer is set up before the tap, because the question appears during the tap.
            const auto asked = answerQuestion(confirm);
            // b_cancel deletes the selected line after asking first.
            tap(form, "b_cancel");
            // The question's lines put the name between blank lines.
            QCOMPARE(*asked, (QStringList{u"선택된 데이타:"_s, u""_s, named, u""_s,
                                          u"삭제하시겠습니까?"_s}));
            QCOMPARE(codes(form), left);
            QCOMPARE(countText(form),
                     QStringLiteral("재고조사 건수 : ") + QString::number(left.size()));
        });
        // The stored rows match what the list shows after the delete.
        QCOMPARE(storedCodes(), left);
    }

    void deleteAllAsksFirst_data() {
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("confirmed") << true << QStringList{};
        QTest::newRow("cancelled") << false << QStringList{Gone, Milk, Water, Choco};
    }
    void deleteAllAsksFirst() {
        QFETCH(bool, confirm);
        QFETCH(QStringList, left);
        countFour();
        onList([&](QDialog* form) {
            // The list is narrowed to Milk first, to show that delete-all ignores the narrowing.
            search(form, Milk);
            const auto asked = answerQuestion(confirm);
            tap(form, "b_delete_all");
            QCOMPARE(*asked, QStringList{u"실사재고한 내역을 삭제하시겠습니까?"_s});
            // Every count goes, whatever the list was narrowed to.
            QCOMPARE(codes(form), confirm ? left : QStringList{Milk});
            // The label shows the stored total (0 after confirming, 4 after cancelling), not the
            // one line that was listed.
            QCOMPARE(countText(form),
                     QStringLiteral("재고조사 건수 : ") + QString::number(left.size()));
        });
        QCOMPARE(storedCodes(), left);
    }

    // Deleting the last row leaves no line selected and the count at 0.
    void deletingTheLastRowRefreshes() {
        // With a single count, the first line is the selected one, so b_cancel removes the only
        // row.
        counted(Milk, 5, 7);
        onList([](QDialog* form) {
            answerQuestion(true);
            tap(form, "b_cancel");
            QCOMPARE(grid(form)->rowCount(), 0);
            QCOMPARE(grid(form)->currentRow(), -1);
            QCOMPARE(countText(form), QStringLiteral("재고조사 건수 : 0"));
        });
    }

    // A database that cannot be written: each delete says so, and the list stays as it was.
    void failedDeletesAreSaid() {
        countFour();
        Terminal& device = terminal.device.terminal();
        // The rows are written first, and then the database is reopened read-only, so they exist
        // but cannot be deleted.
        db().setFile(device.NativePath(device.paths().databaseFile),
                     QStringLiteral("QSQLITE_OPEN_READONLY"));
        QStringList said;
        onList([&](QDialog* form) {
            for (const char* button : {"b_cancel", "b_delete_all"}) {
                const auto notice = confirmThenReadNotice();
                tap(form, button);
                said << *notice;
                QCOMPARE(codes(form), (QStringList{Gone, Milk, Water, Choco}));
                QCOMPARE(countText(form), QStringLiteral("재고조사 건수 : 4"));
            }
        });
        QCOMPARE(said, (QStringList{u"저장할 수 없습니다."_s, u"저장할 수 없습니다."_s}));
        QCOMPARE(storedCodes(), (QStringList{Gone, Milk, Water, Choco}));
    }

    void sendGivesCountRowsAndEnd() {
        counted(Milk, 5, 7);
        // Fractional counts are sent as plain numbers, as in "0.5|2|-1.5", with no separators.
        counted(Gone, 0.5, 2);
        onList([](QDialog* form) { tap(form, "b_send_data"); });
        // The sent frames are expected in this order: an x32 frame carrying the row count (2), one
        // x34 frame per row in insert order, then x33.
        QTRY_COMPARE(
            peer->work(),
            (QStringList{u"x32|2"_s, u"x34|8801111000011|10:20:30|5|7|-2|1000|1500|"_s,
                         u"x34|9990000000001|10:20:30|0.5|2|-1.5|1000|1500|"_s, u"x33|x33"_s}));
        QCOMPARE(storedCodes(), (QStringList{Milk, Gone})); // sending deletes nothing
    }

    void sendFailures_data() {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("said");
        QTest::newRow("no server") << "no server"
                                   << "서버연결이 되지 않았음";
        QTest::newRow("counts unreadable: nothing goes out") << "unreadable"
                                                             << "";
        QTest::newRow("connection lost while sending") << "lost"
                                                       << "재고데이타 전송실패..";
    }
    void sendFailures() {
        QFETCH(QString, failure);
        QFETCH(QString, said);
        counted(Milk, 5, 7);
        if (failure == u"no server"_s)
            peer.reset();
        if (failure == u"unreadable"_s)
            execSql(db(), QStringLiteral("drop table tt_st"));
        if (failure == u"lost"_s)
            QObject::connect(peer->socket, &QTcpSocket::readyRead, peer.get(), [this] {
                if (peer->received.contains("x32")) {
                    peer->server.close(); // no reconnection either
                    peer->socket->abort();
                }
            });
        NextMessage message;
        onList([](QDialog* form) { tap(form, "b_send_data"); });
        // The "unreadable" row expects an empty string here.
        QCOMPARE(message.text(), said);
        if (failure == u"unreadable"_s)
            QCOMPARE(peer->work(), QStringList());
    }
};

QTEST_MAIN(TestFrmStock_view)
#include "test_frmstock_view.moc"
