/*
 * Opens the purchase list on the program's database, with a ScriptedPeer acting as the PC, and
 * checks what the list shows, totals, deletes and uploads. init() starts a RunningTerminal with a
 * vendor, fixes the program's date to Day and adds three items to the master. Each test seeds
 * tt_buy through buy() and then works on the form through onList(). Each grid row is a single cell
 * holding five lines (code, name, buy price, quantity and amount), which lines() and codes() split
 * back apart, and purchases() counts what is left in the table afterwards.
 */
#include "store/frmbuy_view.h"
#include "support/runningterminal.h"
#include "support/scriptedpeer.h"
#include "support/snapshot.h"
#include "support/testsql.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

using namespace mvpda;
using namespace Qt::StringLiterals;

namespace {

const QString Form = QStringLiteral("FrmBuy_view");
// init() sets the program's date to Day, so the list opens on it; NextDay and OtherVendor hold
// rows the list must leave out.
const QString Day = QStringLiteral("2026-12-15");
const QString NextDay = QStringLiteral("2026-12-16");
const QString Vendor = QStringLiteral("000101");
const QString VendorName = QStringLiteral("한빛상회");
const QString OtherVendor = QStringLiteral("000202");

// Item codes and names chosen so that name order differs from code order, and "880" is in one
// code (Milk) and one name (Water) only.
const QString Milk = QStringLiteral("8801111000011");
const QString Water = QStringLiteral("2200000000019");
const QString Choco = QStringLiteral("4500000000012");

QTableWidget* grid(QDialog* form) {
    return control<QTableWidget>(form, "StringGrid1");
}

QStringList lines(QDialog* form, int row) {
    // The first column's text splits on newlines into the row's lines.
    return grid(form)->item(row, 0)->text().split(u'\n');
}

// The barcodes listed, top to bottom.
QStringList codes(QDialog* form) {
    QStringList listed;
    for (int row = 0; row < grid(form)->rowCount(); ++row)
        listed << lines(form, row).first().section(QStringLiteral(" : "), 1);
    return listed;
}

QString labelText(QDialog* form, const char* name) {
    return control<QLabel>(form, name)->text();
}

void filter(QDialog* form, const QString& text) {
    scanInto(control<QLineEdit>(form, "e_find_cd"), text);
}

} // namespace

// The purchase list against the program's database and a scripted PC on loopback.
class TestFrmBuy_view : public QObject {
    Q_OBJECT
    RunningTerminal terminal;
    std::unique_ptr<ScriptedPeer> peer;

    Database& db() { return terminal.device.db(); }
    // A purchase of `count` at `price`, the amount being their product.
    void buy(const QString& date, const QString& vendor, const QString& code, double price,
             double count) {
        // The amount and the sum are both price × count, and the cost price equals the buy price;
        // the sale price of 2000, the tax of 100 and the flags are the same for every row.
        execSql(db(),
                QStringLiteral(
                    "insert into tt_buy (buy_dt, com_cd, item_cd, event_fg, back_fg, buy_pp, "
                    "sale_pp, buy_cnt, buy_amt, tax_amt, buy_sum_amt, cost_pp, profit_rto, "
                    "new_item_fg, tax_fg) values (?, ?, ?, '0', '0', ?, 2000, ?, ?, 100, ?, "
                    "?, 25, '1', '1')"),
                {date, vendor, code, price, count, price * count, price * count, price});
    }
    qint64 purchases(const QString& date, const QString& vendor) {
        db().OpenQuery(
            db().QySelect,
            QStringLiteral("select count(*) from tt_buy where buy_dt = ? and com_cd = ?"),
            {date, vendor});
        // Gives -1 when the query returns no row, a value that no expected count equals.
        const qint64 count = db().QySelect.next() ? db().QySelect.value(0).toLongLong() : -1;
        db().QySelect.finish();
        return count;
    }

    void onList(const std::function<void(QDialog*)>& work) {
        terminal.workOn<TFrmBuy_view>(Form, work);
    }

private Q_SLOTS:
    void init() {
        peer = std::make_unique<ScriptedPeer>();
        peer->answerProbes();
        // The vendor in the settings is the one the list filters by and names on its vendor
        // button.
        terminal.start(
            peer->port(),
            {{"mart_fg", QStringLiteral("1")}, {"com_cd", Vendor}, {"com_nm", VendorName}});
        // ScreenTitle becomes the list's title label.
        terminal.device.shared().Today = Day;
        terminal.device.shared().ScreenTitle = QStringLiteral("매입내역 조회");
        addItem(db(), Milk, QStringLiteral("하늘우유"));
        addItem(db(), Water, QStringLiteral("생수 880ml"));
        addItem(db(), Choco, QStringLiteral("가나초콜릿"));
    }
    void cleanup() {
        terminal.stop();
        peer.reset();
    }

