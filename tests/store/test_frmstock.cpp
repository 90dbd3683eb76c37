/*
 * Tests the stock count entry screen TFrmStock by driving its widgets on a running terminal whose
 * PC is a ScriptedPeer on loopback. Each test starts a fresh peer and terminal in init(), scripts
 * the peer's item answer with pcKnows before any scan, opens the screen with onStock and works it
 * through scan, count and taps. It then reads the tt_st table with queryRows to check what was
 * stored. Without pcKnows, a scan finds nothing and waits on the PC, which is what
 * shortOrUnknownCodesShowNothing relies on.
 */
#include "store/frmstock.h"
#include "support/pcitem.h"
#include "support/runningterminal.h"
#include "support/scriptedpeer.h"
#include "support/snapshot.h"
#include "support/testsql.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace mvpda;
using namespace Qt::StringLiterals;

namespace {

// Milk is the code whose rows the CountRows expectations start with; Bread only appears where a
// second item is needed.
const QString Milk = QStringLiteral("8801234567890");
const QString Bread = QStringLiteral("8809876543210");

QLineEdit* edit(QDialog* form, const char* name) {
    return control<QLineEdit>(form, name);
}

// What an edit shows, without the blanks that align a number.
QString shown(QDialog* form, const char* name) {
    // Trimming removes the padding that right-justifies numbers, so "1,000" matches whatever the
    // field width is; the one check that cares about width compares text() directly.
    return edit(form, name)->text().trimmed();
}

void enterIn(QDialog* form, const char* name, const QString& text) {
    // Quantities go through the same scanInto path as codes, so they are entered and confirmed the
    // way a scan confirms a code.
    scanInto(edit(form, name), text);
}

void scan(QDialog* form, const QString& code) {
    enterIn(form, "e_find_cd", code);
}

// The quantity after a lookup: the focus is in e_in_stock.
void count(QDialog* form, const QString& quantity) {
    // Failing here shows that a lookup did not move the focus, rather than letting the quantity
    // land in a field the screen never offered.
    QCOMPARE(focusedName(), QStringLiteral("e_in_stock"));
    enterIn(form, "e_in_stock", quantity);
}

// While armed, gives the focus to another window whenever the screen is activated again, as a
// window system that is slow to give it back does.
class FocusTakenOnActivation : public QObject {
public:
    // The filter is installed at once but does nothing until arm(), so activations before that
    // point reach the screen untouched.
    FocusTakenOnActivation(QWidget* screen, QWidget* other) : screen_(screen), other_(other) {
        screen->installEventFilter(this);
    }
    // tookIt stays true once set, even after disarm(), so a test can prove the late-focus
    // situation actually arose.
    void arm() { armed_ = true; }
    void disarm() { armed_ = false; }
    bool tookIt() const { return took_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Only a WindowActivate on the watched screen counts; activations of other windows,
        // including the one it hands the focus to, pass through.
        if (armed_ && watched == screen_ && event->type() == QEvent::WindowActivate) {
            took_ = true;
            QApplication::setActiveWindow(other_);
        }
        // Returning false lets the screen still see its activation; the focus is moved away only
        // after that.
        return false;
    }

private:
    QWidget* screen_;
    QWidget* other_;
    bool armed_ = false;
    bool took_ = false;
};

// Column order matches the '|'-joined expectations:
// item_cd|st_cnt|mm_cnt|plus_cnt|cost_pp|sale_pp|sc_fg; for example,
// 8801234567890|5|7|-2|1000|1500|0 is a count of 5 against a PC stock of 7, a difference of -2.
// Ordering by rowid gives insertion order.
const char* const CountRows =
    "select item_cd, st_cnt, mm_cnt, plus_cnt, cost_pp, sale_pp, sc_fg from tt_st order by rowid";

} // namespace

