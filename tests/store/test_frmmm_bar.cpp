/*
 * Drives the promotion entry screen FrmMm_bar through its widgets, as an operator would, on a
 * terminal started against a scripted PC peer that answers item lookups (x35) and, where a test
 * asks, promotion lookups (x57). Each test opens the screen through onEntry, whose callback works
 * the form while it is shown. The helpers type into the focused edit and press Enter, scan a code
 * into e_find_cd, set the start date plus an end-date day button, and enter the two promotion
 * prices, the second Enter being the save. Results are checked on the widgets, on the frames the
 * peer received and on the mm_bar rows read back with Row.
 */
#include "link/base/catalogue.h"
#include "link/net/upload.h"
#include "shell/screens.h"
#include "store/base/promotions.h"
#include "store/frmmm_bar.h"
#include "store/storescreens.h"
#include "support/pcitem.h"
#include "support/pcpromotion.h"
#include "support/runningterminal.h"
#include "support/scriptedpeer.h"
#include "support/snapshot.h"
#include "support/testsql.h"
#include "support/uidriver.h"

#include <QCalendarWidget>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace mvpda;
using namespace Qt::StringLiterals;

namespace {

// The barcode that the peer's x35 answer describes; every scan in these tests uses it, while other
// codes are only typed and never looked up.
const QString Code = QStringLiteral("8801234567890");
// queryRows returns each row with its columns joined by "|", so an expected row such as
// Code|2024-05-01|01:00|2024-05-08|23:59|900|1200|1 gives the item, start date and time, end date
// and time, buy and sale price, and the unsent flag, in this order.
const char* const Row = "select item_cd, ev_f_date, ev_f_time, ev_t_date, ev_t_time, ev_cost_pp, "
                        "ev_sale_pp, unsent_fg from mm_bar";

QLineEdit* edit(QDialog* form, const char* name) {
    return control<QLineEdit>(form, name);
}

QString text(QDialog* form, const char* name) {
    return edit(form, name)->text();
}

QString focusName() {
    return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
}

// Types over the focused edit's text, then presses Enter.
void entry(QDialog* form, const char* name, const QString& typed) {
    QCoreApplication::processEvents(); // the selection made on entry
    // Fails the test unless the screen has already moved the focus to this field, so every step
    // also checks the screen's focus order.
    QCOMPARE(focusName(), QLatin1String(name));
    QLineEdit* field = edit(form, name);
    // Selecting first makes the typed text replace whatever the field showed.
    field->selectAll();
    typeText(field, typed);
    QTest::keyClick(field, Qt::Key_Return);
    // Lets events queued by the Enter run before the caller checks the form.
    QCoreApplication::processEvents();
}

void scan(QDialog* form, const QString& code) {
    // The focus is set here because entry() requires it to already be on the field.
    edit(form, "e_find_cd")->setFocus();
    entry(form, "e_find_cd", code);
}

// The start date as the picker would leave it, and the end date by a day button.
void dates(QDialog* form, const char* start, const char* dayButton) {
    // Written directly instead of through the date picker; the day button then derives e_t_date
    // from this text. For example, 2024-05-01 with b_day7 gives 2024-05-08.
    edit(form, "e_f_date")->setText(QLatin1String(start));
    tap(form, dayButton);
}

// Promotion buy price, Enter, sale price, Enter (the save).
void prices(QDialog* form, const QString& cost, const QString& sale) {
    // The second entry() asserts that Enter on the buy price moved the focus to the sale price;
    // Enter there saves.
    entry(form, "e_ev_cost_pp", cost);
    entry(form, "e_ev_sale_pp", sale);
}

} // namespace

// The promotion entry driven through its widgets on a started terminal whose PC is a scripted
// peer on loopback.
class TestFrmMm_bar : public QObject {
    Q_OBJECT
    RunningTerminal terminal;
    // Refers into terminal, which is declared first and therefore constructed first, so this
    // reference is valid for as long as terminal lives.
    TestDevice& device = terminal.device;
    // Created in init() and released in cleanup(), so each test function and each data row gets a
    // peer with fresh answers and an empty frame log.
    std::unique_ptr<ScriptedPeer> pc;

