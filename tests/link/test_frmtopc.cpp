/*
 * Exercises the upload screen against a ScriptedPeer on loopback. Rows are inserted into the local
 * work tables and a send, delete or close button is tapped. The test then compares the frames the
 * peer received, the memo log, the row counts, and how the buttons are laid out and drawn. init
 * gives every test a new peer that answers probes. start writes the peer's port and mode flags,
 * builds the main form, waits for the link and sets the acknowledgement wait to 400 ms. onScreen
 * registers the work before opening the modal screen and closes it with Enter.
 */
#include "link/linkscreens.h"
#include "shell/frmmain.h"
#include "shell/screens.h"
#include "support/scriptedpeer.h"
#include "support/snapshot.h"
#include "support/testdevice.h"
#include "support/testsql.h"
#include "support/uidriver.h"

#include <QFrame>
#include <QImage>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

#include <algorithm>

using namespace mvpda;
using namespace Qt::StringLiterals;

namespace {

// This version always splits the text, so an empty log gives a list holding one empty string.
QStringList memo(QDialog* form) {
    return control<QPlainTextEdit>(form, "Memo1")->toPlainText().split(u'\n');
}

// Whether the button's text is drawn in the red of the delete buttons.
bool drawnRed(QWidget* button) {
    const QImage image = button->grab().toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.red() - std::max(pixel.green(), pixel.blue()) > 60)
                return true;
        }
    return false;
}

} // namespace

// The upload screen against a scripted PC on loopback.
class TestFrmToPc : public QObject {
    Q_OBJECT
    TestDevice device;
    std::unique_ptr<TFrmMain> main;
    // The peer is held by pointer, so init can build a new one for each test and serverUnreachable
    // can destroy it while the terminal is running.
    std::unique_ptr<ScriptedPeer> peer;

    Database& db() { return device.db(); }
    // Returns -1 when the query gives no row.
    qint64 count(const QString& table) {
        db().OpenQuery(db().QySelect, QStringLiteral("select count(*) from ") + table);
        return db().QySelect.next() ? db().QySelect.value(0).toLongLong() : -1;
    }
    void start(bool storeMode, bool exBarcodes = false) {
        QVERIFY(device.writeSettings(
            {{"srv_port", QString::number(peer->port())},
             {"mart_fg", storeMode ? QStringLiteral("1") : QStringLiteral("0")},
             {"ex_bar_fg", exBarcodes ? QStringLiteral("1") : QStringLiteral("0")}}));
        main = std::make_unique<TFrmMain>(device.terminal(), device.root());
        QVERIFY(main->startResult() == TFrmMain::Start::Running);
        CreateCommonDialogs(device.terminal());
        QTRY_VERIFY_WITH_TIMEOUT(device.terminal().link().Connected(), 5000);
        // With only 400 ms to wait, a close frame that gets no answer ends its send quickly. The
        // tests that need a longer wait raise this value themselves.
        device.terminal().link().setAckWaitMs(400);
    }
    // Opens the screen, runs `work` on it and closes it with Enter.
    void onScreen(const std::function<void(QDialog*)>& work) {
        // The handler must be registered before OpenScreen, which returns only after the Enter key
        // has closed the screen.
        onShown(QStringLiteral("FrmToPc"), [&](QDialog* form) {
            work(form);
            QTest::keyClick(form, Qt::Key_Return);
        });
        QVERIFY(OpenScreen(device.terminal(), QStringLiteral("FrmToPc")));
    }
    QStringList sentFrames() const {
        // The negative lookahead drops every frame whose code starts with x56 and keeps all other
        // frames in the order they were sent.
        return peer->frames().filter(QRegularExpression(QStringLiteral("^(?!x56)")));
    }

private Q_SLOTS:
    void initTestCase() { RegisterLinkScreens(); }
    void init() {
        peer = std::make_unique<ScriptedPeer>();
        peer->answerProbes();
    }
    void cleanup() {
        DestroyCommonDialogs();
        main.reset();
        peer.reset();
        device.reset();
    }