    void listsPurchasesOfDateAndVendorByName() {
        // Only the first two rows match both Day and Vendor; the others differ by vendor or by
        // date.
        buy(Day, Vendor, Milk, 1500, 2);
        buy(Day, Vendor, Choco, 1200, 1);
        buy(Day, OtherVendor, Water, 500, 1);
        buy(NextDay, Vendor, Water, 500, 1);
        onList([](QDialog* form) {
            QCOMPARE(form->size(), QSize(240, 340));
            QCOMPARE(labelText(form, "L_title"), QStringLiteral("매입내역 조회"));
            QCOMPARE(control<QToolButton>(form, "b_buy_dt")->text(), Day);
            QCOMPARE(control<QToolButton>(form, "b_com_nm")->text(), VendorName);
            QCOMPARE(grid(form)->horizontalHeaderItem(0)->text(), QStringLiteral("매입 내역"));
            // Sorted by name, 가나초콜릿 comes before 하늘우유, so Choco is listed before Milk.
            QCOMPARE(codes(form), (QStringList{Choco, Milk}));
            QCOMPARE(lines(form, 1),
                     (QStringList{u"바코드 : 8801111000011"_s, u"상품명 : 하늘우유"_s,
                                  u"구매가 : 1,500"_s, u"수   량 : 2"_s, u"금   액 : 3,000"_s}));
            const int lineHeight = QFontMetrics(grid(form)->font()).height();
            for (int row = 0; row < 2; ++row)
                QVERIFY(grid(form)->rowHeight(row) >= 5 * lineHeight + 5);
            // 1500 × 2 + 1200 × 1 = 4200 over two rows.
            QCOMPARE(labelText(form, "L_Cnt"), QStringLiteral("합계:4,200   건수:2"));
            // The first row listed is selected when the list opens.
            QCOMPARE(labelText(form, "L_selected"), QStringLiteral("> ") + Choco);
            QCOMPARE(QApplication::focusWidget(), control(form, "e_find_cd"));
            saveSnapshot(form, QStringLiteral("FrmBuy_view"));
        });
    }