    Database& db() { return device.db(); }
    ScriptedPeer& peer() { return *pc; }
    // Opens the screen as the main menu does, runs `work` on it and closes it unless it did.
    void onEntry(const std::function<void(QDialog*)>& work) {
        // The callback is registered before the screen opens so that it runs while the screen is
        // shown. b_close is tapped only if work left the form open, so tests that close it
        // themselves are not tapped again.
        onShown(QStringLiteral("FrmMm_bar"), [&](QDialog* form) {
            work(form);
            if (form->isVisible())
                tap(form, "b_close");
        });
        // Opening by name, as the main menu does, relies on the screen registration done in
        // initTestCase.
        QVERIFY(OpenScreen(device.terminal(), QStringLiteral("FrmMm_bar")));
    }
    QStringList sent(const char* code) const {
        // Keeps the frames whose text starts with the request code; for example, sent("x61") keeps
        // only the x61|… frames. Counting them tells how many requests of that kind went out.
        return pc->frames().filter(QRegularExpression(u"^"_s + QLatin1String(code)));
    }

private Q_SLOTS:
    // Registers the store screens once, so that OpenScreen can find FrmMm_bar by name.
    void initTestCase() { RegisterStoreScreens(); }
    void init() {
        pc = std::make_unique<ScriptedPeer>();
        pc->answerProbes();
        // Every item lookup is answered with Code as an item bought at 1000 and sold at 1500,
        // which the screen shows as 1,000 and 1,500.
        pc->answer(u"x35"_s, PcItemAnswer(Code, u"서울우유 1L"_s, u"1000"_s, u"1500"_s, u"7"_s,
                                          u"0"_s, u"EA"_s, u"1L"_s));
        // The peer's answers are set before the terminal starts and connects to the peer's port,
        // with mart_fg set to 1.
        terminal.start(pc->port(), {{"mart_fg", u"1"_s}});
    }
    void cleanup() {
        // The terminal is stopped before the peer is released, the reverse of the order in init().
        terminal.stop();
        pc.reset();
    }

