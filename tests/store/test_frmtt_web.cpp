/*
 * Tests the web purchase-price lookup FrmTt_web on a TFrmMain built over a TestDevice whose
 * srv_port points at a scripted peer. start writes the settings, builds the main form, creates the
 * common dialogs and waits up to 5 s for the link. onWeb arms an onShown callback, sets the title
 * and the handed-over WebItemCode, then opens the screen, and closes it with Escape if work left
 * it open. The peer answers x66 requests with raw frames built by answer() from CP949-encoded
 * records. The tests cover the request fields, grid order and ranges, each way a lookup ends,
 * closing during the wait, keeping the combo choices, and applying a chosen price to both item
 * tables and uploading it.
 */
#include "link/base/cp949.h"
#include "shell/frmmain.h"
#include "shell/screens.h"
#include "store/frmtt_web.h"
#include "store/storescreens.h"
#include "support/scriptedpeer.h"
#include "support/snapshot.h"
#include "support/testdevice.h"
#include "support/testsql.h"
#include "support/uidriver.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

using namespace mvpda;
using namespace Qt::StringLiterals;

namespace {

const QString Code = u"8801234567890"_s;
const QString OtherCode = u"8809876543210"_s;
const QString Name = u"서울우유 1L"_s;

// One price record of an answer, in the order of its "x66" fields.
QStringList record(const QString& item, const char* buy, const char* sale,
                   const QString& name = Name) {
    // The item code is field 2, the name field 3, the buy price field 5 and the sale price field
    // 7.
    return {u"W1"_s, u"하나로마트"_s,     item,   name,   u"2026-12-01"_s, QLatin1String(buy),
            u"10"_s, QLatin1String(sale), u"1"_s, u"0"_s, u"서울"_s,       u"51-100"_s};
}

// The PC's answer to a price request: start, one frame per record, end with the mark.
QByteArray answer(const QList<QStringList>& records, const char* mark) {
    // The answer is an x68 frame, one x66 frame per record with fields joined by '\x04', then an
    // x67 frame with the mark. The tests use "ok" for a fresh answer, "old" for the last known
    // prices, and "xx" for no data even when records came.
    QByteArray out = "\x02x68\x01\x03";
    for (const QStringList& fields : records)
        out += "\x02x66\x01" + ToCp949(fields.join(u'\x04')) + "\x04\x03";
    return out + "\x02x67\x01" + mark + "\x03";
}

// Three records of the item, cheapest buy price not the cheapest sale price, and a record of
// another item that an earlier question left behind.
QByteArray threeRecords(const char* mark = "ok") {
    // The buy prices are 1900, 1800 and 2000, and the sale prices 2500, 2700 and 2400. The
    // OtherCode record is left out, so the count is 3.
    return answer({record(Code, "1900", "2500"), record(Code, "1800", "2700"),
                   record(OtherCode, "100", "100", u"다른 상품"_s), record(Code, "2000", "2400")},
                  mark);
}

QString text(QDialog* form, const char* name) {
    return control<QLineEdit>(form, name)->text();
}

QString status(QDialog* form) {
    return control<QLabel>(form, "L_Cnt")->text();
}

QStringList column(QTableWidget* grid, int column) {
    QStringList out;
    for (int row = 0; row < grid->rowCount(); ++row)
        out << grid->item(row, column)->text();
    return out;
}

} // namespace

// The web purchase-price lookup driven through its widgets on a started terminal whose PC is a
// scripted peer on loopback.
class TestFrmTt_web : public QObject {
    Q_OBJECT
    TestDevice device;
    std::unique_ptr<TFrmMain> main;
    std::unique_ptr<ScriptedPeer> peer;

    Database& db() { return device.db(); }
    void start(std::initializer_list<TestDevice::Setting> settings = {}) {
        // The peer's port is written before any test-specific settings, and both before TFrmMain
        // is built.
        QVERIFY(device.writeSettings({{"srv_port", QString::number(peer->port())}}));
        QVERIFY(device.writeSettings(settings));
        main = std::make_unique<TFrmMain>(device.terminal(), device.root());
        QVERIFY(main->startResult() == TFrmMain::Start::Running);
        CreateCommonDialogs(device.terminal());
        QTRY_VERIFY_WITH_TIMEOUT(device.terminal().link().Connected(), 5000);
    }
    // Opens the screen (with the code the opener hands over), runs `work` on it and closes it
    // with Escape unless `work` did.
    void onWeb(const std::function<void(QDialog*)>& work, const QString& code = {}) {
        // The callback is armed before OpenScreen; Escape on the find field is the normal way out.
        onShown(u"FrmTt_web"_s, [&](QDialog* form) {
            work(form);
            if (form->isVisible())
                QTest::keyClick(control(form, "e_find_cd"), Qt::Key_Escape);
        });
        device.shared().ScreenTitle = u"매입가(웹)조회"_s;
        // The opener hands over the code here; listsTheItemCheapestFirstWithTheRange checks that
        // it is empty again after the screen closes.
        device.shared().WebItemCode = code;
        QVERIFY(OpenScreen(device.terminal(), u"FrmTt_web"_s));
    }

private Q_SLOTS:
    void initTestCase() { RegisterStoreScreens(); }
    void init() {
        peer = std::make_unique<ScriptedPeer>();
        peer->answerProbes();
    }
    void cleanup() {
        // Teardown goes dialogs, then the main form, then the peer, and resets the device last.
        DestroyCommonDialogs();
        main.reset();
        peer.reset();
        device.reset();
    }

