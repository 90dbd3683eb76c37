/*
 * Widget-level tests of the meat-mode carcass stock count screen and its list, run on a started
 * terminal whose PC is a scripted peer on loopback. Each test gets a fresh peer from init, then
 * calls start, which writes the settings, builds the main window, waits for the link and seeds the
 * kind, sub-kind, part and item masters. onStock and onList register a callback for when the
 * screen is shown, then open it, so the test's checks run while the screen is up. Results are read
 * back from the co_stock table, from peer->work() and from the alarm counter. cleanup tears down
 * in a fixed order: the main window, the common dialogs, the peer, then the device.
 */
#include "meat/frmds_stock.h"
#include "meat/frmds_stock_view.h"
#include "meat/meatscreens.h"
#include "shell/alarm.h"
#include "shell/dialogs.h"
#include "shell/frmmain.h"
#include "shell/grid.h"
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
#include <QTableWidget>
#include <QTest>

using namespace mvpda;
using namespace Qt::StringLiterals;

namespace {

// The message shown when the screen opens, and again after a scan that is not 24 characters long.
const QString Prompt = QStringLiteral("재고조사? 생산라벨(24행)을 스캐닝하세요.");
// The message shown after a label has been counted.
const QString Saved = QStringLiteral("바코드를 스캐닝 하세요..");

// Builds a 24-character production label: "PR" (2), a yyMMdd date (6), a six-character code (6),
// six weight digits (6) and a zero-padded serial (4). For example, label("410103", "012340") gives
// "PR", today's date, "410103012340" and "0001". The default date is taken at each call, so the
// label always carries today's date unless a date is passed.
QString label(const char* code, const char* grams, int serial = 1,
              const QString& date = QDate::currentDate().toString(u"yyMMdd"_s)) {
    return QStringLiteral("PR") + date + QLatin1String(code) + QLatin1String(grams) +
           QStringLiteral("%1").arg(serial, 4, 10, QLatin1Char('0'));
}

// Reads the text of the named line edit if there is one, and otherwise the text of the label with
// that name, so that one helper can check both kinds of field.
QString text(QDialog* form, const char* name) {
    if (auto* edit = form->findChild<QLineEdit*>(QLatin1String(name)))
        return edit->text();
    return control<QLabel>(form, name)->text();
}

// The count label's format: the number and " 건", padded on the left to 10 characters. For example,
// 3 gives seven spaces followed by "3 건".
QString count(int n) {
    return (QString::number(n) + QStringLiteral(" 건")).rightJustified(10);
}

// The scanner: the code's keys and Enter into the scan field.
void scan(QDialog* form, const QString& code) {
    // Keys are sent directly and not queued, so checks made right after scan already see the scan
    // handled.
    auto* field = control<QLineEdit>(form, "e_find_cd");
    QTest::keyClicks(field, code);
    QTest::keyClick(field, Qt::Key_Return);
}

// The scanner at full speed: every key is queued at once, so that later codes arrive while the
// screen still handles the earlier ones.
void postKeys(QWidget* field, const QStringList& codes, bool escapeAfter = false) {
    // Each character is posted as a press and a release. Nothing is handled until the event loop
    // runs. The key code is the uppercase Unicode value, which matches Qt's key codes for digits
    // and letters.
    auto post = [field](int key, const QString& text) {
        QCoreApplication::postEvent(field,
                                    new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
        QCoreApplication::postEvent(field,
                                    new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
    };
    for (const QString& code : codes) {
        for (const QChar ch : code)
            post(ch.toUpper().unicode(), QString(ch));
        // Return ends each code, the way the scanner's suffix does.
        post(Qt::Key_Return, QStringLiteral("\r"));
    }
    // Escape is queued behind every code, so the screen closes only after all of them have been
    // handled.
    if (escapeAfter)
        post(Qt::Key_Escape, QStringLiteral("\x1b"));
}

// The reply the peer is scripted to give to "x73" in tests that expect the send to be reported
// complete.
const QByteArray Acknowledgement("\x02x73\x01x73\x03");

} // namespace

// The carcass stock count and its list driven through their widgets on a started terminal in
// meat mode whose PC is a scripted peer on loopback.
class TestFrmDs_Stock : public QObject {
    Q_OBJECT
    TestDevice device;
    // Built by start and reset first in cleanup, so it goes before the common dialogs and the peer
    // it talks to.
    std::unique_ptr<TFrmMain> main;
    // A new peer is made for each test in init. Scripted answers must be added before start
    // connects to it.
    std::unique_ptr<ScriptedPeer> peer;
    // Incremented by the alarm observer and reset to zero in init. The tests expect one alarm for
    // each unreadable or failed read.
    int alarms = 0;

    Database& db() { return device.db(); }
    // Every counted row as "date|label|location|sc_fg", ordered by date and then label, so
    // whole-table comparisons are stable.
    QStringList counted() {
        return queryRows(db(), u"select st_dt, prod_no, changko, sc_fg from co_stock "
                               "order by st_dt, prod_no"_s);
    }
    // The row a scan made today is expected to leave: the shared Today date, the location (A-01 by
    // default, as start sets it) and sc_fg 0.
    QString row(const QString& prodNo, const QString& changko = u"A-01"_s) {
        return device.shared().Today + u'|' + prodNo + u'|' + changko + u"|0"_s;
    }

    // The settings are written before the main window is built. srv_port points the link at the
    // peer, and stock_auto_save and stock_changko set the screen's tick and location. The master
    // rows are inserted only after the main window has started.
    void start(const QString& autoSave = u"1"_s) {
        QVERIFY(device.writeSettings({{"srv_port", QString::number(peer->port())},
                                      {"mart_fg", u"0"_s},
                                      {"stock_auto_save", autoSave},
                                      {"stock_changko", u"A-01"_s}}));
        main = std::make_unique<TFrmMain>(device.terminal(), device.root());
        QVERIFY(main->startResult() == TFrmMain::Start::Running);
        CreateCommonDialogs(device.terminal());
        // The link connects because the peer answers probes. The five-second wait covers the
        // connection being set up.
        QTRY_VERIFY_WITH_TIMEOUT(device.terminal().link().Connected(), 5000);
        // The shorter wait for an acknowledgement keeps the "no acknowledgement" case brief.
        device.terminal().link().setAckWaitMs(500);
        // Item 210001 points at kind 41, sub-kind 4101 and part 410101. Parts 410101 and 410103
        // give the names the data rows expect.
        execSql(db(), u"insert into mm_items (item_cd, item_nm, big_cd, yuk_cd, part_cd) "
                      "values ('210001', '한우 등심', '41', '4101', '410101')"_s);
        execSql(db(), u"insert into ds_big (big_cd, big_nm) values ('41', '한우')"_s);
        execSql(db(),
                u"insert into ds_yuk (big_cd, yuk_cd, yuk_nm) values ('41', '4101', '거세')"_s);
        execSql(db(), u"insert into ds_part (big_cd, yuk_cd, part_cd, part_nm) values "
                      "('41', '4101', '410101', '등심'), ('41', '4101', '410103', '갈비')"_s);
    }

    // Opens the screen, runs `work` on it and closes it with "닫기" unless `work` closed it.
    void onStock(const std::function<void(QDialog*)>& work) {
        // The callback is registered before the screen opens, so work runs while it is shown. The
        // caller's checks that follow run after it has closed.
        onShown(u"FrmDs_Stock"_s, [&](QDialog* form) {
            work(form);
            // Some tests close the screen themselves with Escape or "닫기". Tapping close again only
            // applies when it is still open.
            if (form->isVisible())
                tap(form, "b_close");
        });
        OpenForm<TFrmDs_Stock>(device.terminal(), u"FrmDs_Stock"_s);
    }

    // Opens the list from the entry screen, runs `work` on it and closes it.
    void onList(QDialog* entry, const std::function<void(QDialog*)>& work) {
        onShown(u"FrmDs_Stock_view"_s, [&](QDialog* list) {
            work(list);
            if (list->isVisible())
                tap(list, "b_close");
        });
        // "b_find_data" on the entry screen opens the list.
        tap(entry, "b_find_data");
    }

    // Each entry is "date|label". The row goes straight into co_stock with the time 09:00:00,
    // sc_fg '0' and location '1', bypassing the screen; the list's send test expects those values
    // back.
    void addRows(const QStringList& dateAndLabel) {
        for (const QString& pair : dateAndLabel)
            execSql(db(),
                    u"insert into co_stock (st_dt, prod_no, st_tm, sc_fg, changko) "
                    "values (?, ?, '09:00:00', '0', '1')"_s,
                    {pair.section(u'|', 0, 0), pair.section(u'|', 1, 1)});
    }

private Q_SLOTS:
    void initTestCase() {
        // Registered once, so that OpenForm, OpenScreen and the menu button can find the screens
        // by name.
        RegisterMeatScreens();
        SetAlarmObserver([this] { ++alarms; });
    }
    void init() {
        alarms = 0;
        // Every test starts with a peer that answers probes, so the link can connect.
        peer = std::make_unique<ScriptedPeer>();
        peer->answerProbes();
    }
    void cleanup() {
        // The main window goes first, then the dialogs CreateCommonDialogs made in start, then the
        // peer, and the device last.
        main.reset();
        DestroyCommonDialogs();
        peer.reset();
        device.reset();
    }
    void cleanupTestCase() { SetAlarmObserver({}); }

    // Checks the caption of each row button on the entry screen.
    void theRowsAreLabelled() {
        start();
        onStock([](QDialog* form) {
            const char* rows[][2] = {{"b_stock_dt", "재고조사일"}, {"b_find_cd", "재고 바코드"},
                                     {"b_prod_no", "생산전표"},    {"b_big", "육종"},
                                     {"b_part", "표준부위"},       {"b_item_cd", "바코드"},
                                     {"b_item_nm", "상품명"},      {"b_sale_wt", "중량"},
                                     {"b_changko", "창고위치"}};
            for (const auto& [button, caption] : rows)
                QCOMPARE(control<QAbstractButton>(form, button)->text(),
                         QString::fromUtf8(caption));
        });
    }

    // Each row gives a scan and the texts expected after it. "saved" means the label is counted
    // with no alarm; otherwise exactly one alarm is expected and nothing is counted.
    void aLabelIsShownAndCountedAsItReads_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("part");
        QTest::addColumn<QString>("itemCode");
        QTest::addColumn<QString>("itemName");
        QTest::addColumn<QString>("weight");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("saved");
        const QString unreadable = QStringLiteral("생산라벨을 읽을 수 없습니다.");
        // Part code 410103 is in ds_part: the kind is shown as big name " / " sub-kind name, and
        // the item fields stay empty. "012340" is shown as " 12.34".
        QTest::newRow("part code: names of kind, sub-kind and part")
            << label("410103", "012340") << u"한우 / 거세"_s << u"갈비"_s << u""_s << u""_s
            << u" 12.34"_s << Saved << true;
        // Item code 210001 is found in mm_items, and its big, sub-kind and part codes give the
        // names. "005555" is shown rounded to "  5.56".
        QTest::newRow("item code: names through the item's codes")
            << label("210001", "005555") << u"한우 / 거세"_s << u"등심"_s << u"210001"_s
            << u"한우 등심"_s << u"  5.56"_s << Saved << true;
        // No master row matches, so the kind shows only the separator between two empty names, and
        // the label is still saved.
        QTest::newRow("codes not in the masters: counted all the same")
            << label("399999", "001000") << u" / "_s << u""_s << u""_s << u""_s << u"  1.00"_s
            << Saved << true;
        // The label's own date does not stop counting. The row is still stored under today's date.
        QTest::newRow("an old date: counted all the same")
            << label("410103", "012340", 1, u"120315"_s) << u"한우 / 거세"_s << u"갈비"_s << u""_s
            << u""_s << u" 12.34"_s << Saved << true;
        QTest::newRow("letter in the weight") << label("410103", "01234A") << u""_s << u""_s
                                              << u""_s << u""_s << u""_s << unreadable << false;
        // Keeps the length at 24, with a letter in the serial.
        QTest::newRow("letter in the last four")
            << label("410103", "012340").left(22) + u"A1"_s << u""_s << u""_s << u""_s << u""_s
            << u""_s << unreadable << false;
        // Any length other than 24 shows the prompt again and raises an alarm.
        QTest::newRow("23 characters: the prompt again")
            << label("410103", "012340").left(23) << u""_s << u""_s << u""_s << u""_s << u""_s
            << Prompt << false;
        QTest::newRow("25 characters: the prompt again")
            << label("410103", "012340") + u"9"_s << u""_s << u""_s << u""_s << u""_s << u""_s
            << Prompt << false;
    }

    void aLabelIsShownAndCountedAsItReads() {
        QFETCH(QString, code);
        QFETCH(bool, saved);
        start();
        onStock([&](QDialog* form) {
            // The starting state: the prompt, today's date on the date button, and the location
            // from the settings.
            QCOMPARE(text(form, "L_msg"), Prompt);
            QCOMPARE(control<QAbstractButton>(form, "b_sale_dt")->text(), device.shared().Today);
            QCOMPARE(text(form, "e_changko"), u"A-01"_s);
            scan(form, code);
            QTEST(text(form, "L_msg"), "message");
            QTEST(text(form, "e_big"), "kind");
            QTEST(text(form, "e_part"), "part");
            QTEST(text(form, "e_item_cd"), "itemCode");
            QTEST(text(form, "e_item_nm"), "itemName");
            QTEST(text(form, "e_sale_wt"), "weight");
            // The scan field is emptied after every scan. The production number field shows the
            // code only when it is 24 characters long.
            QCOMPARE(text(form, "e_find_cd"), QString());
            QCOMPARE(text(form, "e_prod_no"), code.size() == 24 ? code : QString());
            QCOMPARE(text(form, "e_changko"), u"A-01"_s);
            QCOMPARE(alarms, saved ? 0 : 1);
            QCOMPARE(text(form, "L_SaleCnt"), count(saved ? 1 : 0));
            // A snapshot is saved for one data row only.
            if (qstrcmp(QTest::currentDataTag(), "item code: names through the item's codes") == 0)
                saveSnapshot(form, u"FrmDs_Stock-item"_s);
        });
        QCOMPARE(counted(), saved ? QStringList{row(code)} : QStringList());
        if (saved) {
            // The stored time must have the form hh:mm:ss.
            const QString time = queryRows(db(), u"select st_tm from co_stock"_s).value(0);
            QVERIFY2(QRegularExpression(u"^\\d\\d:\\d\\d:\\d\\d$"_s).match(time).hasMatch(),
                     qPrintable(time));
        }
    }

    // The same label is refused a second time on the same date. Once the shared Today moves back
    // one day, it is counted again, and the screen's count covers both dates.
    void aLabelIsCountedOncePerDate() {
        start();
        const QString code = label("410103", "012340");
        onStock([&](QDialog* form) {
            scan(form, code);
            scan(form, code);
            QCOMPARE(text(form, "L_msg"), QStringLiteral("이미 스캐닝된 전표입니다."));
            QCOMPARE(device.shared().StatusText, QStringLiteral("이미 스캐닝된 전표입니다."));
            QCOMPARE(text(form, "e_part"), u"갈비"_s); // shown for information
            QCOMPARE(text(form, "L_SaleCnt"), count(1));
        });
        QCOMPARE(counted().size(), 1);
        // Today is kept as yyyy-MM-dd, the form that row() and the date button use.
        device.shared().Today =
            QDate::currentDate().addDays(-1).toString(QStringLiteral("yyyy-MM-dd"));
        onStock([&](QDialog* form) {
            QCOMPARE(control<QAbstractButton>(form, "b_sale_dt")->text(), device.shared().Today);
            scan(form, code);
            QCOMPARE(text(form, "L_msg"), Saved);
            QCOMPARE(text(form, "L_SaleCnt"), count(2)); // every date
        });
        QCOMPARE(counted().size(), 2);
        QCOMPARE(alarms, 0);
    }

    // With auto-save off, a scan only looks the label up and shows it. Nothing is stored, and
    // cancel has nothing to remove.
    void autoSaveOffShowsAndCountsNothing() {
        start(u"0"_s);
        onStock([](QDialog* form) {
            QVERIFY(!control<QCheckBox>(form, "CheckBox1")->isChecked());
            scan(form, label("410103", "012340"));
            QCOMPARE(text(form, "L_msg"), QStringLiteral("데이타 검색 완료!!"));
            QCOMPARE(text(form, "e_part"), u"갈비"_s);
            tap(form, "b_cancel"); // nothing counted: nothing to take back
            QCOMPARE(text(form, "L_SaleCnt"), count(0));
        });
        QCOMPARE(counted(), QStringList());
    }

    // The tick and the location are written to the settings only when the screen closes with "닫기".
    // Escape closes without keeping them. A location longer than six characters is cut, so
    // "B-2345678" is kept as "B-2345", and later scans store that location.
    void theTickAndTheLocationAreKeptByCloseOnly() {
        start(u"0"_s);
        onStock([](QDialog* form) {
            tap(form, "CheckBox1");
            auto* location = control<QLineEdit>(form, "e_changko");
            location->setFocus();
            location->selectAll();
            typeText(location, u"B-2"_s);
            QTest::keyClick(location, Qt::Key_Return);
            // Enter in the location field sends focus back to the scan field.
            QCOMPARE(focusedName(), u"e_find_cd"_s); // the location typed: back to scanning
            QTest::keyClick(control(form, "e_find_cd"), Qt::Key_Escape);
            QVERIFY(!form->isVisible());
        });
        QCOMPARE(device.storedSetting("stock_auto_save"), u"0"_s);
        QCOMPARE(device.storedSetting("stock_changko"), u"A-01"_s);
        onStock([](QDialog* form) {
            QVERIFY(!control<QCheckBox>(form, "CheckBox1")->isChecked());
            QCOMPARE(text(form, "e_changko"), u"A-01"_s);
            tap(form, "CheckBox1");
            auto* location = control<QLineEdit>(form, "e_changko");
            location->selectAll();
            typeText(location, u"B-2345678"_s); // six characters at most
            tap(form, "b_close");
        });
        QCOMPARE(device.storedSetting("stock_auto_save"), u"1"_s);
        QCOMPARE(device.storedSetting("stock_changko"), u"B-2345"_s);
        // The stored "1" is read back as a true auto-save flag.
        QVERIFY(device.settings().stock_auto_save);
        const QString code = label("410103", "012340");
        onStock([&](QDialog* form) {
            QVERIFY(control<QCheckBox>(form, "CheckBox1")->isChecked());
            QCOMPARE(text(form, "e_changko"), u"B-2345"_s);
            scan(form, code);
        });
        QCOMPARE(counted(), QStringList{row(code, u"B-2345"_s)});
    }

    // Cancel removes only the most recent count. A refused duplicate does not become the last
    // count. After one removal, a second cancel removes nothing. Here the second label goes and
    // the first stays.
    void cancelLastTakesBackTheLastCountOnce() {
        start();
        const QString first = label("410103", "012340", 1);
        const QString second = label("410103", "011110", 2);
        onStock([&](QDialog* form) {
            tap(form, "b_cancel"); // nothing counted yet
            scan(form, first);
            scan(form, second);
            scan(form, first); // already counted: the last count stays the second
            tap(form, "b_cancel");
            QCOMPARE(text(form, "L_SaleCnt"), count(1));
            tap(form, "b_cancel");
            QCOMPARE(text(form, "L_SaleCnt"), count(1));
        });
        QCOMPARE(counted(), QStringList{row(first)});
    }

    // Write failures show "저장할 수 없습니다." and change neither the table nor the count. A failed read
    // shows its own message and raises the test's only alarm.
    void failedWritesAreSaidAndChangeNothing() {
        start();
        const QString first = label("410103", "012340", 1);
        const QString second = label("410103", "012340", 2);
        onStock([&](QDialog* form) {
            scan(form, first);
            // A temporary SQLite trigger that aborts every delete on co_stock.
            execSql(db(), u"create temp trigger keep before delete on co_stock "
                          "begin select raise(abort, 'kept'); end"_s);
            {
                NextMessage said;
                tap(form, "b_cancel");
                QCOMPARE(said.text(), QStringLiteral("저장할 수 없습니다."));
            }
            QCOMPARE(text(form, "L_SaleCnt"), count(1));
            execSql(db(), u"drop trigger keep"_s);
            // Now every insert aborts, so the scan of the second label cannot be stored.
            execSql(db(), u"create temp trigger refuse before insert on co_stock "
                          "begin select raise(abort, 'refused'); end"_s);
            {
                NextMessage said;
                scan(form, second);
                QCOMPARE(said.text(), QStringLiteral("저장할 수 없습니다."));
            }
            QCOMPARE(text(form, "L_msg"), QStringLiteral("저장할 수 없습니다."));
            QCOMPARE(text(form, "L_SaleCnt"), count(1));
            execSql(db(), u"drop trigger refuse"_s);
            // The refused label was never counted: the last count is still the first.
            tap(form, "b_cancel");
            QCOMPARE(text(form, "L_SaleCnt"), count(0));
            // With the table renamed, the lookup itself fails.
            execSql(db(), u"alter table co_stock rename to co_stock_gone"_s);
            scan(form, second);
            QCOMPARE(text(form, "L_msg"), QStringLiteral("자료를 읽을 수 없습니다."));
            QCOMPARE(alarms, 1);
            execSql(db(), u"alter table co_stock_gone rename to co_stock"_s);
        });
        QCOMPARE(counted(), QStringList());
    }

    // Fifteen labels, with serials 1 to 15, are queued at scanner speed and followed by Escape.
    // Every one must be stored with no alarm. Because the serials are zero-padded, the sorted
    // stored labels equal the list in the order it was built.
    void labelsAtScannerSpeedAreEachCountedThenEscapeCloses() {
        start();
        QStringList codes;
        for (int n = 1; n <= 15; ++n)
            codes << label("410103", "012340", n);
        onStock([&](QDialog* form) {
            postKeys(control<QLineEdit>(form, "e_find_cd"), codes, true);
            // Handling fifteen queued labels can take a while, so the wait for the close is long.
            QTRY_VERIFY_WITH_TIMEOUT(!form->isVisible(), 20000);
        });
        QStringList saved = queryRows(db(), u"select prod_no from co_stock"_s);
        saved.sort();
        QCOMPARE(saved, codes);
        QCOMPARE(alarms, 0);
    }

    void theSendIsAcknowledgedOrReportedFailed_data() {
        QTest::addColumn<bool>("acknowledged");
        QTest::newRow("acknowledged") << true;
        QTest::newRow("no acknowledgement") << false;
    }

    // A send of one counted row always puts three lines to the peer: "x72|1" with the row count,
    // an "x74" record of date, label, time and location ending in "|", and "x73|x73". Only the
    // message depends on whether the peer acknowledges. Sending does not delete the row.
    void theSendIsAcknowledgedOrReportedFailed() {
        QFETCH(bool, acknowledged);
        if (acknowledged)
            peer->answer(u"x73"_s, Acknowledgement);
        start();
        const QString code = label("410103", "012340");
        onStock([&](QDialog* form) {
            {
                // NextMessage captures the text of the next message box. It stays empty if none is
                // shown.
                NextMessage silence; // nothing recorded: nothing sent, nothing said
                tap(form, "b_DataSend");
                QCOMPARE(silence.text(), QString());
            }
            scan(form, code);
            NextMessage message;
            tap(form, "b_DataSend");
            QCOMPARE(message.text(), acknowledged ? QStringLiteral("재고(1건) >> 전송 완료..")
                                                  : QStringLiteral("재고(1건) >> 전송 실패.."));
        });
        const QStringList sent = peer->work();
        QCOMPARE(sent.size(), 3);
        QCOMPARE(sent[0], u"x72|1"_s);
        QVERIFY2(QRegularExpression(u"^x74\\|%1\\|%2\\|\\d\\d:\\d\\d:\\d\\d\\|A-01\\|$"_s.arg(
                                        device.shared().Today, code))
                     .match(sent[1])
                     .hasMatch(),
                 qPrintable(sent[1]));
        QCOMPARE(sent[2], u"x73|x73"_s);
        QCOMPARE(counted().size(), 1); // sending deletes nothing
    }

    void aSendWithoutServerSaysSo() {
        start();
        onStock([this](QDialog* form) {
            scan(form, label("410103", "012340"));
            // With the replies cleared, the probes get no answer, so the send stops before any
            // work reaches the peer.
            peer->replies.clear(); // probes go unanswered
            NextMessage message;
            tap(form, "b_DataSend");
            QCOMPARE(message.text(), QStringLiteral("서버연결이 되지 않았음"));
        });
        QVERIFY(peer->work().isEmpty());
    }

    // The second label's keys are queued but not yet handled when the send starts. So only the
    // first label is sent ("x72|1", "1건"), and the second is counted once the queue runs
    // afterwards.
    void labelsScannedDuringTheSendAreCountedAfterIt() {
        peer->answer(u"x73"_s, Acknowledgement);
        start();
        const QString first = label("410103", "012340", 1);
        const QString second = label("410103", "012340", 2);
        onStock([&](QDialog* form) {
            scan(form, first);
            postKeys(control<QLineEdit>(form, "e_find_cd"), {second});
            NextMessage message;
            tap(form, "b_DataSend");
            QCOMPARE(message.text(), QStringLiteral("재고(1건) >> 전송 완료.."));
            QTRY_COMPARE(text(form, "L_SaleCnt"), count(2));
        });
        QCOMPARE(counted(), (QStringList{row(first), row(second)}));
        QCOMPARE(peer->work().value(0), u"x72|1"_s);
    }

    // Three rows are added directly, so the entry screen's count covers every date. In the list, a
    // search narrows the grid but "L_Cnt" keeps counting the whole table. An empty search lists
    // every row again. Deleting one row asks no question. Delete-all answered "no" deletes
    // nothing. A failing delete shows a message and keeps the grid. When the list closes, the
    // entry screen's count follows the table.
    void theListSearchesDeletesAndCounts() {
        start();
        const QString a = label("410103", "012340", 1);
        const QString b = label("410101", "005000", 2);
        addRows({u"2026-12-14|"_s + a, u"2026-12-15|"_s + b, u"2026-12-15|"_s + a});
        onStock([&](QDialog* form) {
            QCOMPARE(text(form, "L_SaleCnt"), count(3));
            onList(form, [&](QDialog* list) {
                auto* grid = control<QTableWidget>(list, "StringGrid1");
                auto lines = [grid] {
                    QStringList out;
                    for (int r = 0; r < grid->rowCount(); ++r)
                        out << CellText(grid, r, 0) + u'|' + CellText(grid, r, 1);
                    return out;
                };
                QCOMPARE(text(list, "L_title"), QStringLiteral("재고업무 > 재고내역 조회"));
                QCOMPARE(grid->horizontalHeaderItem(0)->text(), u"일자"_s);
                QCOMPARE(grid->horizontalHeaderItem(1)->text(), u"생산 바코드"_s);
                QCOMPARE(lines(), (QStringList{u"2026-12-14|"_s + a, u"2026-12-15|"_s + b,
                                               u"2026-12-15|"_s + a}));
                QCOMPARE(text(list, "L_Cnt"), u"건수:3"_s);
                QCOMPARE(text(list, "L_selected"), QString());
                saveSnapshot(list, u"FrmDs_Stock_view"_s);

                scan(list, a);
                // Searching for label a lists its rows from both dates, in date order.
                QCOMPARE(lines(), (QStringList{u"2026-12-14|"_s + a, u"2026-12-15|"_s + a}));
                QCOMPARE(text(list, "e_find_cd"), a); // kept, selected for the next search
                QCOMPARE(text(list, "L_Cnt"), u"건수:3"_s);

                auto* field = control<QLineEdit>(list, "e_find_cd");
                field->clear();
                // A label with no stored rows leaves the grid empty.
                scan(list, label("499999", "000001"));
                QCOMPARE(grid->rowCount(), 0);
                QCOMPARE(text(list, "L_Cnt"), u"건수:3"_s);

                field->clear();
                QTest::keyClick(field, Qt::Key_Return);
                QCOMPARE(grid->rowCount(), 3);

                // Row 1 holds label b, the only one with that code.
                tapGridRow(grid, 1);
                tap(list, "b_cancel"); // no question for one row
                QCOMPARE(lines(), (QStringList{u"2026-12-14|"_s + a, u"2026-12-15|"_s + a}));
                QCOMPARE(text(list, "L_Cnt"), u"건수:2"_s);

                {
                    // answerQuestion(false) answers the next question "no" and records the
                    // question's text.
                    auto asked = answerQuestion(false);
                    tap(list, "b_delete_all");
                    QCOMPARE(asked->value(0),
                             QStringLiteral("재고조사한 전체를 삭제하시겠습니까?"));
                }
                QCOMPARE(grid->rowCount(), 2);

                execSql(db(), u"create temp trigger keep before delete on co_stock "
                              "begin select raise(abort, 'kept'); end"_s);
                {
                    NextMessage said;
                    tapGridRow(grid, 0);
                    tap(list, "b_cancel");
                    QCOMPARE(said.text(), QStringLiteral("저장할 수 없습니다."));
                }
                QCOMPARE(grid->rowCount(), 2);
                execSql(db(), u"drop trigger keep"_s);

                tapGridRow(grid, 0);
                tap(list, "b_cancel");
                tapGridRow(grid, 0);
                tap(list, "b_cancel");
                QCOMPARE(grid->rowCount(), 0);
                QCOMPARE(text(list, "L_Cnt"), u"건수:0"_s); // also after the last row
            });
            QCOMPARE(text(form, "L_SaleCnt"), count(0));
        });
    }

    // "전체 삭제" deletes every row as its question says, also when a search listed none.
    void theListDeletesAllAfterTheQuestion_data() {
        QTest::addColumn<QString>("search");
        QTest::newRow("every row listed") << QString();
        QTest::newRow("a search that found nothing") << label("499999", "000001");
    }
    void theListDeletesAllAfterTheQuestion() {
        QFETCH(QString, search);
        start();
        addRows({u"2026-12-14|"_s + label("410103", "012340"),
                 u"2026-12-15|"_s + label("410101", "005000")});
        onStock([&](QDialog* form) {
            onList(form, [&](QDialog* list) {
                auto* grid = control<QTableWidget>(list, "StringGrid1");
                if (!search.isEmpty())
                    scan(list, search);
                QCOMPARE(grid->rowCount(), search.isEmpty() ? 2 : 0);
                auto asked = answerQuestion(true);
                tap(list, "b_delete_all");
                QCOMPARE(asked->value(0), QStringLiteral("재고조사한 전체를 삭제하시겠습니까?"));
                QCOMPARE(grid->rowCount(), 0);
                QCOMPARE(text(list, "L_Cnt"), u"건수:0"_s);
                QCOMPARE(text(list, "e_find_cd"), QString());
            });
            QCOMPARE(text(form, "L_SaleCnt"), count(0));
        });
        QCOMPARE(counted(), QStringList());
    }

    // The list opened on its own, without the entry screen, sends the stored rows. The record
    // carries the row's stored time and location exactly as addRows wrote them.
    void theListSendsWithoutTheEntryScreen() {
        peer->answer(u"x73"_s, Acknowledgement);
        start();
        addRows({u"2026-12-15|"_s + label("410103", "012340")});
        device.shared().ScreenTitle = QStringLiteral("재고조사 내역");
        onShown(u"FrmDs_Stock_view"_s, [](QDialog* list) {
            NextMessage message;
            tap(list, "b_send_data");
            QCOMPARE(message.text(), QStringLiteral("재고(1건) >> 전송 완료.."));
            tap(list, "b_close");
        });
        QVERIFY(OpenScreen(device.terminal(), u"FrmDs_Stock_view"_s));
        QCOMPARE(peer->work().value(1),
                 u"x74|2026-12-15|%1|09:00:00|1|"_s.arg(label("410103", "012340")));
    }

    // A new device: the menu's stock button in meat mode, the table ready from the first start.
    void theMenusStockButtonOpensItOnANewDevice() {
        // On a new device the ex_bar_fg flag is off, and the main window's "b_stock" button opens
        // the entry screen. A scan there is counted at once.
        start();
        QVERIFY(!device.settings().ex_bar_fg);
        const QString code = label("410103", "012340");
        bool shown = false;
        onShown(u"FrmDs_Stock"_s, [&](QDialog* form) {
            shown = true;
            scan(form, code);
            QCOMPARE(text(form, "L_msg"), Saved);
            tap(form, "b_close");
        });
        tap(main.get(), "b_stock");
        QVERIFY(shown);
        QCOMPARE(counted(), QStringList{row(code)});
    }
};

QTEST_MAIN(TestFrmDs_Stock)
#include "test_frmds_stock.moc"