    // A name wider than its field ends in "…" rather than being cut where the field ends; the
    // whole name is the field's tip. A short name is shown as it is.
    void longNameIsVisiblyShortened_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("shortened");
        QTest::newRow("short") << u"서울우유 1L"_s << false;
        QTest::newRow("long") << u"농심 짜파게티 멀티 (140g×5) 특가 기획 묶음 상품"_s << true;
    }
    void longNameIsVisiblyShortened() {
        QFETCH(QString, name);
        QFETCH(bool, shortened);
        // Replaces init's answer with one carrying this row's name; the peer is recreated for
        // every row, so the change does not leak into other rows.
        pc->answer(u"x35"_s,
                   PcItemAnswer(Code, name, u"1000"_s, u"1500"_s, u"7"_s, u"0"_s, u"EA"_s));
        onEntry([&](QDialog* form) {
            // The end date is set before the scan because a lookup without one is refused, as
            // endDateIsAskedFirst shows.
            dates(form, "2024-05-01", "b_day7");
            scan(form, Code);
            QLineEdit* shown = edit(form, "e_item_nm");
            QCOMPARE(shown->text().endsWith(u'…'), shortened);
            QCOMPARE(shown->text() == name, !shortened);
            QCOMPARE(shown->toolTip(), shortened ? name : QString());
            // Whether shortened or not, the shown text must fit inside the field's contents width.
            QVERIFY(shown->fontMetrics().horizontalAdvance(shown->text()) <
                    shown->contentsRect().width());
            if (shortened) {
                // Dropping the ellipsis leaves a leading piece of the full name, so the name is
                // cut at its end and not in the middle.
                QVERIFY(name.startsWith(shown->text().chopped(1)));
                saveSnapshot(form, u"FrmMm_bar-long-name"_s);
            }
        });
    }

    void dayButtonsSetTheEndDate_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("end");
        // Each row starts at start, taps the named button and expects start plus that many days.
        // 2024-01-31 plus 30 is 2024-03-01 because February 2024 has 29 days, and 2023-02-27 plus
        // 3 crosses a 28-day February to 2023-03-02.
        QTest::newRow("+1일") << "2024-05-01"
                              << "b_day1"
                              << "2024-05-02";
        QTest::newRow("+2일 onto Feb 29") << "2024-02-27"
                                          << "b_day2"
                                          << "2024-02-29";
        QTest::newRow("+3일 over a month end") << "2023-02-27"
                                               << "b_day3"
                                               << "2023-03-02";
        QTest::newRow("+7일") << "2024-05-01"
                              << "b_day7"
                              << "2024-05-08";
        QTest::newRow("+30일 over a leap February") << "2024-01-31"
                                                    << "b_day30"
                                                    << "2024-03-01";
    }
    void dayButtonsSetTheEndDate() {
        QFETCH(QString, start);
        QFETCH(QString, button);
        QFETCH(QString, end);
        onEntry([&](QDialog* form) {
            // On opening, the start date is today and the end date is empty, so a day button is
            // what fills the end date.
            QCOMPARE(text(form, "e_f_date"), QDate::currentDate().toString(u"yyyy-MM-dd"_s));
            QVERIFY(text(form, "e_t_date").isEmpty());
            dates(form, start.toLatin1().constData(), button.toLatin1().constData());
            QCOMPARE(text(form, "e_t_date"), end);
            // After a day button the focus is left on the barcode field, ready for a scan.
            QCOMPARE(focusName(), u"e_find_cd"_s);
        });
    }

    void startDateFromThePickerIsTheWorkDate() {
        onEntry([&](QDialog* form) {
            // Answers the calendar picker by choosing 2024-05-01 and confirming with b_ok.
            onShown(u"FrmCalander"_s, [](QDialog* picker) {
                control<QCalendarWidget>(picker, "Calendar1")->setSelectedDate(QDate(2024, 5, 1));
                tap(picker, "b_ok");
            });
            tap(form, "b_ff_date");
            QCOMPARE(text(form, "e_f_date"), u"2024-05-01"_s);
            tap(form, "b_day7");
            QCOMPARE(text(form, "e_t_date"), u"2024-05-08"_s);
        });
        // Checked after the screen has closed: picking a start date also changes the shared work
        // date, not only the field.
        QCOMPARE(device.shared().Today, u"2024-05-01"_s);
    }

    void entryShowsTheItemAndSavesOneRowPerItem() {
        // The PC reports a promotion for Code from 2024-04-01 to 2024-04-07 with sale price 1400
        // and buy price 950; the lookup shows it in the e_ev_* prices and in e_ff_date and
        // e_tt_date.
        peer().answer(u"x57"_s, PcPromotionAnswer(Code, u"2024-04-01"_s, u"2024-04-07"_s, u"1400"_s,
                                                  u"950"_s));
        onEntry([&](QDialog* form) {
            QCOMPARE(form->size(), QSize(240, 340));
            dates(form, "2024-05-01", "b_day7");
            scan(form, Code);
            QCOMPARE(text(form, "e_item_nm"), u"서울우유 1L"_s);
            // Prices are shown grouped and right-aligned to 14 characters: 1000 becomes nine
            // spaces followed by 1,000.
            QCOMPARE(text(form, "e_cost_pp"), u"         1,000"_s);
            QCOMPARE(text(form, "e_sale_pp"), u"         1,500"_s);
            // The PC's promotion; the price that has the focus shows its plain number.
            QCOMPARE(focusName(), u"e_ev_cost_pp"_s);
            QCOMPARE(text(form, "e_ev_cost_pp"), u"950"_s);
            QCOMPARE(text(form, "e_ev_sale_pp"), u"         1,400"_s);
            QCOMPARE(text(form, "e_ff_date"), u"2024-04-01"_s);
            QCOMPARE(text(form, "e_tt_date"), u"2024-04-07"_s);
            saveSnapshot(form, u"FrmMm_bar"_s);
            prices(form, u"900"_s, u"1200"_s);
            QCOMPARE(focusName(), u"e_find_cd"_s);
            QVERIFY(text(form, "e_find_cd").isEmpty());
            // After the save, e_ff_date and e_tt_date show the dates just saved instead of the
            // PC's April promotion.
            QCOMPARE(text(form, "e_ff_date"), u"2024-05-01"_s);
            QCOMPARE(text(form, "e_tt_date"), u"2024-05-08"_s);
            QCOMPARE(control<QLabel>(form, "L_Cnt")->text(), u"건수:1"_s);
            // The same item again, for other dates: still one row.
            dates(form, "2024-06-01", "b_day30");
            scan(form, Code);
            prices(form, u"800"_s, u"1100"_s);
            QCOMPARE(control<QLabel>(form, "L_Cnt")->text(), u"건수:1"_s);
        });
        // Only the second save survives. Its start 2024-06-01 plus 30 days gives 2024-07-01, the
        // times 01:00 and 23:59 are added, and the unsent flag is 1.
        QCOMPARE(queryRows(db(), QLatin1String(Row)),
                 QStringList{Code + u"|2024-06-01|01:00|2024-07-01|23:59|800|1100|1"_s});
    }

    void endDateIsAskedFirst_data() {
        QTest::addColumn<bool>("atSave");
        QTest::newRow("at the lookup") << false;
        QTest::newRow("at the save") << true;
    }
    void endDateIsAskedFirst() {
        QFETCH(bool, atSave);
        onEntry([&](QDialog* form) {
            if (atSave) {
                dates(form, "2024-05-01", "b_day1");
                scan(form, Code);
                edit(form, "e_t_date")->clear();
                edit(form, "e_ev_sale_pp")->setFocus();
            } else {
                edit(form, "e_find_cd")->setFocus();
                typeText(edit(form, "e_find_cd"), Code);
            }
            NextMessage said;
            // The key goes to whichever field has the focus: the barcode field for the lookup row,
            // the sale price for the save row.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QCOMPARE(said.text(), u"행사종료일을 선택하세요."_s);
            QCoreApplication::processEvents();
            QCOMPARE(focusName(), u"e_find_cd"_s);
        });
        // A lookup without an end date sends no x35. In the save row, the single x35 comes from
        // the earlier scan, so the refused save sent none.
        QCOMPARE(sent("x35").size(), atSave ? 1 : 0);
        QCOMPARE(queryRows(db(), QLatin1String(Row)), QStringList());
    }

    void pricesAreFormattedOnLeavingAndPlainOnEntering_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("entered");
        // typed is what is keyed, left is the text once the field loses the focus, and entered is
        // the text when it gains it again. An empty price becomes 0, typed separators are dropped,
        // and text with letters is left untouched both ways.
        QTest::newRow("1500") << "1500"
                              << "         1,500"
                              << "1500";
        QTest::newRow("empty is 0") << ""
                                    << "             0"
                                    << "0";
        QTest::newRow("separators typed") << "12,500"
                                          << "        12,500"
                                          << "12500";
        QTest::newRow("letters stay") << "12a"
                                      << "12a"
                                      << "12a";
    }
    void pricesAreFormattedOnLeavingAndPlainOnEntering() {
        QFETCH(QString, typed);
        QFETCH(QString, left);
        QFETCH(QString, entered);
        onEntry([&](QDialog* form) {
            dates(form, "2024-05-01", "b_day1");
            scan(form, Code);
            QLineEdit* cost = edit(form, "e_ev_cost_pp");
            // Cleared first, because the lookup has put a price in it.
            cost->clear();
            typeText(cost, typed);
            edit(form, "e_ev_sale_pp")->setFocus(); // as a tap on it
            QCOMPARE(cost->text(), left);
            cost->setFocus();
            QCOMPARE(cost->text(), entered);
            // The select-all made on entering is applied only once queued events run.
            QCoreApplication::processEvents();
            QCOMPARE(cost->selectedText(), entered);
        });
    }

    // A price that is no number is said, and nothing is written.
    void priceThatIsNoNumberWritesNothing_data() {
        QTest::addColumn<QString>("cost");
        QTest::addColumn<QString>("sale");
        QTest::addColumn<QString>("refused");
        // Each row puts a non-number into one of the two prices; refused names the field that must
        // get the focus back when the save stops there.
        QTest::newRow("buy price") << "9x0"
                                   << "1200"
                                   << "e_ev_cost_pp";
        QTest::newRow("sale price") << "900"
                                    << "1.2.0"
                                    << "e_ev_sale_pp";
    }
    void priceThatIsNoNumberWritesNothing() {
        QFETCH(QString, cost);
        QFETCH(QString, sale);
        QFETCH(QString, refused);
        onEntry([&](QDialog* form) {
            dates(form, "2024-05-01", "b_day1");
            scan(form, Code);
            NextMessage said;
            prices(form, cost, sale);
            QCOMPARE(said.text(), u"숫자를 입력하세요"_s);
            QCOMPARE(focusName(), refused);
            // The barcode stays in place, so the operator can correct the price and save again.
            QCOMPARE(text(form, "e_find_cd"), Code);
        });
        QCOMPARE(queryRows(db(), QLatin1String(Row)), QStringList());
    }

    void saveNeedsTheItemLookedUp_data() {
        QTest::addColumn<bool>("retyped");
        QTest::newRow("after 지움") << false;
        QTest::newRow("another code typed, not looked up") << true;
    }
    void saveNeedsTheItemLookedUp() {
        QFETCH(bool, retyped);
        onEntry([&](QDialog* form) {
            dates(form, "2024-05-01", "b_day1");
            scan(form, Code);
            // setText changes the code without Enter, so no lookup runs for the new code; in the
            // other row, b_delete is tapped after the lookup.
            if (retyped)
                edit(form, "e_find_cd")->setText(u"8809999999999"_s);
            else
                tap(form, "b_delete");
            // The focus is placed on the buy price so that entry() finds it there, as a tap on the
            // field would.
            edit(form, "e_ev_cost_pp")->setFocus();
            NextMessage said;
            prices(form, u"900"_s, u"1200"_s);
            QCOMPARE(said.text(), u"먼저 상품을 검색하세요.."_s);
            QCOMPARE(focusName(), u"e_find_cd"_s);
        });
        QCOMPARE(queryRows(db(), QLatin1String(Row)), QStringList());
    }

    // The delete and the insert are one transaction: a refused insert keeps the promotion.
    void refusedSaveKeepsThePromotionBefore() {
        onEntry([&](QDialog* form) {
            dates(form, "2024-05-01", "b_day7");
            scan(form, Code);
            prices(form, u"900"_s, u"1200"_s);
            // From here on, every insert into mm_bar aborts; the first save has already written
            // its row.
            execSql(db(), u"create trigger refuse_bar before insert on mm_bar "
                          "begin select raise(abort, 'refused'); end"_s);
            // A second lookup and save of the same item must replace the existing row, so the
            // refused insert has to undo the delete as well.
            scan(form, Code);
            NextMessage said;
            prices(form, u"800"_s, u"1100"_s);
            QCOMPARE(said.text(), u"저장할 수 없습니다."_s);
            QCOMPARE(control<QLabel>(form, "L_Cnt")->text(), u"건수:1"_s);
        });
        // The first save's row is intact and still marked unsent.
        QCOMPARE(queryRows(db(), QLatin1String(Row)),
                 QStringList{Code + u"|2024-05-01|01:00|2024-05-08|23:59|900|1200|1"_s});
    }

    // A promotion recorded here and not sent is the operator's: the PC's answer to a lookup does
    // not replace it until it went out, from the list or the upload screen.
    void unsentPromotionWinsOverThePcUntilSent_data() {
        QTest::addColumn<bool>("fromList");
        QTest::newRow("sent from the list") << true;
        QTest::newRow("sent by the upload") << false;
    }
    void unsentPromotionWinsOverThePcUntilSent() {
        QFETCH(bool, fromList);
        peer().answer(u"x57"_s, PcPromotionAnswer(Code, u"2024-04-01"_s, u"2024-04-07"_s, u"1400"_s,
                                                  u"950"_s));
        onEntry([&](QDialog* form) {
            dates(form, "2024-05-01", "b_day7");
            scan(form, Code);
            prices(form, u"900"_s, u"1200"_s);
            scan(form, Code);
            // Both scans asked the PC for its promotion, yet the screen still shows the unsent
            // local buy price 900 and end date 2024-05-08.
            QCOMPARE(sent("x57").size(), 2);
            QCOMPARE(text(form, "e_ev_cost_pp"), u"900"_s);
            QCOMPARE(text(form, "e_tt_date"), u"2024-05-08"_s);
            if (fromList) {
                onShown(u"FrmMm_bar_view"_s, [](QDialog* list) {
                    NextMessage said;
                    tap(list, "b_send_data");
                    QCOMPARE(said.text(), u"행사 데이타 전송완료.."_s);
                    tap(list, "b_close");
                });
                // b_find_data opens the list screen, where the callback registered above sends the
                // data and closes the list.
                tap(form, "b_find_data");
            } else {
                // Uploads the mm_bar table directly over the terminal's link, without the list
                // screen.
                QCOMPARE(
                    Upload(db(), device.terminal().link(), catalogue::UploadOf(u"mm_bar"_s), {})
                        .status,
                    UploadResult::Status::Sent);
            }
            // QTRY_COMPARE retries until the frame reaches the peer. The frame ends after the sale
            // price and a separator, with no unsent flag.
            QTRY_COMPARE(
                sent("x61"),
                QStringList{u"x61|"_s + Code + u"|2024-05-01|01:00|2024-05-08|23:59|900|1200|"_s});
            // The wire carries the seven fields alone; now the PC's promotion comes in.
            scan(form, Code);
            // With nothing left unsent, the PC's 950 and 2024-04-07 now replace the local
            // promotion.
            QCOMPARE(text(form, "e_ev_cost_pp"), u"950"_s);
            QCOMPARE(text(form, "e_tt_date"), u"2024-04-07"_s);
        });
        // The PC's promotion is stored in place with an empty unsent flag.
        QCOMPARE(queryRows(db(), QLatin1String(Row)),
                 QStringList{Code + u"|2024-04-01|01:00|2024-04-07|23:59|950|1400|"_s});
    }

    void barcodeKeypadStartsFromTheTextTyped_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("start");
        // From "8801,234" the keypad receives "8801234" with the comma gone; "AB-12" is passed as
        // typed.
        QTest::newRow("digits") << "8801,234"
                                << "8801234";
        QTest::newRow("letters") << "AB-12"
                                 << "AB-12";
    }
    void barcodeKeypadStartsFromTheTextTyped() {
        QFETCH(QString, typed);
        QFETCH(QString, start);
        onEntry([&](QDialog* form) {
            edit(form, "e_find_cd")->setText(typed);
            // Held in a shared_ptr because the callback captures it by value, and the test still
            // reads the result after the keypad closes.
            auto shown = std::make_shared<QString>();
            onShown(u"FrmKeypad"_s, [shown](QDialog* pad) {
                *shown = control<QLineEdit>(pad, "e_old")->text();
                // Cancelling the keypad must leave e_find_cd as it was, which the next check
                // confirms.
                pad->reject();
            });
            tap(form, "b_find_cd");
            QCOMPARE(*shown, start);
            QCOMPARE(text(form, "e_find_cd"), typed);
        });
    }
};

// QTEST_MAIN supplies main(), which creates the application the widgets need and runs every
// private slot as a test.
QTEST_MAIN(TestFrmMm_bar)
#include "test_frmmm_bar.moc"