    // An empty answer means the peer is given no reply for that kind. Otherwise the peer replies
    // to the last expected frame with the answer text framed as shown in the test. The frames
    // column lists a header frame with the row count, one frame per row, and a closing frame.
    void eachKindGoesOutAsFrames_data() {
        QTest::addColumn<bool>("storeMode");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("frames");
        QTest::addColumn<QString>("logged");
        // The field order in the x28 row frame differs from the column order of the insert, so the
        // expected frame fixes that mapping.
        QTest::newRow("purchases")
            << true << "b_buy"
            << QStringList{u"insert into tt_buy values "
                           u"('2026-12-15','000101','8801','0','0',1000,1330,3,3000,272.73,3000,"
                           u"1000,24.81,'0','1')"_s}
            << ""
            << QStringList{u"x26|1"_s,
                           u"x28|2026-12-15|000101|8801|0|1000|3|3000|272.73|1000|1330|0|0|"_s,
                           u"x27|x27"_s}
            << "매입 전송 OK";
        QTest::newRow("stock counts")
            << true << "b_stock"
            << QStringList{u"insert into tt_st values ('8801','10:00:00',5,4,1,1000,1330,'0')"_s}
            << "" << QStringList{u"x32|1"_s, u"x34|8801|10:00:00|5|4|1|1000|1330|"_s, u"x33|x33"_s}
            << "재고 전송 OK";
        QTest::newRow("promotions")
            << true << "b_Bargarn"
            << QStringList{u"insert into mm_bar (item_cd, ev_f_date, ev_f_time, ev_t_date, "
                           u"ev_t_time, ev_sale_pp, ev_cost_pp) values "
                           u"('8801','2026-12-01','00:00:00','2026-12-31','23:59:59',900,700)"_s}
            << ""
            << QStringList{u"x59|1"_s,
                           u"x61|8801|2026-12-01|00:00:00|2026-12-31|23:59:59|700|900|"_s,
                           u"x60|x60"_s}
            << "행사상품 전송 OK";
        QTest::newRow("print requests")
            << true << "b_BarPrint" << QStringList{u"insert into tt_barprint values ('8801', 2)"_s}
            << "" << QStringList{u"x63|1"_s, u"x65|8801|"_s, u"x64|x64"_s} << "바코드인쇄 전송 OK";
        // In meat mode the log line carries the row count in parentheses, and it reads as
        // completed or failed depending on whether the closing frame was answered.
        QTest::newRow("meat purchases acknowledged")
            << false << "b_buy"
            << QStringList{u"insert into co_buy_ex values "
                           u"('2026-12-15','200101','P1','002112345678','09:00:00','0','r_cod')"_s}
            << "x77"
            << QStringList{u"x76|1"_s, u"x78|2026-12-15|09:00:00|200101|P1|002112345678|r_cod|"_s,
                           u"x77|x77"_s}
            << "매입(1건) >> 전송 완료..";
        // The two inserted rows give the header the count 2 and produce one x74 frame per row.
        // Because x73 gets no reply, the log line reads as failed.
        QTest::newRow("carcass stock without answer")
            << false << "b_stock"
            << QStringList{u"insert into co_stock values ('2026-12-15','P1','09:00:00','0','1')"_s,
                           u"insert into co_stock values ('2026-12-15','P2','09:00:01','0','1')"_s}
            << ""
            << QStringList{u"x72|2"_s, u"x74|2026-12-15|P1|09:00:00|"_s,
                           u"x74|2026-12-15|P2|09:00:01|"_s, u"x73|x73"_s}
            << "재고(2건) >> 전송 실패..";
        // Shipments use codes starting with cx. Their closing frame carries x23 as its payload,
        // and that same x23 is the answer that completes the send.
        QTest::newRow("shipments acknowledged")
            << false << "b_sale"
            << QStringList{u"insert into co_sale (sale_dt, cust_cd, prod_no, sale_tm, sale_wt, "
                           u"part_cd, big_cd, yuk_cd, sc_fg) values "
                           u"('2026-12-15','200101','PR2612154101010123400001','09:00:00',12.34,'"
                           u"410101','41','4101','0')"_s}
            << "x23"
            << QStringList{u"cx02|1"_s,
                           u"cx04|0021|2026-12-15|200101|PR2612154101010123400001|09:00:00|12.34||"
                           u"410101|||41|4101|||"_s,
                           u"cx03|x23"_s}
            << "출고(1건) >> 전송 완료..";
    }
    void eachKindGoesOutAsFrames() {
        QFETCH(bool, storeMode);
        QFETCH(QString, button);
        QFETCH(QStringList, rows);
        QFETCH(QString, answer);
        QFETCH(QStringList, frames);
        QFETCH(QString, logged);
        start(storeMode);
        for (const QString& row : rows)
            execSql(db(), row);
        if (!answer.isEmpty())
            peer->answer(frames.last().section(u'|', 0, 0),
                         "\x02" + answer.toLatin1() + "\x01" + answer.toLatin1() + "\x03");
        QStringList lines;
        onScreen([&](QDialog* form) {
            tap(form, button.toLatin1().constData());
            lines = memo(form);
        });
        QCOMPARE(sentFrames(), frames);
        QCOMPARE(lines.last(), logged);
        // The third word of the first insert is the table name, such as tt_buy in "insert into
        // tt_buy ...". Its count still equals the number of rows inserted, so these sends leave
        // the rows in place.
        QCOMPARE(count(rows[0].section(u' ', 2, 2)), qint64(rows.size()));
    }