    void filterMatchesCodeOrName_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QString>("totals");
        QTest::newRow("no filter")
            << "" << QStringList{Choco, Water, Milk} << "합계:9,200   건수:3";
        // "880" starts Milk's code and appears inside Water's name, so both match, for a total of
        // 5000 + 3000.
        QTest::newRow("880 in a code or a name")
            << "880" << QStringList{Water, Milk} << "합계:8,000   건수:2";
        QTest::newRow("piece of a name") << "우유" << QStringList{Milk} << "합계:3,000   건수:1";
        QTest::newRow("nothing matches") << "없음" << QStringList{} << "합계:0   건수:0";
        // Quotes in the filter are matched as plain text, so nothing is listed.
        QTest::newRow("quoted condition") << "' or ''='" << QStringList{} << "합계:0   건수:0";
    }
    void filterMatchesCodeOrName() {
        QFETCH(QString, typed);
        QFETCH(QStringList, listed);
        QFETCH(QString, totals);
        buy(Day, Vendor, Milk, 1500, 2);
        buy(Day, Vendor, Water, 500, 10);
        buy(Day, Vendor, Choco, 1200, 1);
        onList([&](QDialog* form) {
            filter(form, typed);
            QCOMPARE(codes(form), listed);
            QCOMPARE(labelText(form, "L_Cnt"), totals);
            QCOMPARE(labelText(form, "L_selected"),
                     listed.isEmpty() ? QString() : QStringLiteral("> ") + listed.first());
        });
    }

    // A master downloaded with a code twice: the purchase is listed and counted once.
    void codeTwiceInTheMasterIsListedOnce() {
        // A second master row for Milk under another name; the join must not list its purchase
        // twice.
        addItem(db(), Milk, QStringLiteral("하늘우유 1L"));
        buy(Day, Vendor, Milk, 1500, 2);
        buy(Day, Vendor, Choco, 1200, 1);
        onList([](QDialog* form) {
            QCOMPARE(codes(form), (QStringList{Choco, Milk}));
            QCOMPARE(labelText(form, "L_Cnt"), QStringLiteral("합계:4,200   건수:2"));
            // Both Milk names contain "우유", yet Milk is still listed once with 3000.
            filter(form, u"우유"_s);
            QCOMPARE(codes(form), QStringList{Milk});
            QCOMPARE(labelText(form, "L_Cnt"), QStringLiteral("합계:3,000   건수:1"));
        });
    }

    void itemMissingFromMasterHasEmptyName() {
        buy(Day, Vendor, QStringLiteral("9990000000001"), 700, 3);
        onList([](QDialog* form) {
            // With no master row the name line is empty, and the purchase still counts: 700 × 3 =
            // 2100.
            QCOMPARE(lines(form, 0).mid(0, 2),
                     (QStringList{u"바코드 : 9990000000001"_s, u"상품명 : "_s}));
            QCOMPARE(labelText(form, "L_Cnt"), QStringLiteral("합계:2,100   건수:1"));
        });
    }

    void deleteOneAsksFirst_data() {
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("confirmed") << true << QStringList{Choco};
        QTest::newRow("refused") << false << QStringList{Choco, Milk};
    }
    void deleteOneAsksFirst() {
        QFETCH(bool, confirm);
        QFETCH(QStringList, left);
        buy(Day, Vendor, Milk, 1500, 2);
        buy(Day, Vendor, Choco, 1200, 1);
        buy(Day, OtherVendor, Milk, 1500, 2);
        onList([&](QDialog* form) {
            // Row 1 is Milk, and tapping it makes it the selected purchase.
            tapGridRow(grid(form), 1);
            QCOMPARE(labelText(form, "L_selected"), QStringLiteral("> ") + Milk);
            // Holds the lines of the question that the confirmation box shows, answered with
            // `confirm`.
            const auto asked = answerQuestion(confirm);
            // b_cancel deletes the selected purchase after the question.
            tap(form, "b_cancel");
            QCOMPARE(*asked, (QStringList{u"바코드 : 8801111000011"_s, u"상품명 : 하늘우유"_s,
                                          u""_s, u"삭제하시겠습니까?"_s}));
            QCOMPARE(codes(form), left);
        });
        QCOMPARE(purchases(Day, Vendor), qint64(left.size()));
        // The other vendor's Milk on the same date is never touched.
        QCOMPARE(purchases(Day, OtherVendor), qint64(1));
    }

    void deleteAllIgnoresTheFilter() {
        buy(Day, Vendor, Milk, 1500, 2);
        buy(Day, Vendor, Choco, 1200, 1);
        buy(Day, OtherVendor, Milk, 1500, 2);
        buy(NextDay, Vendor, Milk, 1500, 2);
        onList([](QDialog* form) {
            // The filter leaves only Milk shown, yet deleting all still removes the hidden Choco
            // too.
            filter(form, QStringLiteral("880"));
            QCOMPARE(codes(form), QStringList{Milk});
            const auto asked = answerQuestion(true);
            tap(form, "b_delete_all");
            QCOMPARE(*asked,
                     (QStringList{u"거래처:한빛상회"_s, u""_s, u"데이타를 삭제하시겠습니까?"_s}));
            // After the delete, the list, filter, totals and selection are all cleared.
            QCOMPARE(grid(form)->rowCount(), 0);
            QVERIFY(control<QLineEdit>(form, "e_find_cd")->text().isEmpty());
            QCOMPARE(labelText(form, "L_Cnt"), QStringLiteral("합계:0   건수:0"));
            QVERIFY(labelText(form, "L_selected").isEmpty());
        });
        QCOMPARE(purchases(Day, Vendor), qint64(0));
        QCOMPARE(purchases(Day, OtherVendor), qint64(1));
        // Only rows of the shown date and vendor are deleted; rows for another vendor or another
        // date stay.
        QCOMPARE(purchases(NextDay, Vendor), qint64(1));
    }

    // A delete the database refuses is said, and the list stays as it was.
    void failedDeletesAreSaid() {
        buy(Day, Vendor, Milk, 1500, 2);
        buy(Day, Vendor, Choco, 1200, 1);
        // A temporary trigger that aborts every delete on tt_buy.
        execSql(db(), QStringLiteral("create temp trigger keep_buys before delete on tt_buy "
                                     "begin select raise(abort, 'kept'); end"));
        QStringList said;
        onList([&](QDialog* form) {
            for (const char* button : {"b_cancel", "b_delete_all"}) {
                // Answers the question yes and keeps the notice shown after it.
                const auto notice = confirmThenReadNotice();
                tap(form, button);
                said << *notice;
                // The refused delete leaves both rows listed and the totals as they were.
                QCOMPARE(codes(form), (QStringList{Choco, Milk}));
                QCOMPARE(labelText(form, "L_Cnt"), QStringLiteral("합계:4,200   건수:2"));
            }
        });
        QCOMPARE(said, (QStringList{u"저장할 수 없습니다."_s, u"저장할 수 없습니다."_s}));
        QCOMPARE(purchases(Day, Vendor), qint64(2));
    }

    // The delete buttons act on the date shown, so choosing a date lists its purchases at once.
    void dateChoiceListsThatDate() {
        buy(Day, Vendor, Milk, 1500, 2);
        buy(NextDay, Vendor, Water, 500, 10);
        buy(NextDay, Vendor, Choco, 1200, 1);
        onList([](QDialog* form) {
            QCOMPARE(codes(form), QStringList{Milk});
            onShown(QStringLiteral("FrmCalander"), [](QDialog* calendar) {
                QCOMPARE(control<QLabel>(calendar, "L_title")->text(),
                         QStringLiteral("매입조회 > 매입일 선택"));
                // Choosing 16 December and pressing OK sets the list's date, and the list shows
                // that date's purchases at once.
                control<QCalendarWidget>(calendar, "Calendar1")->setSelectedDate({2026, 12, 16});
                tap(calendar, "b_ok");
            });
            tap(form, "b_buy_dt");
            QCOMPARE(control<QToolButton>(form, "b_buy_dt")->text(), NextDay);
            QCOMPARE(codes(form), (QStringList{Choco, Water}));
            // 500 × 10 + 1200 = 6200.
            QCOMPARE(labelText(form, "L_Cnt"), QStringLiteral("합계:6,200   건수:2"));
            answerQuestion(true);
            // This delete works on NextDay, the date now shown, and leaves Day's row in place.
            tap(form, "b_delete_all");
        });
        QCOMPARE(purchases(NextDay, Vendor), qint64(0));
        QCOMPARE(purchases(Day, Vendor), qint64(1));
    }

    void uploadSendsEveryPurchase() {
        buy(Day, Vendor, Milk, 1500, 2);
        buy(Day, OtherVendor, Choco, 1200, 1);
        buy(NextDay, Vendor, Water, 500, 10);
        NextMessage message;
        // Sending ignores the date and vendor shown, so every row in tt_buy goes out.
        onList([](QDialog* form) { tap(form, "b_send_data"); });
        QCOMPARE(message.text(), QStringLiteral("매입데이타 전송완료.."));
        QTRY_COMPARE(
            peer->work(),
            (QStringList{u"x26|3"_s,
                         u"x28|2026-12-15|000101|8801111000011|0|1500|2|3000|100|1500|2000|0|1|"_s,
                         u"x28|2026-12-15|000202|4500000000012|0|1200|1|1200|100|1200|2000|0|1|"_s,
                         u"x28|2026-12-16|000101|2200000000019|0|500|10|5000|100|500|2000|0|1|"_s,
                         u"x27|x27"_s}));
        // Sending does not delete anything: all three rows are still there.
        QCOMPARE(purchases(Day, Vendor) + purchases(Day, OtherVendor) + purchases(NextDay, Vendor),
                 qint64(3));
    }

    void uploadWithoutPurchases_data() {
        QTest::addColumn<bool>("newItem");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<QStringList>("frames");
        QTest::addColumn<QString>("shown");
        QTest::newRow("new items still go out")
            << true << true
            << QStringList{u"x53|1"_s, u"x55|2001|새 상품|000101|1000|1330|24.81|"_s, u"x54|x54"_s}
            << "매입잡은 데이타 없음";
        QTest::newRow("nothing at all") << false << true << QStringList{} << "매입잡은 데이타 없음";
        QTest::newRow("purchases unreadable: no count frame")
            << false << false << QStringList{} << "";
    }
    void uploadWithoutPurchases() {
        QFETCH(bool, newItem);
        QFETCH(bool, readable);
        QFETCH(QStringList, frames);
        QFETCH(QString, shown);
        if (newItem)
            execSql(db(), QStringLiteral(
                              "insert into mm_new_items (item_cd, item_nm, com_cd, cost_pp, "
                              "sale_pp, profit_rto) values ('2001', '새 상품', '000101', 1000, "
                              "1330, 24.81)"));
        // Dropping tt_buy makes the purchases unreadable, so nothing is sent and the message text
        // stays empty.
        if (!readable)
            execSql(db(), QStringLiteral("drop table tt_buy"));
        NextMessage message;
        onList([](QDialog* form) { tap(form, "b_send_data"); });
        QCOMPARE(message.text(), shown);
        QTRY_COMPARE(peer->work(), frames);
    }

    void uploadWithoutServer() {
        buy(Day, Vendor, Milk, 1500, 2);
        // With the peer gone, nothing listens on the port, so sending reports that there is no
        // server connection.
        peer.reset();
        NextMessage message;
        onList([](QDialog* form) { tap(form, "b_send_data"); });
        QCOMPARE(message.text(), QStringLiteral("서버연결이 되지 않았음"));
    }
};

QTEST_MAIN(TestFrmBuy_view)
#include "test_frmbuy_view.moc"