// The stock count entry driven through its widgets on a started terminal whose PC is a scripted
// peer on loopback.
class TestFrmStock : public QObject {
    Q_OBJECT
    RunningTerminal terminal;
    // Held by pointer so each test gets a new peer, created in init() and destroyed in cleanup().
    std::unique_ptr<ScriptedPeer> peer;

    Database& db() { return terminal.device.db(); }
    // The PC knows the item: unit EA, volume 1L, cost 1000, sale 1500.
    void pcKnows(const QString& code, const QString& stock = QStringLiteral("7")) {
        // The stock argument, 7 by default, is what ends up in mm_cnt and is subtracted from the
        // count to give plus_cnt.
        peer->answer(QStringLiteral("x35"),
                     PcItemAnswer(code, u"서울우유 1L"_s, u"1000"_s, u"1500"_s, stock, u"33.33"_s,
                                  u"EA"_s, u"1L"_s));
    }
    void onStock(const std::function<void(QDialog*)>& work) {
        terminal.workOn<TFrmStock>(QStringLiteral("FrmStock"), work);
    }

private Q_SLOTS:
    void init() {
        peer = std::make_unique<ScriptedPeer>();
        peer->answerProbes();
        // The peer must exist and answer its probes before the terminal starts, because the
        // terminal is given the peer's port.
        terminal.start(peer->port(), {{"mart_fg", QStringLiteral("1")}});
    }
    void cleanup() {
        // The terminal stops while the peer it was started against still exists; only then is the
        // peer destroyed.
        terminal.stop();
        peer.reset();
    }

    void lookupShowsTheItemAndItsCount() {
        pcKnows(Milk);
        // A stored row with st_cnt 1234 makes e_prior_stock show "1,234" with a thousands
        // separator, and L_SaleCnt show "1 건" padded to 10 characters.
        execSql(db(),
                QStringLiteral("insert into tt_st (item_cd, st_tm, st_cnt, mm_cnt, "
                               "plus_cnt, cost_pp, sale_pp, sc_fg) values "
                               "(?, '09:00:00', 1234, 7, 1227, 1000, 1500, '0')"),
                {Milk});
        onStock([&](QDialog* form) {
            QCOMPARE(form->size(), QSize(240, 340));
            QCOMPARE(control<QLabel>(form, "L_title")->text(), QStringLiteral("재고업무"));
            QCOMPARE(control<QLabel>(form, "L_SaleCnt")->text(),
                     QStringLiteral("1 건").rightJustified(10));
            QCOMPARE(focusedName(), QStringLiteral("e_find_cd"));
            scan(form, Milk);
            QCOMPARE(shown(form, "e_item_nm"), QStringLiteral("서울우유 1L"));
            QCOMPARE(shown(form, "e_unit_cd"), QStringLiteral("EA"));
            QCOMPARE(shown(form, "e_volume"), QStringLiteral("1L"));
            // Compared untrimmed: the cost is right-justified to 17 characters, so this also
            // checks the alignment.
            QCOMPARE(edit(form, "e_cost_pp")->text(), QStringLiteral("1,000").rightJustified(17));
            QCOMPARE(shown(form, "e_sale_pp"), QStringLiteral("1,500"));
            QCOMPARE(shown(form, "e_stock_cc"), QStringLiteral("7"));
            QCOMPARE(shown(form, "e_prior_stock"), QStringLiteral("1,234"));
            QCOMPARE(focusedName(), QStringLiteral("e_in_stock"));
            // Typed but not confirmed, so the snapshot shows a pending quantity and nothing more
            // is stored.
            typeText(edit(form, "e_in_stock"), QStringLiteral("12"));
            saveSnapshot(form, QStringLiteral("FrmStock"));
        });
    }