    void requestCarriesBarcodeSizeAndRegion() {
        // An answer with no records and the mark "xx" makes every lookup here end with the no-data
        // status.
        peer->answer(u"x66"_s, answer({}, "xx"));
        start();
        // Each case gives combo indices and the expected trailing fields. Index 0 of either combo
        // sends an empty field, so {0, 0} sends "||".
        const struct {
            int size;
            int region;
            QString sent;
        } cases[] = {
            {2, 0, u"51-100||"_s},   {0, 1, u"|서울|"_s}, {5, 16, u"300-500|제주|"_s},
            {1, 8, u"0-50|경기|"_s}, {0, 0, u"||"_s},
        };
        onWeb([&](QDialog* form) {
            for (const auto& c : cases) {
                control<QComboBox>(form, "c_size")->setCurrentIndex(c.size);
                control<QComboBox>(form, "c_area")->setCurrentIndex(c.region);
                scanInto(control<QLineEdit>(form, "e_find_cd"), Code);
                // The last request sent is x66 with the code, the size text and the region text.
                QCOMPARE(peer->work().last(), u"x66|"_s + Code + u"|"_s + c.sent);
                QCOMPARE(status(form), u"조회하신 데이타가 없습니다."_s);
            }
            // Seven characters are no barcode: nothing is asked.
            const qsizetype asked = peer->frames().size();
            scanInto(control<QLineEdit>(form, "e_find_cd"), u"1234567"_s);
            QCOMPARE(peer->frames().size(), asked);
            // The rejected code stays selected, and focus stays in the field, so the next scan
            // replaces it.
            QCOMPARE(control<QLineEdit>(form, "e_find_cd")->selectedText(), u"1234567"_s);
            QCOMPARE(focusedName(), u"e_find_cd"_s);
        });
    }