    // Meat shipments and stock come from slips or from other firms' barcodes: the mode's table
    // goes out, and the other one too when rows were left in it before the mode changed.
    void meatModeSendsItsTableAndWhatWasLeft_data() {
        // exBarcodes chooses which of the two tables the mode sends. The rows in each case fill
        // both tables to show that rows left in the other table go out as well.
        QTest::addColumn<bool>("exBarcodes");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("frames");
        QTest::addColumn<QStringList>("logged");
        const QString exShipment = u"insert into co_sale_ex values "
                                   u"('2026-12-15','200101','88012345678901234','002112345678',"
                                   u"'09:00:00','0','cod')"_s;
        const QString slipShipment =
            u"insert into co_sale (sale_dt, cust_cd, prod_no, sale_tm, sale_wt, sc_fg) values "
            u"('2026-12-14','200101','PR2612144101010123400001','08:00:00',12.34,'0')"_s;
        const QString exStock =
            u"insert into co_stock_ex values "
            u"('2026-12-15','xxxx','880123456789012','','10:00:00','0','ice')"_s;
        const QString carcass =
            u"insert into co_stock values ('2026-12-15','PR2612154101010123400001','09:00:00',"
            u"'0','1')"_s;
        QTest::newRow("shipments by barcode, slips left")
            << true << "b_sale" << QStringList{exShipment, slipShipment}
            << QStringList{u"cx06|1"_s,
                           u"cx08|2026-12-15|09:00:00|200101|88012345678901234|002112345678|cod|"_s,
                           u"cx07|cx07"_s,
                           u"cx02|1"_s,
                           u"cx04|0021|2026-12-14|200101|PR2612144101010123400001|08:00:00|"
                           u"12.34|||||||||"_s,
                           u"cx03|x23"_s}
            << QStringList{u"출고(1건) >> 전송 완료.."_s, u"출고(1건) >> 전송 완료.."_s};
        // With both tables empty, no frame is sent and the log ends with the no-data line.
        QTest::newRow("stock by barcode, nothing recorded")
            << true << "b_stock" << QStringList{} << QStringList{}
            << QStringList{u"재고 데이타 없음"_s};
        QTest::newRow("carcass stock, stock by barcode left")
            << false << "b_stock" << QStringList{carcass, exStock}
            << QStringList{u"x72|1"_s,
                           u"x74|2026-12-15|PR2612154101010123400001|09:00:00|"_s,
                           u"x73|x73"_s,
                           u"cx12|1"_s,
                           u"cx14|2026-12-15|10:00:00|xxxx|880123456789012||ice|"_s,
                           u"cx13|cx13"_s}
            << QStringList{u"재고(1건) >> 전송 완료.."_s, u"재고(1건) >> 전송 완료.."_s};
        QTest::newRow("send all by barcode")
            << true << "b_all" << QStringList{exShipment, exStock}
            << QStringList{u"cx06|1"_s,
                           u"cx08|2026-12-15|09:00:00|200101|88012345678901234|002112345678|cod|"_s,
                           u"cx07|cx07"_s,
                           u"cx12|1"_s,
                           u"cx14|2026-12-15|10:00:00|xxxx|880123456789012||ice|"_s,
                           u"cx13|cx13"_s}
            << QStringList{u"출고(1건) >> 전송 완료.."_s, u"매입 데이타 없음"_s,
                           u"재고(1건) >> 전송 완료.."_s, u"ok..."_s};
    }
    void meatModeSendsItsTableAndWhatWasLeft() {
        QFETCH(bool, exBarcodes);
        QFETCH(QString, button);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, frames);
        QFETCH(QStringList, logged);
        start(false, exBarcodes);
        for (const QString& row : rows)
            execSql(db(), row);
        // The peer acknowledges cx07, cx13 and x73 by echoing their own codes, and it answers cx03
        // with x23. That way every closing frame a test can reach gets a reply.
        for (const char* code : {"cx07", "cx13", "x73"})
            peer->answer(QLatin1String(code), QByteArray("\x02") + code + "\x01" + code + "\x03");
        peer->answer(QStringLiteral("cx03"), "\x02x23\x01x23\x03");
        QStringList lines;
        onScreen([&](QDialog* form) {
            tap(form, button.toLatin1().constData());
            lines = memo(form);
        });
        QCOMPARE(sentFrames(), frames);
        // Only the last lines of the log are compared, because the lines before them vary.
        QCOMPARE(lines.mid(lines.size() - logged.size()), logged);
        // The first expected line must occur exactly as often overall as in the expected list. For
        // example, two identical shipment lines must not show up a third time.
        QCOMPARE(lines.count(logged.first()), logged.count(logged.first()));
    }

    void nothingToSendSendsNothing() {
        start(true);
        QStringList lines;
        onScreen([&](QDialog* form) {
            tap(form, "b_BarPrint");
            lines = memo(form);
        });
        // The log holds exactly the opening line and the no-data line.
        QCOMPARE(lines, (QStringList{u"송신작업을 수행합니다."_s, u"바코드인쇄 데이타 없음"_s}));
        QVERIFY(sentFrames().isEmpty());
    }

    void sendAllInStoreMode() {
        start(true);
        execSql(db(), QStringLiteral(
                          "insert into mm_new_items (item_cd, item_nm, com_cd, cost_pp, sale_pp, "
                          "profit_rto) values ('2001', '새 상품', '000101', 1000, 1330, 24.81)"));
        // Only x54 is answered, so the new-item send completes, while the other kinds have nothing
        // to send.
        peer->answer(QStringLiteral("x54"), "\x02x54\x01x54\x03");
        QStringList lines;
        onScreen([&](QDialog* form) {
            saveSnapshot(form, QStringLiteral("FrmToPc-store"));
            tap(form, "b_all");
            lines = memo(form);
        });
        QCOMPARE(lines,
                 (QStringList{u"매입 데이타 없음"_s, u"신상품 전송 OK"_s, u"재고 데이타 없음"_s,
                              u"바코드인쇄 데이타 없음"_s, u"행사상품 데이타 없음"_s, u"ok..."_s}));
        // The first three frames are the new item's header, its row and its closing frame, in that
        // order.
        QCOMPARE(
            sentFrames().mid(0, 3),
            (QStringList{u"x53|1"_s, u"x55|2001|새 상품|000101|1000|1330|24.81|"_s, u"x54|x54"_s}));
        // Unlike the kinds in eachKindGoesOutAsFrames, a completed new-item send empties
        // mm_new_items. The count is polled until it reaches zero.
        QTRY_COMPARE(count(QStringLiteral("mm_new_items")), qint64(0));
    }

    void buttonsWaitWhileAnAcknowledgementIsAwaited() {
        start(false);
        execSql(db(), QStringLiteral(
                          "insert into co_stock values ('2026-12-15','P1','09:00:00','0','1')"));
        bool disabledDuringWait = false;
        bool redDuringWait = true;
        onScreen([&](QDialog* form) {
            QVERIFY(drawnRed(control(form, "b_DelStock")));
            // The timer fires at 250 ms, inside the 400 ms wait for the unanswered x73 frame, so
            // the send is still in progress when it runs.
            QTimer::singleShot(250, form, [&] {
                disabledDuringWait = !control(form, "b_stock")->isEnabled() &&
                                     !control(form, "b_DelStock")->isEnabled();
                // A disabled delete button does not look like one that can be tapped.
                redDuringWait = drawnRed(control(form, "b_DelStock"));
                saveSnapshot(form, QStringLiteral("FrmToPc-sending"));
            });
            tap(form, "b_stock");
            // Once the tap returns and the send has ended, the send button is enabled again.
            QVERIFY(control(form, "b_stock")->isEnabled());
        });
        QVERIFY(disabledDuringWait);
        QVERIFY(!redDuringWait);
    }

    // "닫    기" during a send is not lost: the button shows that closing waits, and the screen
    // closes once the send has ended.
    void closeTappedDuringASendFollowsItsEnd() {
        start(false);
        // The wait is raised to 1500 ms, so the taps at 300 ms are sure to fall inside the send.
        device.terminal().link().setAckWaitMs(1500);
        execSql(db(), QStringLiteral(
                          "insert into co_stock values ('2026-12-15','P1','09:00:00','0','1')"));
        bool waiting = false;
        bool closedAtTheEnd = false;
        QStringList lines;
        onShown(QStringLiteral("FrmToPc"), [&](QDialog* form) {
            QTimer::singleShot(300, form, [&, form] {
                tap(form, "b_close");
                // After the first tap the screen is still shown and b_close is disabled, which is
                // what shows that closing waits for the send.
                waiting = form->isVisible() && !control(form, "b_close")->isEnabled();
                saveSnapshot(form, QStringLiteral("FrmToPc-close-waits"));
                tap(form, "b_close"); // a second tap changes nothing
            });
            tap(form, "b_stock");
            // tap() returns only after the send has ended, and by then the waiting close has
            // hidden the form.
            closedAtTheEnd = !form->isVisible();
            lines = memo(form);
            // If the close was lost, reject() ends the modal screen so OpenScreen can return and
            // the checks below can report the failure.
            if (form->isVisible())
                form->reject();
        });
        QVERIFY(OpenScreen(device.terminal(), QStringLiteral("FrmToPc")));
        QVERIFY(waiting);
        QVERIFY(closedAtTheEnd);
        QCOMPARE(lines,
                 (QStringList{u"송신작업을 수행합니다."_s, u"송신이 끝나면 화면을 닫습니다."_s,
                              u"재고(1건) >> 전송 실패.."_s}));
    }

    // The kinds a mode does not send leave no empty boxes: the rows shown stand together above
    // "전체 송신", and the log takes the room.
    void hiddenKindsLeaveNoEmptyBoxes_data() {
        QTest::addColumn<bool>("storeMode");
        QTest::addColumn<int>("rows");
        // The counts are the rows of kind buttons visible in each mode, not counting the close,
        // send-all and delete-all boxes.
        QTest::newRow("store mode") << true << 4;
        QTest::newRow("meat mode") << false << 3;
    }
    void hiddenKindsLeaveNoEmptyBoxes() {
        QFETCH(bool, storeMode);
        QFETCH(int, rows);
        start(storeMode);
        onScreen([&](QDialog* form) {
            QList<int> rowTops;
            for (QFrame* shape :
                 form->findChildren<QFrame*>(QRegularExpression(QStringLiteral("^s_")))) {
                // Each s_ frame pairs with the b_ button of the same suffix, such as s_buy with
                // b_buy, and both must be shown or hidden together.
                QWidget* button = control(form, qPrintable(u"b_"_s + shape->objectName().mid(2)));
                QVERIFY2(shape->isVisible() == button->isVisible(),
                         qPrintable(shape->objectName()));
                // Rows are counted by distinct y positions, so two boxes on one row count once.
                if (shape->isVisible() && shape->objectName() != QLatin1String("s_close") &&
                    shape->objectName() != QLatin1String("s_all") &&
                    shape->objectName() != QLatin1String("s_DelAll") &&
                    !rowTops.contains(shape->y()))
                    rowTops << shape->y();
            }
            std::sort(rowTops.begin(), rowTops.end());
            QCOMPARE(rowTops.size(), rows);
            const int allTop = control(form, "s_all")->y();
            for (int i = 0; i < rowTops.size(); ++i)
                QCOMPARE(rowTops[i], allTop - 31 * (rows - i));
            // The log must end above the first row, taking the room left by the hidden kinds.
            QVERIFY(control(form, "Memo1")->geometry().bottom() < rowTops.first());
            saveSnapshot(form, storeMode ? QStringLiteral("FrmToPc-store-rows")
                                         : QStringLiteral("FrmToPc-meat"));
        });
    }

    void serverUnreachable() {
        start(true);
        // Destroying the peer after the link came up leaves the terminal with no PC to reach.
        peer.reset();
        QStringList lines;
        onScreen([&](QDialog* form) {
            tap(form, "b_buy");
            lines = memo(form);
        });
        QCOMPARE(lines.last(), QStringLiteral("서버연결이 되지 않았음"));
    }

    void deleteAllInMeatModeTakesEveryMeatTable() {
        // Meat mode with exBarcodes set: delete-all must empty the slip tables and the barcode
        // tables alike.
        start(false, true);
        for (const char* sql :
             {"insert into co_sale (sale_dt, cust_cd, prod_no, sale_tm) values ('d','c','p','t')",
              "insert into co_sale_ex (sale_dt, cust_cd, prod_no) values ('d','c','p')",
              "insert into co_buy_ex (buy_dt, cust_cd, prod_no) values ('d','c','p')",
              "insert into co_stock (st_dt, prod_no) values ('d','p')",
              "insert into co_stock_ex (stock_dt, cust_cd, prod_no) values ('d','xxxx','p')"})
            execSql(db(), QLatin1String(sql));
        onScreen([&](QDialog* form) {
            // The confirmation is accepted, so every table is emptied.
            onShown(QStringLiteral("FrmMsg"), [](QDialog* question) { tap(question, "b_ok"); });
            tap(form, "b_DelAll");
        });
        for (const char* table : {"co_sale", "co_sale_ex", "co_buy_ex", "co_stock", "co_stock_ex"})
            QCOMPARE(count(QLatin1String(table)), qint64(0));
    }

    void deleteAll() {
        start(true);
        for (const char* sql :
             {"insert into tt_buy (item_cd) values ('1')",
              "insert into tt_st (item_cd) values ('1')",
              "insert into mm_bar (item_cd) values ('1')",
              "insert into tt_barprint values ('1', 1)",
              "insert into co_sale (sale_dt, cust_cd, prod_no, sale_tm) values ('d','c','p','t')"})
            execSql(db(), QLatin1String(sql));
        QStringList lines;
        onScreen([&](QDialog* form) {
            // Refusing the delete-all question leaves every table as it was, which the tt_buy
            // count then shows.
            onShown(QStringLiteral("FrmMsg"), [](QDialog* question) { tap(question, "b_close"); });
            tap(form, "b_DelAll");
            QCOMPARE(count(QStringLiteral("tt_buy")), qint64(1));
            // A single delete still asks after a refused delete-all.
            bool asked = false;
            onShown(QStringLiteral("FrmMsg"), [&](QDialog* question) {
                asked = true;
                tap(question, "b_close");
            });
            tap(form, "b_DelBuy");
            QVERIFY(asked);
            // This time the question is accepted, so the delete-all goes through.
            onShown(QStringLiteral("FrmMsg"), [](QDialog* question) { tap(question, "b_ok"); });
            tap(form, "b_DelAll");
            lines = memo(form);
        });
        for (const char* table :
             {"co_sale", "tt_buy", "co_buy_ex", "tt_st", "mm_bar", "tt_barprint"})
            QCOMPARE(count(QLatin1String(table)), qint64(0));
        // After the first log line, each kind reports one deletion line in the order shown.
        QCOMPARE(lines.mid(1), (QStringList{u"출고 데이타 삭제 OK"_s, u"매입 데이타 삭제 OK"_s,
                                            u"재고 데이타 삭제 OK"_s, u"행사상품 데이타 삭제 OK"_s,
                                            u"바코드인쇄 데이타 삭제 OK"_s}));
    }
};

QTEST_MAIN(TestFrmToPc)
#include "test_frmtopc.moc"