    void shortOrUnknownCodesShowNothing_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("selected");
        // Too short for a code: the next scan replaces it.
        QTest::newRow("shorter than 4") << "880"
                                        << "880";
        QTest::newRow("not in the master") << "2000001"
                                           << "2000001";
    }
    void shortOrUnknownCodesShowNothing() {
        QFETCH(QString, code);
        QFETCH(QString, selected);
        onStock([&](QDialog* form) {
            scan(form, code); // the PC does not answer the item: a second's wait
            QCOMPARE(shown(form, "e_find_cd"), code);
            QCOMPARE(edit(form, "e_find_cd")->selectedText(), selected);
            QCOMPARE(focusedName(), QStringLiteral("e_find_cd"));
            // A failed lookup must leave every item field blank, not the previous item or partial
            // data.
            for (const char* name : {"e_item_cd", "e_item_nm", "e_stock_cc", "e_prior_stock"})
                QCOMPARE(shown(form, name), QString());
        });
    }

    // Every count adds to the item's row; the computer stock and the difference follow the
    // last count, the time stays that of the first.
    void countsAccumulate_data() {
        // Worked examples: 3 then 2 gives st_cnt 5 and 5−7=−2; 3 then −1 gives 2 and −5; 0.5 then
        // 1,200 stores 1200.5 and 1193.5 but shows "0" and "1,200", whole numbers only.
        QTest::addColumn<QStringList>("quantities");
        QTest::addColumn<QStringList>("totals"); // shown after each count
        QTest::addColumn<QString>("row");
        QTest::newRow("3 then 2 against 7")
            << QStringList{u"3"_s, u"2"_s} << QStringList{u"3"_s, u"5"_s}
            << u"8801234567890|5|7|-2|1000|1500|0"_s;
        QTest::newRow("-1 lowers the count")
            << QStringList{u"3"_s, u"-1"_s} << QStringList{u"3"_s, u"2"_s}
            << u"8801234567890|2|7|-5|1000|1500|0"_s;
        QTest::newRow("a fraction and thousands, shown whole")
            << QStringList{u"0.5"_s, u"1,200"_s} << QStringList{u"0"_s, u"1,200"_s}
            << u"8801234567890|1200.5|7|1193.5|1000|1500|0"_s;
    }
    void countsAccumulate() {
        QFETCH(QStringList, quantities);
        QFETCH(QStringList, totals);
        QFETCH(QString, row);
        pcKnows(Milk);
        onStock([&](QDialog* form) {
            for (int i = 0; i < quantities.size(); ++i) {
                scan(form, Milk);
                count(form, quantities[i]);
                QCOMPARE(shown(form, "e_prior_stock"), totals[i]);
                QCOMPARE(focusedName(), QStringLiteral("e_find_cd"));
                QCOMPARE(shown(form, "e_find_cd"), QString());
                QCOMPARE(shown(form, "e_in_stock"), QString());
                QCOMPARE(shown(form, "e_item_cd"), Milk);
                QCOMPARE(control<QLabel>(form, "L_SaleCnt")->text().trimmed(), u"1 건"_s);
                // Moving the first row's time back after the first count lets the final check
                // prove that later counts leave st_tm alone.
                if (i == 0)
                    execSql(db(), QStringLiteral("update tt_st set st_tm = '06:30:00'"));
            }
        });
        QCOMPARE(queryRows(db(), QLatin1String(CountRows)), QStringList{row});
        QCOMPARE(queryRows(db(), QStringLiteral("select st_tm from tt_st")),
                 QStringList{u"06:30:00"_s});
    }

    void firstCountKeepsItsTime() {
        pcKnows(Milk);
        // Taken one second early, and checked with another second of slack either side, because
        // st_tm only has second resolution.
        const QTime before = QTime::currentTime().addSecs(-1);
        onStock([&](QDialog* form) {
            scan(form, Milk);
            count(form, QStringLiteral("4"));
        });
        const QTime stored =
            QTime::fromString(queryRows(db(), QStringLiteral("select st_tm from tt_st")).value(0),
                              QStringLiteral("hh:mm:ss"));
        QVERIFY(stored.isValid());
        QVERIFY(stored >= before.addSecs(-1) && stored <= QTime::currentTime().addSecs(1));
    }

    void enterInEmptyQuantityReturnsToTheCode() {
        pcKnows(Milk);
        onStock([&](QDialog* form) {
            scan(form, Milk);
            QCOMPARE(focusedName(), QStringLiteral("e_in_stock"));
            // Return in an empty quantity sends the focus back to the code; the item stays shown
            // and no row is written.
            QTest::keyClick(edit(form, "e_in_stock"), Qt::Key_Return);
            QCOMPARE(focusedName(), QStringLiteral("e_find_cd"));
            QCOMPARE(shown(form, "e_item_nm"), QStringLiteral("서울우유 1L"));
        });
        QCOMPARE(queryRows(db(), QLatin1String(CountRows)), QStringList());
    }

    // After a save the item stays: "재고입력" with the keypad adds to it without a new scan. A
    // number longer than the quantity takes is refused, not cut short.
    void secondQuantityWithoutANewScan_data() {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("said");
        QTest::addColumn<QString>("row");
        // "2 is added": 3 + 2 = 5 against 7 gives −2. "Six digits": the keypad number is refused
        // with the message, so the row keeps 3 and 3 − 7 = −4.
        QTest::newRow("2 is added")
            << QStringList{u"b_2"_s} << "" << u"8801234567890|5|7|-2|1000|1500|0"_s;
        QTest::newRow("six digits")
            << QStringList{u"b_1"_s, u"b_2"_s, u"b_3"_s, u"b_4"_s, u"b_5"_s, u"b_6"_s}
            << "5자리까지 입력할 수 있습니다" << u"8801234567890|3|7|-4|1000|1500|0"_s;
    }
    void secondQuantityWithoutANewScan() {
        QFETCH(QStringList, keys);
        QFETCH(QString, said);
        QFETCH(QString, row);
        pcKnows(Milk);
        onStock([&](QDialog* form) {
            scan(form, Milk);
            count(form, QStringLiteral("3"));
            onShown(QStringLiteral("FrmKeypad"), [&](QDialog* pad) {
                // The keypad opens empty even after a saved count, so the keys make up a new
                // quantity, not an edit of the last one.
                QCOMPARE(control<QLineEdit>(pad, "e_old")->text(), QString());
                for (const QString& key : keys)
                    tap(pad, qPrintable(key));
                tap(pad, "b_ok");
            });
            // NextMessage captures the next message shown; an empty text means no message
            // appeared.
            NextMessage message;
            tap(form, "b_in_stock");
            // Lets the work queued after the keypad closes run before anything is checked.
            QCoreApplication::processEvents();
            QCOMPARE(message.text(), said);
            // Field 1 of the expected row is st_cnt, so the total shown must equal the count
            // stored.
            QCOMPARE(shown(form, "e_prior_stock"), row.section(u'|', 1, 1));
            QCOMPARE(shown(form, "e_in_stock"), QString());
        });
        QCOMPARE(queryRows(db(), QLatin1String(CountRows)), QStringList{row});
    }

    // A slow handheld gives the screen the focus back some time after the keypad closed:
    // meanwhile another window has it. The keypad's number is recorded all the same.
    void keypadNumberIsRecordedWhileTheFocusComesBackLate() {
        pcKnows(Milk);
        // A second top-level window that can take the activation away from the screen.
        QLineEdit elsewhere;
        elsewhere.setObjectName(u"elsewhere"_s);
        elsewhere.show();
        onStock([&](QDialog* form) {
            scan(form, Milk);
            count(form, QStringLiteral("3"));
            // Created after the first count so that only the activation following the keypad is
            // diverted; it is armed just before b_ok.
            FocusTakenOnActivation takeFocus(form, &elsewhere);
            onShown(QStringLiteral("FrmKeypad"), [&](QDialog* pad) {
                tap(pad, "b_2");
                takeFocus.arm();
                tap(pad, "b_ok");
            });
            tap(form, "b_in_stock");
            QCoreApplication::processEvents();
            takeFocus.disarm();
            QVERIFY(takeFocus.tookIt());
            QCOMPARE(shown(form, "e_prior_stock"), QStringLiteral("5"));
            // The keypad's digits must not reach whichever window holds the focus at that moment.
            QCOMPARE(elsewhere.text(), QString());
            // Gives the activation back to the screen so the rest of the test and the closing act
            // on it.
            QApplication::setActiveWindow(form);
        });
        QCOMPARE(queryRows(db(), QLatin1String(CountRows)),
                 QStringList{u"8801234567890|5|7|-2|1000|1500|0"_s});
    }

    void deleteButtonEmptiesByFocus_data() {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QStringList>("emptied");
        QTest::addColumn<QStringList>("kept");
        // The fields a successful lookup fills in; the "code" row expects all of them emptied.
        const QStringList item{u"e_item_cd"_s, u"e_item_nm"_s, u"e_unit_cd"_s,  u"e_volume"_s,
                               u"e_cost_pp"_s, u"e_sale_pp"_s, u"e_stock_cc"_s, u"e_prior_stock"_s};
        QTest::newRow("quantity") << "e_in_stock" << QStringList{u"e_in_stock"_s}
                                  << (item + QStringList{u"e_find_cd"_s});
        QTest::newRow("code") << "e_find_cd"
                              << (item + QStringList{u"e_find_cd"_s, u"e_in_stock"_s})
                              << QStringList();
    }
    void deleteButtonEmptiesByFocus() {
        QFETCH(QString, focus);
        QFETCH(QStringList, emptied);
        QFETCH(QStringList, kept);
        pcKnows(Milk);
        execSql(db(),
                QStringLiteral("insert into tt_st (item_cd, st_tm, st_cnt, mm_cnt, "
                               "plus_cnt, cost_pp, sale_pp, sc_fg) values "
                               "(?, '09:00:00', 2, 7, -5, 1000, 1500, '0')"),
                {Milk});
        onStock([&](QDialog* form) {
            scan(form, Milk);
            // Filling both edits after the lookup ensures that every field has text before the
            // delete, so the "kept" checks have something to fail on.
            edit(form, "e_find_cd")->setText(Milk);
            edit(form, "e_in_stock")->setText(QStringLiteral("9"));
            edit(form, qPrintable(focus))->setFocus();
            tap(form, "b_delete");
            for (const QString& name : emptied)
                QVERIFY2(shown(form, qPrintable(name)).isEmpty(), qPrintable(name));
            for (const QString& name : kept)
                QVERIFY2(!shown(form, qPrintable(name)).isEmpty(), qPrintable(name));
            QCOMPARE(focusedName(), focus);
        });
        // Delete only clears fields: the stored count row is still there, exactly one.
        QCOMPARE(queryRows(db(), QLatin1String(CountRows)).size(), 1);
    }

    // Items, not quantities: three counts of two items make "2 건".
    void countLabelCountsItems() {
        onStock([&](QDialog* form) {
            // Milk is counted twice (3 + 4 = 7 in one row) and Bread once, so the label counts
            // rows, not scans.
            for (const auto& [code, quantity] :
                 {std::pair{Milk, u"3"_s}, {Bread, u"10"_s}, {Milk, u"4"_s}}) {
                // Scripted before each scan, for the code about to be scanned.
                pcKnows(code);
                scan(form, code);
                count(form, quantity);
            }
            QCOMPARE(control<QLabel>(form, "L_SaleCnt")->text(), u"       2 건"_s); // "%10s"
        });
        QCOMPARE(
            queryRows(db(), QStringLiteral("select item_cd, st_cnt from tt_st order by rowid")),
            (QStringList{Milk + u"|7"_s, Bread + u"|10"_s}));
    }

    void refusedEntriesWriteNothing_data() {
        QTest::addColumn<bool>("scanned");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("said");
        QTest::addColumn<QString>("focus");
        // A malformed or non-numeric quantity is refused and the focus stays in the quantity; with
        // no item looked up, the focus goes back to the code instead.
        QTest::newRow("not a number") << true << "1-2"
                                      << "숫자를 입력하세요"
                                      << "e_in_stock";
        QTest::newRow("letters") << true << "abc"
                                 << "숫자를 입력하세요"
                                 << "e_in_stock";
        QTest::newRow("no item looked up") << false << "3"
                                           << "먼저 상품을 검색하세요.."
                                           << "e_find_cd";
    }
    void refusedEntriesWriteNothing() {
        QFETCH(bool, scanned);
        QFETCH(QString, quantity);
        QFETCH(QString, said);
        QFETCH(QString, focus);
        pcKnows(Milk);
        onStock([&](QDialog* form) {
            if (scanned)
                scan(form, Milk);
            NextMessage message;
            enterIn(form, "e_in_stock", quantity);
            QCOMPARE(message.text(), said);
            QCOMPARE(focusedName(), focus);
            QCOMPARE(shown(form, "e_prior_stock"), QString());
        });
        QCOMPARE(queryRows(db(), QLatin1String(CountRows)), QStringList());
    }

    // A count the database refuses is said; the running count shown stays the one stored.
    void refusedSaveKeepsTheStoredCount() {
        pcKnows(Milk);
        onStock([&](QDialog* form) {
            scan(form, Milk);
            count(form, QStringLiteral("3"));
            // The temp trigger aborts any update of tt_st. The first count was an insert and is
            // stored; the second, an update, fails.
            execSql(db(), QStringLiteral("create temp trigger keep_counts before update on tt_st "
                                         "begin select raise(abort, 'kept'); end"));
            scan(form, Milk);
            NextMessage message;
            count(form, QStringLiteral("2"));
            QCOMPARE(message.text(), QStringLiteral("저장할 수 없습니다."));
            // The total shown stays the stored 3, not 5, and the refused 2 stays in the field, so
            // it can be entered again.
            QCOMPARE(shown(form, "e_prior_stock"), QStringLiteral("3"));
            QCOMPARE(shown(form, "e_in_stock"), QStringLiteral("2"));
            QCOMPARE(focusedName(), QStringLiteral("e_in_stock"));
        });
        QCOMPARE(queryRows(db(), QLatin1String(CountRows)),
                 QStringList{u"8801234567890|3|7|-4|1000|1500|0"_s});
    }

    // The list may delete the item's count: the entry then shows what is left.
    void listClosesOnFreshCounts() {
        // This screen name now does nothing but delete every tt_st row, so the test can see
        // whether the entry re-reads the counts when the list closes.
        RegisterScreen(QStringLiteral("FrmStock_view"),
                       [this](Terminal&) { execSql(db(), QStringLiteral("delete from tt_st")); });
        pcKnows(Milk);
        onStock([&](QDialog* form) {
            scan(form, Milk);
            count(form, QStringLiteral("3"));
            tap(form, "b_find_data");
            // The title is set for the list before it opens.
            QCOMPARE(terminal.device.shared().ScreenTitle,
                     QStringLiteral("재고업무 > 재고내역 조회"));
            // After the list closes, the entry shows no stored count for the item and "0 건".
            QCOMPARE(shown(form, "e_prior_stock"), QString());
            QCOMPARE(control<QLabel>(form, "L_SaleCnt")->text().trimmed(), u"0 건"_s);
        });
    }

    void escapeCloses() {
        bool closed = false;
        // The handler is registered before the screen opens; closed is read once OpenForm has
        // returned.
        onShown(QStringLiteral("FrmStock"), [&](QDialog* form) {
            QTest::keyClick(edit(form, "e_find_cd"), Qt::Key_Escape);
            closed = !form->isVisible();
        });
        // Opened directly with OpenForm rather than through onStock, so nothing else closes the
        // screen and only Escape can have hidden it.
        OpenForm<TFrmStock>(terminal.device.terminal(), QStringLiteral("FrmStock"));
        QVERIFY(closed);
    }
};

QTEST_MAIN(TestFrmStock)
#include "test_frmstock.moc"