    // Opened with a code, the lookup starts by itself.
    void listsTheItemCheapestFirstWithTheRange() {
        peer->answer(u"x66"_s, threeRecords());
        start({{"web_host", u"본사"_s}});
        // This row supplies the shop's own prices, shown as 1,500 and 2,200.
        execSql(db(),
                u"insert into mm_items (item_cd, item_nm, cost_pp, sale_pp) "
                u"values (?, ?, 1500, 2200)"_s,
                {Code, Name});
        onWeb(
            [&](QDialog* form) {
                // QTRY is needed because the lookup starts by itself once the form opens with
                // Code.
                QTRY_COMPARE(status(form), u"본사 조회완료  건수:3"_s);
                auto* grid = control<QTableWidget>(form, "StringGrid1");
                // Lines are sorted by buy price ascending (1800, 1900, 2000), and each sale price
                // stays with its record (2700, 2500, 2400).
                QCOMPARE(column(grid, 3), (QStringList{u"1,800"_s, u"1,900"_s, u"2,000"_s}));
                QCOMPARE(column(grid, 4), (QStringList{u"2,700"_s, u"2,500"_s, u"2,400"_s}));
                QCOMPARE(grid->item(0, 3)->textAlignment(), int(Qt::AlignRight | Qt::AlignVCenter));
                QCOMPARE(grid->currentRow(), 0);
                QCOMPARE(text(form, "e_item_nm"), Name);
                // The ranges cover only this item's records: buy 1800 to 2000, sale 2400 to 2700.
                // The other item's 100 is ignored.
                QCOMPARE(text(form, "e_max_cost_pp"), u"2,000"_s);
                QCOMPARE(text(form, "e_min_cost_pp"), u"1,800"_s);
                QCOMPARE(text(form, "e_max_sale_pp"), u"2,700"_s);
                QCOMPARE(text(form, "e_min_sale_pp"), u"2,400"_s);
                QCOMPARE(text(form, "e_my_cost_pp"), u"1,500"_s);
                QCOMPARE(text(form, "e_my_sale_pp"), u"2,200"_s);
                QCOMPARE(text(form, "e_find_cd"), Code);
                QVERIFY(control(form, "b_close")->isVisible());
                saveSnapshot(form, u"FrmTt_web"_s);
                // The grid is scrolled fully right for a second snapshot of the far columns.
                grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum());
                saveSnapshot(form, u"FrmTt_web_columns"_s);
            },
            Code);
        QVERIFY(device.shared().WebItemCode.isEmpty()); // the next opening starts empty
    }

    void statusTellsHowTheLookupEnded_data() {
        QTest::addColumn<bool>("pcAnswersProbes");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("said");
        QTest::addColumn<int>("rows");
        QTest::newRow("PC unreachable") << false << QByteArray() << u"웹 서버가 바쁩니다."_s << 0;
        QTest::newRow("no answer in time") << true << QByteArray() << u"웹 PC 응답 없음"_s << 0;
        QTest::newRow("answered none") << true << answer({record(Code, "1", "2")}, "xx")
                                       << u"조회하신 데이타가 없습니다."_s << 0;
        QTest::newRow("answered fresh") << true << threeRecords() << u"웹 조회완료  건수:3"_s << 3;
        QTest::newRow("answered the last known")
            << true << threeRecords("old") << u"웹 지난 조회 가격  건수:3"_s << 3;
    }
    void statusTellsHowTheLookupEnded() {
        QFETCH(bool, pcAnswersProbes);
        QFETCH(QByteArray, reply);
        QFETCH(QString, said);
        QFETCH(int, rows);
        start();
        // Without its x56 reply, the peer leads to the "busy" status.
        if (!pcAnswersProbes)
            peer->replies.remove(u"x56"_s);
        // An empty reply means no x66 answer is set, so the lookup ends without an answer.
        if (!reply.isEmpty())
            peer->answer(u"x66"_s, reply);
        onWeb([&](QDialog* form) {
            scanInto(control<QLineEdit>(form, "e_find_cd"), Code);
            QCOMPARE(status(form), said);
            QCOMPARE(control<QTableWidget>(form, "StringGrid1")->rowCount(), rows);
            QVERIFY(control(form, "b_close")->isVisible());
            if (QLatin1StringView(QTest::currentDataTag()) == "answered the last known"_L1)
                saveSnapshot(form, u"FrmTt_web_old"_s);
        });
    }

    // The wait runs inside the screen: neither Escape nor a close request may end it under
    // the wait.
    void aLookupCannotBeClosedWhileItWaits() {
        start();
        struct {
            bool closeHidden = false;
            bool stillOpen = false;
        } duringWait;
        onWeb(
            [&](QDialog* form) {
                // After 1200 ms, while the lookup is still waiting, this records whether b_close
                // is hidden, tries Escape and close(), and records whether the form is still
                // shown.
                QTimer::singleShot(1200, form, [&, form] {
                    duringWait.closeHidden = control(form, "b_close")->isHidden();
                    QTest::keyClick(control(form, "e_find_cd"), Qt::Key_Escape);
                    form->close();
                    duringWait.stillOpen = form->isVisible();
                });
                // This allows up to 8 s for the wait to end with the no-answer status. After that,
                // b_close shows again and Escape closes the form.
                QTRY_COMPARE_WITH_TIMEOUT(status(form), u"웹 PC 응답 없음"_s, 8000);
                QVERIFY(duringWait.closeHidden);
                QVERIFY(duringWait.stillOpen);
                QVERIFY(form->isVisible());
                QVERIFY(control(form, "b_close")->isVisible());
                QTest::keyClick(control(form, "e_find_cd"), Qt::Key_Escape);
                QVERIFY(!form->isVisible());
            },
            Code);
    }

    void choicesAreKeptByTheCloseButtonOnly() {
        start({{"web_size", u"9"_s}}); // names no choice
        const auto choose = [](QDialog* form, int size, int region) {
            control<QComboBox>(form, "c_size")->setCurrentIndex(size);
            control<QComboBox>(form, "c_area")->setCurrentIndex(region);
        };
        onWeb([&](QDialog* form) {
            // A stored size that names no choice falls back to index 0.
            QCOMPARE(control<QComboBox>(form, "c_size")->currentIndex(), 0);
            QCOMPARE(control<QComboBox>(form, "c_size")->count(), 6);
            QCOMPARE(control<QComboBox>(form, "c_area")->count(), 17);
            choose(form, 2, 3);
            QTest::keyClick(control(form, "e_find_cd"), Qt::Key_Escape);
        });
        QCOMPARE(device.storedSetting("web_area"), u"missing"_s);
        onWeb([&](QDialog* form) {
            choose(form, 4, 7);
            tap(form, "b_close");
        });
        // Only b_close stores both choices, and it does not set DialogConfirmed.
        QCOMPARE(device.storedSetting("web_size"), u"4"_s);
        QCOMPARE(device.storedSetting("web_area"), u"7"_s);
        QVERIFY(!device.shared().DialogConfirmed);
        onWeb([&](QDialog* form) {
            QCOMPARE(control<QComboBox>(form, "c_size")->currentIndex(), 4);
            // The region stored as 7 is shown by its text when the screen opens again.
            QCOMPARE(control<QComboBox>(form, "c_area")->currentText(), u"대전광역시"_s);
        });
    }

    void applyTakesTheChosenPricesForTheShop_data() {
        QTest::addColumn<bool>("known");
        QTest::newRow("item not in the shop") << false;
        QTest::newRow("item of the shop") << true;
    }
    void applyTakesTheChosenPricesForTheShop() {
        QFETCH(bool, known);
        peer->answer(u"x66"_s, threeRecords());
        start();
        // For a known item, both tables already hold a row with an old name and old prices;
        // mm_new_items also has a com_cd, which must survive the apply.
        if (known) {
            execSql(db(),
                    u"insert into mm_items (item_cd, item_nm, cost_pp, sale_pp, profit_rto) "
                    u"values (?, '옛 이름', 1000, 1500, 33.33)"_s,
                    {Code});
            execSql(db(),
                    u"insert into mm_new_items (item_cd, item_nm, com_cd, cost_pp) "
                    u"values (?, '옛 이름', '000101', 1000)"_s,
                    {Code});
        }
        device.shared().DialogConfirmed = false;
        std::shared_ptr<QStringList> asked;
        onWeb([&](QDialog* form) {
            // Applying before any lookup fails with the no-data status.
            tap(form, "b_myShop");
            QCOMPARE(status(form), u"내매장 적용 실패 - 데이타 없음"_s);
            scanInto(control<QLineEdit>(form, "e_find_cd"), Code);
            QCOMPARE(status(form), u"웹 조회완료  건수:3"_s);
            // Row 1 holds buy 1900 and sale 2500, which are the prices applied below.
            tapGridRow(control<QTableWidget>(form, "StringGrid1"), 1);
            // What the field holds now names no item that was looked up.
            typeText(control<QLineEdit>(form, "e_find_cd"), OtherCode);
            asked = answerQuestion(true);
            tap(form, "b_myShop");
        });
        QVERIFY(device.shared().DialogConfirmed);
        // The question starts with the name in angle brackets and lists the chosen prices.
        QCOMPARE(asked->value(0), u"<"_s + Name + u">"_s);
        QVERIFY(asked->contains(u"구매가 : 1,900"_s));
        QVERIFY(asked->contains(u"판매가 : 2,500"_s));
        // The margin rate of 1,900 and 2,500 is 24 %.
        const QString row = Code + u"|"_s + Name + u"|1900|2500|24"_s;
        // Whether or not the item existed, mm_items ends with exactly one row holding the
        // looked-up name and the chosen prices.
        QCOMPARE(queryRows(db(), u"select item_cd, item_nm, cost_pp, sale_pp, profit_rto "
                                 u"from mm_items"_s),
                 QStringList{row});
        QCOMPARE(queryRows(db(), u"select item_cd, item_nm, cost_pp, sale_pp, profit_rto, "
                                 u"com_cd from mm_new_items"_s),
                 QStringList{row + (known ? u"|000101"_s : u"|"_s)});
        // The upload is checked by waiting until an x54 frame is the last one sent, then expecting
        // x53|1, an x55 frame for the item and x54, in that order.
        QTRY_VERIFY(peer->work().last().startsWith(u"x54"_s));
        const QStringList sent = peer->work();
        const qsizetype start = sent.indexOf(u"x53|1"_s);
        QVERIFY2(start >= 0, qPrintable(sent.join(u'\n')));
        QVERIFY(sent.value(start + 1).startsWith(u"x55|"_s + Code + u"|"_s + Name));
        QVERIFY(sent.value(start + 2).startsWith(u"x54"_s));
    }

    // Both tables change together or not at all, and nothing is uploaded.
    void aFailedApplyChangesNothing() {
        peer->answer(u"x66"_s, threeRecords());
        start();
        // With mm_new_items gone, the second table's write fails, so the first must not stay
        // changed either.
        execSql(db(), u"drop table mm_new_items"_s);
        device.shared().DialogConfirmed = false;
        onWeb([&](QDialog* form) {
            scanInto(control<QLineEdit>(form, "e_find_cd"), Code);
            answerQuestion(true);
            tap(form, "b_myShop");
            QCOMPARE(status(form), u"내매장 적용 실패 - 저장 오류"_s);
            QVERIFY(form->isVisible());
        });
        // A failed apply keeps the form open and leaves DialogConfirmed unset.
        QVERIFY(!device.shared().DialogConfirmed);
        QCOMPARE(queryRows(db(), u"select count(*) from mm_items"_s), QStringList{u"0"_s});
        QVERIFY(!peer->work().last().startsWith(u"x5"_s));
    }
};

QTEST_MAIN(TestFrmTt_web)
#include "test_frmtt_web.moc"
