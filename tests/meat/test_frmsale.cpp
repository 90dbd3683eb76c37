/*
 * Builds slip barcodes of a fixed layout and types them into the scan field, either key by key or
 * all at once as a fast scanner would. The tests then check the labels the screen fills, the
 * alarms raised, the co_sale rows written and the frames the peer received. init makes a new peer
 * for each test. start writes the settings, starts the main form, waits for the link and adds the
 * item and part master rows, and cleanup removes all of it. Peer replies are scripted before start
 * or during a test. onSale opens the screen, runs the checks while it is shown, and closes it
 * unless they did.
 */
#include "link/base/cp949.h"
#include "meat/frmsale.h"
#include "meat/meatscreens.h"
#include "shell/alarm.h"
#include "shell/dialogs.h"
#include "shell/frmmain.h"
#include "shell/screens.h"
#include "support/scriptedpeer.h"
#include "support/snapshot.h"
#include "support/testdevice.h"
#include "support/testsql.h"
#include "support/uidriver.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>

using namespace mvpda;
using namespace Qt::StringLiterals;

namespace {

// Customer that start stores by default; expected in the cust_cd of saved rows and in sent frames.
const QString Customer = QStringLiteral("10001");

// Today's date as yyMMdd, the six-digit date field of a slip.
QString thisYear() {
    return QDate::currentDate().toString(QStringLiteral("yyMMdd"));
}

// Layout: "PR", six-digit date, six-character code whose first character is the kind, six-digit
// weight and four-character serial, 24 characters in all. For example, slip("210301", "210001",
// "012340") gives PR2103012100010123400001.
QString slip(const QString& date, const char* code, const char* grams,
             const QString& serial = QStringLiteral("0001")) {
    return QStringLiteral("PR") + date + QLatin1String(code) + QLatin1String(grams) + serial;
}

// The serial is zero-padded to four digits, so 20 becomes 0020.
QString todaysSlip(const char* code, const char* grams, int serial = 1) {
    return slip(thisYear(), code, grams, QStringLiteral("%1").arg(serial, 4, 10, QLatin1Char('0')));
}

// Some fields are line edits and some are labels; a QLineEdit of that name is tried first.
QString text(QDialog* form, const char* name) {
    if (auto* edit = form->findChild<QLineEdit*>(QLatin1String(name)))
        return edit->text();
    return control<QLabel>(form, name)->text();
}

// The scanner: the code's keys and Enter into the scan field.
void scan(QDialog* form, const QString& code) {
    // Unlike postScans, the keys and the Enter are sent straight to the field one after another.
    auto* field = control<QLineEdit>(form, "e_find_cd");
    QTest::keyClicks(field, code);
    QTest::keyClick(field, Qt::Key_Return);
}

// The scanner at full speed: every key is queued at once, so that the keys of later codes
// arrive while the screen still handles the earlier ones. Codes end with Enter, a last
// unfinished one does not.
void postScans(QDialog* form, const QStringList& codes, const QString& unfinished = {}) {
    auto* field = control<QLineEdit>(form, "e_find_cd");
    // Each key is posted as a press and a release. Posted events are delivered only when the event
    // loop runs, so none of them is handled before postScans returns.
    auto post = [field](int key, const QString& text) {
        QCoreApplication::postEvent(field,
                                    new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
        QCoreApplication::postEvent(field,
                                    new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
    };
    auto type = [&post](const QString& text) {
        for (const QChar ch : text)
            post(ch.toUpper().unicode(), QString(ch));
    };
    for (const QString& code : codes) {
        type(code);
        // Return ends each code. The unfinished code gets none, so the screen sees it as typing
        // still in progress.
        post(Qt::Key_Return, QStringLiteral("\r"));
    }
    type(unfinished);
}

// The PC's answer to a slip check, in its code page.
QByteArray slipAnswer(const QStringList& fields) {
    // The fields are joined by \x04 with one more after the last, converted by ToCp949 and wrapped
    // in the fixed frame of the xxx36 reply. For example, {"0","","",""} gives 0 followed by four
    // separators.
    return "\x02xxx36\x01" + ToCp949(fields.join(u'\x04') + u'\x04') + "\x03";
}

} // namespace

// The production-slip shipment entry driven through its widgets on a started terminal in meat
// mode whose PC is a scripted peer on loopback.
class TestFrmSale : public QObject {
    Q_OBJECT
    TestDevice device;
    // Main form, created by start and destroyed in cleanup.
    std::unique_ptr<TFrmMain> main;
    // Each test gets a new peer, so replies scripted in one test do not carry over.
    std::unique_ptr<ScriptedPeer> peer;
    // Number of alarm observer calls, reset in init; every refused scan in the tables raises one.
    int alarms = 0;

    Database& db() { return device.db(); }
    // Number of co_sale rows, whatever their customer or date.
    int shipments() {
        return queryRows(db(), QStringLiteral("select prod_no from co_sale")).size();
    }

    // liveCheck turns sale_server_chk on. An empty customer leaves both cust_cd and cust_nm empty.
    // The peer must exist, since its port is written as srv_port.
    void start(bool liveCheck = false, const QString& customer = Customer) {
        QVERIFY(device.writeSettings(
            {{"srv_port", QString::number(peer->port())},
             {"mart_fg", QStringLiteral("0")},
             {"sale_server_chk", liveCheck ? QStringLiteral("1") : QStringLiteral("0")},
             {"cust_cd", customer},
             {"cust_nm", customer.isEmpty() ? QString() : QStringLiteral("한우명가")}}));
        main = std::make_unique<TFrmMain>(device.terminal(), device.root());
        QVERIFY(main->startResult() == TFrmMain::Start::Running);
        CreateCommonDialogs(device.terminal());
        // The master rows are added only once the link to the peer has connected, which is given
        // up to 5 s.
        QTRY_VERIFY_WITH_TIMEOUT(device.terminal().link().Connected(), 5000);
        // Item 210001 maps to big 41, yuk 4101 and part 410101. ds_part holds both 410101 and
        // 410103, so a kind-4 slip coded 410103 finds its part.
        execSql(db(),
                QStringLiteral("insert into mm_items (item_cd, item_nm, big_cd, yuk_cd, part_cd) "
                               "values ('210001', '한우 등심', '41', '4101', '410101')"));
        execSql(db(), QStringLiteral("insert into ds_big (big_cd, big_nm) values ('41', '한우')"));
        execSql(db(), QStringLiteral("insert into ds_yuk (big_cd, yuk_cd, yuk_nm) "
                                     "values ('41', '4101', '거세')"));
        execSql(db(), QStringLiteral(
                          "insert into ds_part (big_cd, yuk_cd, part_cd, part_nm) values "
                          "('41', '4101', '410101', '등심'), ('41', '4101', '410103', '갈비')"));
    }

    // Opens the screen, runs `work` on it and closes it unless `work` did.
    void onSale(const std::function<void(QDialog*)>& work) {
        // The handler is registered before OpenForm and closes the screen only if work left it
        // showing, as in the lookup tests.
        onShown(QStringLiteral("FrmSale"), [&](QDialog* form) {
            work(form);
            if (form->isVisible())
                tap(form, "b_close");
        });
        OpenForm<TFrmSale>(device.terminal(), QStringLiteral("FrmSale"));
    }

private Q_SLOTS:
    void initTestCase() {
        RegisterMeatScreens();
        // Every alarm is counted; the observer is removed in cleanupTestCase.
        SetAlarmObserver([this] { ++alarms; });
    }
    void init() {
        alarms = 0;
        // The peer answers probes, which start's wait for a connected link and the sends rely on;
        // aSendWithoutRowsOrServerSaysSo clears the replies to lose the server.
        peer = std::make_unique<ScriptedPeer>();
        peer->answerProbes();
    }
    void cleanup() {
        // The main form goes first, then the common dialogs, the peer and the device, so each test
        // starts from a fresh terminal.
        main.reset();
        DestroyCommonDialogs();
        peer.reset();
        device.reset();
    }
    void cleanupTestCase() { SetAlarmObserver({}); }

    // Each row gives the scanned code, the saved row, the kind, part and weight shown, the message
    // and the alarm count.
    void aScanIsRecordedAsTheSlipReads_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("row"); // sale_wt|part_cd|big_cd|yuk_cd, empty: nothing saved
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("part");
        QTest::addColumn<QString>("weight");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("alarms");
        const QString fresh = QStringLiteral("신규전표입니다.");
        const QString unreadable = QStringLiteral("생산전표를 읽을 수 없습니다.");
        // Kind 2 reads the code as an item. 210001 is found in mm_items, giving part 410101, big
        // 41 and yuk 4101. 012340 reads as 12.34, shown right-aligned in six characters.
        QTest::newRow("kind 2: the item's codes")
            << todaysSlip("210001", "012340") << "12.34|410101|41|4101"
            << "한우 / 거세"
            << "등심"
            << " 12.34" << fresh << 0;
        // Kind 4 reads the code as a part: 410103 is saved as part_cd with big 41 and yuk 4101,
        // and 005555 is shown and saved as 5.56.
        QTest::newRow("kind 4: the slip's codes")
            << todaysSlip("410103", "005555") << "5.56|410103|41|4101"
            << "한우 / 거세"
            << "갈비"
            << "  5.56" << fresh << 0;
        // An item missing from mm_items is still saved with its weight, with empty codes, and
        // labelled 타사 바코드.
        QTest::newRow("kind 2, item not in the master") << todaysSlip("210009", "001000") << "1|||"
                                                        << "타사 바코드"
                                                        << ""
                                                        << "  1.00" << fresh << 0;
        // A slip dated in 2021 is read as the firm's own. One dated in 2012 is saved as another
        // firm's, with weight 0.
        QTest::newRow("dated 2021")
            << slip(u"210301"_s, "210001", "012340") << u"12.34|410101|41|4101"_s << "한우 / 거세"
            << "등심"
            << " 12.34" << fresh << 0;
        QTest::newRow("dated 2012: another firm's")
            << slip(u"120315"_s, "210001", "012340") << u"0|||"_s << "타사 바코드"
            << ""
            << "  0.00" << fresh << 0;
        // Kind 3 and a bare 13-character code are both saved as another firm's, with weight 0 and
        // no codes.
        QTest::newRow("kind 3: another firm's") << todaysSlip("310001", "010000") << "0|||"
                                                << "타사 바코드"
                                                << ""
                                                << "  0.00" << fresh << 0;
        QTest::newRow("13 characters: another firm's") << "8801234567890"
                                                       << "0|||"
                                                       << "타사 바코드"
                                                       << ""
                                                       << "  0.00" << fresh << 0;
        // Twelve characters are refused with the length message and no alarm. A letter where a
        // digit belongs is refused with an alarm.
        QTest::newRow("12 characters") << "880123456789"
                                       << ""
                                       << ""
                                       << ""
                                       << ""
                                       << "생산전표 자리수는 13자리 이상임" << 0;
        QTest::newRow("letter in the weight") << todaysSlip("210001", "01234A") << ""
                                              << ""
                                              << ""
                                              << "" << unreadable << 1;
        QTest::newRow("letter for the kind") << todaysSlip("X10001", "012340") << ""
                                             << ""
                                             << ""
                                             << "" << unreadable << 1;
        QTest::newRow("letter in the serial")
            << slip(thisYear(), "210001", "012340", QStringLiteral("00A1")) << ""
            << ""
            << ""
            << "" << unreadable << 1;
    }

    void aScanIsRecordedAsTheSlipReads() {
        QFETCH(QString, code);
        QFETCH(QString, row);
        start();
        onSale([&](QDialog* form) {
            QCOMPARE(text(form, "L_msg"), QStringLiteral("생산전표를 스캐닝 하십시요.."));
            scan(form, code);
            QTEST(text(form, "L_msg"), "message");
            QTEST(text(form, "e_big"), "kind");
            QTEST(text(form, "e_part"), "part");
            QTEST(text(form, "e_sale_wt"), "weight");
            QTEST(alarms, "alarms");
            // A saved scan empties the scan field for the next code.
            QCOMPARE(text(form, "e_find_cd"), row.isEmpty() ? text(form, "e_find_cd") : QString());
            // The count is right-justified in ten characters, so "1 건" is preceded by seven
            // spaces.
            QCOMPARE(text(form, "L_SaleCnt"),
                     (row.isEmpty() ? QStringLiteral("0 건") : QStringLiteral("1 건"))
                         .rightJustified(10));
            if (qstrcmp(QTest::currentDataTag(), "kind 2: the item's codes") == 0)
                saveSnapshot(form, QStringLiteral("FrmSale-kind2"));
        });
        const QStringList saved =
            queryRows(db(), QStringLiteral("select sale_wt, part_cd, big_cd, yuk_cd from co_sale"));
        QCOMPARE(saved, row.isEmpty() ? QStringList() : QStringList{row});
        // The saved row also carries the terminal's Today, the customer, the full code and sc_fg
        // 0.
        if (!row.isEmpty())
            QCOMPARE(queryRows(db(), QStringLiteral(
                                         "select sale_dt, cust_cd, prod_no, sc_fg from co_sale")),
                     QStringList{device.shared().Today + u'|' + Customer + u'|' + code +
                                 QStringLiteral("|0")});
    }

    // A three-character text stays in the field with no message, and nothing is saved.
    void aShortTextIsLeftAlone() {
        start();
        onSale([](QDialog* form) {
            scan(form, QStringLiteral("123"));
            QCOMPARE(text(form, "e_find_cd"), QStringLiteral("123"));
            QCOMPARE(text(form, "L_msg"), QStringLiteral("생산전표를 스캐닝 하십시요.."));
        });
        QCOMPARE(shipments(), 0);
    }

    // A second scan of the same slip for the same customer and date raises an alarm and adds no
    // row. Another date or another customer records the slip again.
    void aSlipIsRecordedOncePerCustomerAndDate() {
        start();
        const QString code = todaysSlip("210001", "012340");
        onSale([&](QDialog* form) {
            scan(form, code);
            scan(form, code);
            QCOMPARE(alarms, 1);
            QCOMPARE(text(form, "L_msg"), QStringLiteral("기존에 스캐닝한 전표입니다"));
            QCOMPARE(text(form, "e_big"), QStringLiteral("한우 / 거세")); // shown for information
            QCOMPARE(text(form, "L_SaleCnt"), QStringLiteral("1 건").rightJustified(10));
        });
        QCOMPARE(shipments(), 1);

        // Today is moved back one day, in the yyyy-MM-dd form that sale_dt is compared with.
        device.shared().Today =
            QDate::currentDate().addDays(-1).toString(QStringLiteral("yyyy-MM-dd"));
        onSale([&](QDialog* form) {
            scan(form, code);
            QCOMPARE(text(form, "L_msg"), QStringLiteral("신규전표입니다."));
            // The customer's rows of every date.
            QCOMPARE(text(form, "L_SaleCnt"), QStringLiteral("2 건").rightJustified(10));
        });
        // After switching to 10002, the count shows only that customer's row.
        QVERIFY(device.terminal().WriteSetting(QStringLiteral("cust_cd"), QStringLiteral("10002")));
        device.terminal().LoadSettings();
        onSale([&](QDialog* form) {
            scan(form, code);
            QCOMPARE(text(form, "L_SaleCnt"), QStringLiteral("1 건").rightJustified(10));
        });
        // Three rows in all: two dates for 10001 and one for 10002. The only alarm is the first
        // duplicate.
        QCOMPARE(shipments(), 3);
        QCOMPARE(alarms, 1);
    }

    // Without cust_cd the button reads 회원 미선택, and a scan asks for a customer instead of saving.
    void withoutACustomerNothingIsSaved() {
        start(false, QString());
        onSale([](QDialog* form) {
            QCOMPARE(control<QAbstractButton>(form, "b_cust_nm")->text(),
                     QStringLiteral("회원 미선택"));
            NextMessage message;
            scan(form, todaysSlip("210001", "012340"));
            QCOMPARE(message.text(), QStringLiteral("먼저 회원을 선택하세요."));
        });
        QCOMPARE(shipments(), 0);
    }

    // The first cancel removes the second scan. The second cancel removes nothing more, so only
    // the first scan remains.
    void cancelLastRemovesTheLastScanOnce() {
        start();
        const QString first = todaysSlip("210001", "012340", 1);
        const QString second = todaysSlip("210001", "011110", 2);
        onSale([&](QDialog* form) {
            scan(form, first);
            scan(form, second);
            tap(form, "b_cancel");
            QCOMPARE(text(form, "L_SaleCnt"), QStringLiteral("1 건").rightJustified(10));
            tap(form, "b_cancel");
            QCOMPARE(text(form, "L_SaleCnt"), QStringLiteral("1 건").rightJustified(10));
        });
        QCOMPARE(queryRows(db(), QStringLiteral("select prod_no from co_sale")),
                 QStringList{first});
    }

    void cancelLastThatFailsIsSaid() {
        start();
        const QString slip = todaysSlip("210001", "012340", 1);
        onSale([&](QDialog* form) {
            scan(form, slip);
            // The temporary trigger aborts every delete from co_sale, so the cancel cannot remove
            // the row. The screen then reports 저장할 수 없습니다. and the count stays 1.
            execSql(db(), QStringLiteral("create temp trigger keep_sales before delete on co_sale "
                                         "begin select raise(abort, 'kept'); end"));
            NextMessage said;
            tap(form, "b_cancel");
            QCOMPARE(said.text(), QStringLiteral("저장할 수 없습니다."));
            QCOMPARE(text(form, "L_SaleCnt"), QStringLiteral("1 건").rightJustified(10));
            execSql(db(), QStringLiteral("drop trigger keep_sales"));
        });
        QCOMPARE(queryRows(db(), QStringLiteral("select prod_no from co_sale")), QStringList{slip});
    }

    // server, boxes, item, itemCode and message are the labels after the scan; saved tells whether
    // a row is written.
    void theLiveCheckDecides_data() {
        QTest::addColumn<QByteArray>("reply"); // empty: the PC stays silent
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("boxes");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("itemCode");
        QTest::addColumn<QString>("message");
        // The known reply has box count 3, item 210001, its name and the ID 002112345678. They are
        // shown as "BOX 3입" and "210001 한우 거세 갈비 ID:002112345678".
        const QByteArray known =
            slipAnswer({u"3"_s, u"210001"_s, u"한우 거세 갈비"_s, u"002112345678"_s});
        QTest::newRow("known kind 4: the PC's item, the slip's part")
            << known << todaysSlip("410103", "016920") << true << "서버 : OK"
            << "BOX 3입"
            << "210001 한우 거세 갈비 ID:002112345678"
            << "210001"
            << "신규전표입니다.";
        // For kind 2 the item label shows the PC's 299999, but e_item_cd keeps the slip's 210001.
        // A first field of 1 leaves the box label empty.
        QTest::newRow("known kind 2 keeps its own item")
            << slipAnswer({u"1"_s, u"299999"_s, u"다른 상품"_s, u"1"_s})
            << todaysSlip("210001", "012340") << true << "서버 : OK"
            << ""
            << "299999 다른 상품 ID:1"
            << "210001"
            << "신규전표입니다.";
        // A first field of 0, a reply without separators and no reply all end the same way: 서버 :
        // NO, the refusal message, one alarm and no row.
        QTest::newRow("the PC says no") << slipAnswer({u"0"_s, u""_s, u""_s, u""_s})
                                        << todaysSlip("210001", "012340") << false << "서버 : NO"
                                        << ""
                                        << "  ID:"
                                        << ""
                                        << "서버에 없는 생산전표입니다.";
        QTest::newRow("the PC answers nonsense")
            << QByteArray("\x02xxx36\x01y\x03") << todaysSlip("210001", "012340") << false
            << "서버 : NO"
            << ""
            << ""
            << ""
            << "서버에 없는 생산전표입니다.";
        QTest::newRow("the PC is silent")
            << QByteArray() << todaysSlip("210001", "012340") << false << "서버 : NO"
            << ""
            << ""
            << ""
            << "서버에 없는 생산전표입니다.";
    }

    void theLiveCheckDecides() {
        QFETCH(QByteArray, reply);
        QFETCH(QString, code);
        QFETCH(bool, saved);
        // The peer answers xxx36 only when a reply is scripted; otherwise it stays silent.
        if (!reply.isEmpty())
            peer->answer(QStringLiteral("xxx36"), reply);
        start(true);
        onSale([&](QDialog* form) {
            QVERIFY(control<QCheckBox>(form, "c_ServerChk")->isChecked());
            scan(form, code);
            QTEST(text(form, "L_server"), "server");
            QTEST(text(form, "L_box_cnt"), "boxes");
            QTEST(text(form, "L_item"), "item");
            QTEST(text(form, "e_item_cd"), "itemCode");
            QTEST(text(form, "L_msg"), "message");
            QCOMPARE(alarms, saved ? 0 : 1);
            saveSnapshot(form,
                         QStringLiteral("FrmSale-live-") + QLatin1String(QTest::currentDataTag()));
        });
        // The check request carries the full scanned code after "xxx36|".
        QVERIFY(peer->frames().contains(QStringLiteral("xxx36|") + code));
        QCOMPARE(shipments(), saved ? 1 : 0);
        // Character 8 is the kind, the first character of the slip's code. For kind 4 the saved
        // part is the slip's 410103, whatever item the PC named.
        if (saved && code.mid(8, 1) == u'4')
            QCOMPARE(queryRows(db(), QStringLiteral("select part_cd, big_cd, yuk_cd from co_sale")),
                     QStringList{QStringLiteral("410103|41|4101")});
    }

    // With the live check on, a kind-3 slip is saved without any xxx36 frame and the server label
    // stays empty.
    void anotherFirmsSlipIsNotCheckedOnThePc() {
        start(true);
        onSale([](QDialog* form) {
            scan(form, todaysSlip("310001", "010000"));
            QCOMPARE(text(form, "L_server"), QString());
        });
        QCOMPARE(shipments(), 1);
        for (const QString& frame : peer->frames())
            QVERIFY2(!frame.startsWith(QLatin1String("xxx36")), qPrintable(frame));
    }

    // Each tap of the checkbox is written to the settings at once, and the next opening of the
    // screen shows the stored state.
    void theLiveCheckSettingIsKept() {
        start();
        onSale([](QDialog* form) { tap(form, "c_ServerChk"); });
        QVERIFY(device.settings().sale_server_chk);
        onSale([](QDialog* form) {
            QVERIFY(control<QCheckBox>(form, "c_ServerChk")->isChecked());
            tap(form, "c_ServerChk");
        });
        QVERIFY(!device.settings().sale_server_chk);
    }

    void scansAtScannerSpeedAreEachRecorded_data() {
        QTest::addColumn<bool>("liveCheck");
        QTest::newRow("live check off") << false;
        QTest::newRow("live check on") << true;
    }

    // Twenty slips with serials 1 to 20 are posted at once. Each must be saved with no alarm, with
    // the live check both off and on.
    void scansAtScannerSpeedAreEachRecorded() {
        QFETCH(bool, liveCheck);
        peer->answer(QStringLiteral("xxx36"),
                     slipAnswer({u"1"_s, u"210001"_s, u"한우 등심"_s, u"1"_s}));
        start(liveCheck);
        QStringList codes;
        for (int n = 1; n <= 20; ++n)
            codes << todaysSlip("210001", "012340", n);
        onSale([&](QDialog* form) {
            postScans(form, codes);
            // Up to 20 s for all rows; the field must then be empty, with no key left unhandled.
            QTRY_COMPARE_WITH_TIMEOUT(shipments(), 20, 20000);
            QTRY_COMPARE(text(form, "e_find_cd"), QString());
            QCOMPARE(text(form, "L_SaleCnt"), QStringLiteral("20 건").rightJustified(10));
        });
        QStringList saved = queryRows(db(), QStringLiteral("select prod_no from co_sale"));
        // Sorted before comparing, so only the set of saved codes is checked, not their order.
        saved.sort();
        QCOMPARE(saved, codes);
        QCOMPARE(alarms, 0);
    }

    void aCodeTypedDuringACheckWaitsForIt() {
        start(true); // the PC stays silent: every check waits its full time
        onSale([this](QDialog* form) {
            const QString first = todaysSlip("210001", "012340", 1);
            const QString second = todaysSlip("210001", "012340", 2);
            // The first code is complete. The first ten characters of the second arrive while the
            // first check waits on the silent PC.
            postScans(form, {first}, second.left(10));
            QTRY_COMPARE_WITH_TIMEOUT(text(form, "L_server"), QStringLiteral("서버 : NO"), 5000);
            // The unfinished code is back in the field for the scanner's remaining keys.
            QTRY_COMPARE(text(form, "e_find_cd"), second.left(10));
            // The remaining characters and Enter complete the second code.
            scan(form, second.mid(10));
            // The completed second code is sent for checking exactly once.
            QTRY_COMPARE_WITH_TIMEOUT(peer->frames().count(QStringLiteral("xxx36|") + second), 1,
                                      5000);
        });
        // The silent PC refuses both slips, so nothing is saved.
        QCOMPARE(shipments(), 0);
    }

    void theSendIsAcknowledgedOrReportedFailed_data() {
        QTest::addColumn<bool>("acknowledged");
        QTest::newRow("acknowledged") << true;
        QTest::newRow("no acknowledgement") << false;
    }

    // Only cx03 is scripted to be acknowledged. In both cases the same three cx frames are sent,
    // and only the message differs.
    void theSendIsAcknowledgedOrReportedFailed() {
        QFETCH(bool, acknowledged);
        if (acknowledged)
            peer->answer(QStringLiteral("cx03"), QByteArray("\x02"
                                                            "cx03\x01"
                                                            "cx03\x03"));
        start();
        // A 500 ms acknowledgement wait keeps the unacknowledged case short.
        device.terminal().link().setAckWaitMs(500);
        const QString code = todaysSlip("210001", "012340");
        onSale([&](QDialog* form) {
            scan(form, code);
            NextMessage message;
            tap(form, "b_DataSend");
            QCOMPARE(message.text(), acknowledged ? QStringLiteral("판매(1건) >> 전송 완료..")
                                                  : QStringLiteral("판매(1건) >> 전송 실패.."));
        });
        // Only frames starting with "cx" are kept, leaving probes and other traffic out.
        QStringList sent = peer->frames().filter(QRegularExpression(QStringLiteral("^cx")));
        QCOMPARE(sent.size(), 3);
        QCOMPARE(sent[0], QStringLiteral("cx02|1"));
        // The row frame begins 0021, then Today, the customer and the full slip code, followed by
        // further fields.
        QVERIFY2(
            sent[1].startsWith(
                QStringLiteral("cx04|0021|%1|%2|%3|").arg(device.shared().Today, Customer, code)),
            qPrintable(sent[1]));
        QCOMPARE(sent[2], QStringLiteral("cx03|cx03"));
        QCOMPARE(shipments(), 1); // sending deletes nothing
    }

    // A send started from the list screen succeeds. Choosing 20002 through the lookup that the
    // list opens also changes the entry screen's customer and the stored setting.
    void theListShowsItsChangesAndSendsThroughTheEntryScreen() {
        peer->answer(QStringLiteral("cx03"), QByteArray("\x02"
                                                        "cx03\x01"
                                                        "cx03\x03"));
        start();
        execSql(db(), QStringLiteral(
                          "insert into mm_cust (cust_cd, cust_nm) values ('20002', '다솜정육')"));
        onSale([](QDialog* form) {
            scan(form, todaysSlip("210001", "012340"));
            onShown(QStringLiteral("FrmDs_sale_tt"), [](QDialog* list) {
                QCOMPARE(control<QLabel>(list, "L_title")->text(),
                         QStringLiteral("출고업무 > 출고내역 조회"));
                {
                    // Scoped to this block, so it catches only the send's message and is gone
                    // before the lookup opens.
                    NextMessage message;
                    tap(list, "b_send_data");
                    QCOMPARE(message.text(), QStringLiteral("판매(1건) >> 전송 완료.."));
                }
                // Registered before b_cust_nm is tapped. It types 20002 so that only that row is
                // listed and chosen by b_ok.
                onShown(QStringLiteral("FrmFindCust"), [](QDialog* lookup) {
                    typeText(control<QLineEdit>(lookup, "e_find_cd"), QStringLiteral("20002"));
                    tap(lookup, "b_ok");
                });
                tap(list, "b_cust_nm");
                tap(list, "b_close");
            });
            tap(form, "b_find_data");
            // The customer chosen in the list is the entry screen's from now on.
            QCOMPARE(control<QAbstractButton>(form, "b_cust_nm")->text(),
                     QStringLiteral("다솜정육"));
            // 20002 has no rows yet, so the count starts at 0.
            QCOMPARE(text(form, "L_SaleCnt"), QStringLiteral("0 건").rightJustified(10));
        });
        QCOMPARE(device.settings().cust_cd, QStringLiteral("20002"));
    }

    // With no rows, a send reports 전송할 건수 = 0. Once probes go unanswered, the second tap reports
    // the missing server even though there are still no rows, so the connection is checked before
    // the row count.
    void aSendWithoutRowsOrServerSaysSo() {
        start();
        onSale([this](QDialog* form) {
            {
                NextMessage message;
                tap(form, "b_DataSend");
                QCOMPARE(message.text(), QStringLiteral("전송할 건수 = 0"));
            }
            peer->replies.clear(); // probes go unanswered
            NextMessage message;
            tap(form, "b_DataSend");
            QCOMPARE(message.text(), QStringLiteral("서버 연결되지 않음"));
        });
    }

    // The main menu's b_sale opens FrmSale; the handler is registered before the tap so it sees
    // the screen appear.
    void theMenusShipmentButtonOpensIt() {
        start();
        bool shown = false;
        onShown(QStringLiteral("FrmSale"), [&](QDialog* form) {
            shown = true;
            tap(form, "b_close");
        });
        tap(main.get(), "b_sale");
        QVERIFY(shown);
    }
};

QTEST_MAIN(TestFrmSale)
#include "test_frmsale.moc"
