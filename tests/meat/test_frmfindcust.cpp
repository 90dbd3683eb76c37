/*
 * Drives the customer lookup dialog through its widgets on a started test device, covering
 * listing, searching, row movement, the keypad, choosing, browsing and closing. init gives every
 * test the same mm_cust rows and removes the settings and log files, so stored settings read as
 * missing and the log list starts empty. openLookup registers a handler for the dialog's
 * appearance, opens the dialog in choosing or browsing mode, runs the test's checks inside that
 * handler, and closes the dialog if the checks left it open. Small helpers read the grid, the
 * count label and the two chosen-customer fields by object name. Results that outlive the dialog
 * are checked after openLookup returns.
 */
#include "core/ini.h"
#include "core/settings.h"
#include "shell/screens.h"
#include "meat/frmfindcust.h"
#include "support/snapshot.h"
#include "support/testdevice.h"
#include "support/uidriver.h"

#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

using namespace mvpda;

namespace {

// Object name that onShown waits for; OpenForm is given the same name.
const QString Form = QStringLiteral("FrmFindCust");

// In the order of the listed (8-character) names: 가나다라마바사아 (10002), 다솜정육 (20003),
// 한우명가 (10001).
const QList<QStringList> Customers = {
    {"10001", "한우명가"}, {"10002", "가나다라마바사아자차"}, {"30503", "다솜정육"}};

// Replaces every mm_cust row with the given code and name pairs, using bound values. It returns
// false at the first failed statement and keeps the rows inserted so far. An empty list leaves the
// table empty, which the no-customers case relies on.
bool setCustomers(const QList<QStringList>& customers) {
    Database& db = Database1();
    if (!db.ExecSql(db.QyInsert, QStringLiteral("delete from mm_cust")))
        return false;
    for (const QStringList& customer : customers)
        if (!db.ExecSql(db.QyInsert,
                        QStringLiteral("insert into mm_cust (cust_cd, cust_nm) values (?, ?)"),
                        {customer[0], customer[1]}))
            return false;
    return true;
}

QLineEdit* searchEdit(QDialog* form) {
    return control<QLineEdit>(form, "e_find_cd");
}

QTableWidget* grid(QDialog* form) {
    return control<QTableWidget>(form, "StringGrid1");
}

// Collects the texts of one grid column from top to bottom, so comparing the result with a list
// checks the order as well as the members.
QStringList column(QDialog* form, int col) {
    QStringList values;
    for (int row = 0; row < grid(form)->rowCount(); ++row)
        values << grid(form)->item(row, col)->text();
    return values;
}

// Returns the whole label, the prefix "검색 건수 : " followed by the number, for example "검색 건수 : 3".
QString count(QDialog* form) {
    return control<QLabel>(form, "L_Cnt")->text();
}

// The lookup keeps the current row's code and name in e_cust_cd and e_cust_nm. The tests read them
// as the customer that would be chosen; both are empty when the list has no rows.
QString chosenCode(QDialog* form) {
    return control<QLineEdit>(form, "e_cust_cd")->text();
}

QString chosenName(QDialog* form) {
    return control<QLineEdit>(form, "e_cust_nm")->text();
}

// Centre of the row's name cell in viewport coordinates, where the mouse events of the
// double-click case are sent.
QPoint rowCentre(QDialog* form, int row) {
    QTableWidget* list = grid(form);
    return list->visualItemRect(list->item(row, 1)).center();
}

// Opens the lookup in the mode and runs `act` on it; closes it unless `act` did.
void openLookup(bool choosing, const std::function<void(QDialog*)>& act) {
    // The handler is registered before OpenForm opens the dialog, so it is in place when the
    // dialog appears. Anything act records is seen by the caller once openLookup returns.
    onShown(Form, [act](QDialog* form) {
        act(form);
        // act may already have chosen or closed; b_close is tapped only on a dialog that is still
        // showing.
        if (form->isVisible())
            tap(form, "b_close");
    });
    // The mode is set on the lookup object through OpenForm's callback, so the checks in act see
    // the mode they asked for.
    OpenForm<TFrmFindCust>(Form,
                           [choosing](TFrmFindCust& lookup) { lookup.SetChoosing(choosing); });
}

} // namespace

class TestFrmFindCust : public QObject {
    Q_OBJECT
    TestDevice device;

private Q_SLOTS:
    // If the device does not start, the whole test case stops. The common dialogs are made once
    // here for all tests and destroyed in cleanupTestCase.
    void initTestCase() {
        QVERIFY(device.start());
        CreateCommonDialogs();
    }
    void cleanupTestCase() {
        DestroyCommonDialogs();
        device.stop();
    }
    // Every test starts from the three Customers rows, no settings file and an empty log
    // directory. LoadSettings then makes the in-memory Settings match the missing file.
    // ScreenTitle becomes the lookup's title label, and DialogConfirmed starts false so a choice
    // can be seen setting it.
    void init() {
        QVERIFY(setCustomers(Customers));
        QFile::remove(NativePath(Paths().settingsFile));
        for (const QString& file : logFiles())
            QDir(NativePath(Paths().logDir)).remove(file);
        LoadSettings();
        ScreenTitle = QStringLiteral("출고 > 거래처 선택 ");
        DialogConfirmed = false;
    }

    // In choosing mode the list is ordered by name, not code, and names are cut to eight
    // characters. The first row is already chosen, b_ok reads 선택, and the search field has focus.
    void listsEveryCustomerByShortName() {
        openLookup(true, [](QDialog* form) {
            QCOMPARE(form->size(), QSize(240, 340));
            QCOMPARE(control<QLabel>(form, "L_title")->text(),
                     QStringLiteral("출고 > 거래처 선택 "));
            QCOMPARE(grid(form)->horizontalHeaderItem(0)->text(), QStringLiteral("코드"));
            QCOMPARE(grid(form)->horizontalHeaderItem(1)->text(), QStringLiteral("회원명"));
            QCOMPARE(grid(form)->rowHeight(0), 21);
            // The order 10002, 30503, 10001 follows the names 가…, 다…, 한… in Hangul order; sorting
            // by code alone would put 10001 first.
            QCOMPARE(column(form, 0), (QStringList{"10002", "30503", "10001"}));
            QCOMPARE(column(form, 1), (QStringList{"가나다라마바사아", "다솜정육", "한우명가"}));
            QCOMPARE(count(form), QStringLiteral("검색 건수 : 3"));
            QCOMPARE(chosenCode(form), QStringLiteral("10002"));
            QCOMPARE(chosenName(form), QStringLiteral("가나다라마바사아"));
            auto* b_ok = control<QToolButton>(form, "b_ok");
            QVERIFY(b_ok->isVisible() && b_ok->isEnabled());
            QCOMPARE(b_ok->text(), QStringLiteral("선택"));
            QCOMPARE(QApplication::focusWidget(), searchEdit(form));
            saveSnapshot(form, QStringLiteral("FrmFindCust-choosing"));
        });
    }

    // Each row gives the typed text, the codes expected in list order, and the count number. The
    // text is matched as a piece of the code or of the whole stored name.
    void searchesCodeAndName_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("counted");
        // "가" occurs in 가나다라마바사아자차 and at the end of 한우명가, giving 10002 and 10001 in name order.
        QTest::newRow("one letter in two names") << "가" << QStringList{"10002", "10001"} << "2";
        QTest::newRow("two letters") << "가나" << QStringList{"10002"} << "1";
        // The stored name is searched whole, also beyond the 8 listed characters.
        QTest::newRow("end of a long name") << "자차" << QStringList{"10002"} << "1";
        // "000" occurs in 10002 and 10001 but not in 30503; "03" occurs only in 30503.
        QTest::newRow("000 in two codes") << "000" << QStringList{"10002", "10001"} << "2";
        QTest::newRow("piece of one code") << "03" << QStringList{"30503"} << "1";
        QTest::newRow("no such customer") << "없음" << QStringList{} << "0";
        // A lone quote and a condition built of quotes must match nothing. The empty log list
        // checked after the search shows that no statement failed.
        QTest::newRow("quote") << "'" << QStringList{} << "0";
        QTest::newRow("quoted condition") << "' or ''='" << QStringList{} << "0";
    }
    void searchesCodeAndName() {
        QFETCH(QString, typed);
        QFETCH(QStringList, codes);
        QFETCH(QString, counted);
        openLookup(true, [&](QDialog* form) {
            typeText(searchEdit(form), typed);
            QCOMPARE(column(form, 0), codes);
            QCOMPARE(count(form), QStringLiteral("검색 건수 : ") + counted);
            // codes.value(0) is an empty string when nothing matches, so an empty result must
            // leave no chosen code.
            QCOMPARE(chosenCode(form), codes.value(0));
            if (typed == QStringLiteral("가"))
                saveSnapshot(form, QStringLiteral("FrmFindCust-search"));
        });
        // init emptied the log directory, so any failed query during the search would leave a file
        // here.
        QCOMPARE(logFiles(), QStringList()); // no statement failed
    }

    // Types the code 100012 one key at a time and checks after each key that the list has been
    // filtered again.
    void listFollowsEveryKeystroke() {
        openLookup(true, [](QDialog* form) {
            QLineEdit* edit = searchEdit(form);
            // "1" through "1000" match 10002 and 10001, "10001" narrows the list to one row, and
            // "100012" matches none.
            const QList<std::pair<QString, QStringList>> steps = {
                {"1", {"10002", "10001"}},   {"10", {"10002", "10001"}},
                {"100", {"10002", "10001"}}, {"1000", {"10002", "10001"}},
                {"10001", {"10001"}},        {"100012", {}},
            };
            for (const auto& [text, codes] : steps) {
                typeText(edit, text.right(1));
                QCOMPARE(edit->text(), text);
                QCOMPARE(column(form, 0), codes);
                QCOMPARE(count(form), QStringLiteral("검색 건수 : %1").arg(codes.size()));
                QCOMPARE(chosenCode(form), codes.value(0));
            }
            // Deleting the selected text with one Backspace empties the list and the chosen fields
            // instead of listing everyone. b_query then searches with the empty text and lists all
            // three customers again.
            edit->selectAll();
            QTest::keyClick(edit, Qt::Key_Backspace);
            QCOMPARE(grid(form)->rowCount(), 0);
            QCOMPARE(count(form), QStringLiteral("검색 건수 : 0"));
            QCOMPARE(chosenCode(form), QString());
            QCOMPARE(chosenName(form), QString());
            tap(form, "b_query");
            QCOMPARE(column(form, 0), (QStringList{"10002", "30503", "10001"}));
        });
    }

    // Enter runs the search again with the current text and picks up rows added since. 나래정육 sorts
    // before 다솜정육, so 30004 comes first. The dialog stays open, so Enter in the field does not
    // choose.
    void enterSearchesAgain() {
        openLookup(true, [](QDialog* form) {
            typeText(searchEdit(form), QStringLiteral("정육"));
            QCOMPARE(column(form, 0), QStringList{"30503"});
            QVERIFY(Database1().ExecSql(
                Database1().QyInsert,
                QStringLiteral(
                    "insert into mm_cust (cust_cd, cust_nm) values ('30004', '나래정육')")));
            QTest::keyClick(searchEdit(form), Qt::Key_Return);
            QCOMPARE(column(form, 0), (QStringList{"30004", "30503"}));
            QCOMPARE(count(form), QStringLiteral("검색 건수 : 2"));
            QVERIFY(form->isVisible());
        });
    }

    // Each row taps the listed buttons in order and gives the code that must be chosen afterwards.
    // The move buttons stop at the ends of the list and do not wrap.
    void moveButtonsStayInTheList_data() {
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<QString>("code");
        QTest::newRow("▲ on the first line") << QStringList{"b_prior"} << "10002";
        QTest::newRow("▼") << QStringList{"b_next"} << "30503";
        QTest::newRow("▽") << QStringList{"b_last"} << "10001";
        // b_next on the last row stays on 10001, just as b_prior on the first row stays on 10002.
        QTest::newRow("▼ on the last line") << QStringList{"b_last", "b_next"} << "10001";
        QTest::newRow("▲ from the last line") << QStringList{"b_last", "b_prior"} << "30503";
        QTest::newRow("△ from the last line") << QStringList{"b_last", "b_first"} << "10002";
    }
    void moveButtonsStayInTheList() {
        QFETCH(QStringList, buttons);
        QFETCH(QString, code);
        openLookup(true, [&](QDialog* form) {
            for (const QString& button : buttons)
                tap(form, qPrintable(button));
            QCOMPARE(chosenCode(form), code);
            // The grid's current row must hold the chosen code, so the buttons move the grid and
            // the chosen fields together.
            QCOMPARE(column(form, 0).at(grid(form)->currentRow()), code);
        });
    }

    // before is typed into the search field first, and shownOld is what the keypad's e_old shows.
    // Each character of keys is tapped as b_<character>. confirm picks b_ok over b_close. after
    // and codes are the search text and the list that follow.
    void keypadEntersTheSearchText_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("shownOld");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QStringList>("codes");
        // "0003" is shown in the keypad as "3", while the non-numeric "한우" and the empty text show
        // nothing. The keys replace the old text rather than add to it, since "0003" becomes
        // "10001".
        QTest::newRow("number") << "0003"
                                << "3"
                                << "10001" << true << "10001" << QStringList{"10001"};
        QTest::newRow("not a number") << "한우"
                                      << ""
                                      << "5" << true << "5" << QStringList{"30503"};
        QTest::newRow("empty") << ""
                               << ""
                               << "000" << true << "000" << QStringList{"10002", "10001"};
        // Closing the keypad leaves both the search text and the filtered list as they were.
        QTest::newRow("cancelled") << "정육"
                                   << ""
                                   << "1" << false << "정육" << QStringList{"30503"};
    }
    void keypadEntersTheSearchText() {
        QFETCH(QString, before);
        QFETCH(QString, shownOld);
        QFETCH(QString, keys);
        QFETCH(bool, confirm);
        QFETCH(QString, after);
        QFETCH(QStringList, codes);
        openLookup(true, [&](QDialog* form) {
            typeText(searchEdit(form), before);
            // Registered before b_cust_cd is tapped, so the keypad is driven as soon as it opens
            // and the lookup checks continue after it closes.
            onShown(QStringLiteral("FrmKeypad"), [&](QDialog* pad) {
                QCOMPARE(control<QLabel>(pad, "L_title")->text(), QStringLiteral("[ 코드.명 ]"));
                QCOMPARE(control<QLineEdit>(pad, "e_old")->text(), shownOld);
                for (const QChar key : keys)
                    tap(pad, qPrintable(QStringLiteral("b_") + key));
                tap(pad, confirm ? "b_ok" : "b_close");
            });
            tap(form, "b_cust_cd");
            QCoreApplication::processEvents(); // the simulated Enter
            QLineEdit* edit = searchEdit(form);
            QCOMPARE(edit->text(), after);
            QCOMPARE(column(form, 0), codes);
            QCOMPARE(chosenCode(form), codes.value(0));
            // After a confirmed keypad entry the field has focus with its whole text selected, so
            // the next typing replaces it.
            if (confirm) {
                QCOMPARE(QApplication::focusWidget(), edit);
                QCOMPARE(edit->selectedText(), after);
            }
        });
    }

    // how is b_ok, b_ok2 or a double click on the given grid row. code and name are expected both
    // in the settings file and in the in-memory Settings.
    void choosingStoresTheCustomer_data() {
        QTest::addColumn<bool>("choosing");
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        // The stored name is the listed one cut to eight characters, not the ten-character name in
        // mm_cust.
        QTest::newRow("b_ok, long name cut to 8") << true << "b_ok" << 0 << "10002"
                                                  << "가나다라마바사아";
        QTest::newRow("b_ok, tapped line") << true << "b_ok" << 2 << "10001"
                                           << "한우명가";
        QTest::newRow("선택 beside the list") << true << "b_ok2" << 1 << "30503"
                                              << "다솜정육";
        QTest::newRow("double-click") << true << "double-click" << 2 << "10001"
                                      << "한우명가";
        // In browsing mode b_ok is hidden, but b_ok2 and a double click still choose and close.
        QTest::newRow("browsing, 선택 beside the list") << false << "b_ok2" << 1 << "30503"
                                                        << "다솜정육";
        QTest::newRow("browsing, double-click") << false << "double-click" << 0 << "10002"
                                                << "가나다라마바사아";
    }
    void choosingStoresTheCustomer() {
        QFETCH(bool, choosing);
        QFETCH(QString, how);
        QFETCH(int, row);
        QFETCH(QString, code);
        QFETCH(QString, name);
        // Set inside the handler, while the dialog can still be inspected, and checked after
        // openLookup returns.
        bool closed = false;
        openLookup(choosing, [&](QDialog* form) {
            if (how == QStringLiteral("double-click")) {
                // The second press of a double click arrives as the double click.
                QTest::mouseClick(grid(form)->viewport(), Qt::LeftButton, {}, rowCentre(form, row));
                QTest::mouseDClick(grid(form)->viewport(), Qt::LeftButton, {},
                                   rowCentre(form, row));
            } else {
                // The row is made current by tapping its name cell before the button acts on it.
                tapGridRow(grid(form), row, 1);
                tap(form, qPrintable(how));
            }
            closed = !form->isVisible();
        });
        // Choosing closes the dialog, sets DialogConfirmed, and writes cust_cd and cust_nm to the
        // settings file as well as to Settings.
        QVERIFY(closed);
        QVERIFY(DialogConfirmed);
        QCOMPARE(storedSetting("cust_cd"), code);
        QCOMPARE(storedSetting("cust_nm"), name);
        QCOMPARE(Settings.cust_cd, code);
        QCOMPARE(Settings.cust_nm, name);
    }

    // The browsing title also comes from ScreenTitle. b_ok is hidden, disabled and relabelled "-",
    // b_ok2 stays, and cust_cd is never written, which storedSetting reports as "missing".
    void browsingHidesTheCallersChoice() {
        ScreenTitle = QStringLiteral("조회업무 > 회원 검색");
        openLookup(false, [](QDialog* form) {
            QCOMPARE(control<QLabel>(form, "L_title")->text(),
                     QStringLiteral("조회업무 > 회원 검색"));
            auto* b_ok = control<QToolButton>(form, "b_ok");
            QVERIFY(!b_ok->isVisible());
            QVERIFY(!b_ok->isEnabled());
            QCOMPARE(b_ok->text(), QStringLiteral("-"));
            QVERIFY(control(form, "b_ok2")->isVisible());
            saveSnapshot(form, QStringLiteral("FrmFindCust-browsing"));
        });
        QCOMPARE(storedSetting("cust_cd"), QStringLiteral("missing"));
    }

    // An empty message means no message is expected. A non-empty one must also appear as
    // StatusText.
    void choosingWithoutACustomer_data() {
        QTest::addColumn<QList<QStringList>>("customers");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("message");
        // With nothing to choose, b_ok shows 회원코드를 입력하세요. while b_ok2 shows no message; in both
        // cases the dialog stays open.
        QTest::newRow("b_ok, no match") << Customers << "없음"
                                        << "b_ok"
                                        << "회원코드를 입력하세요.";
        QTest::newRow("b_ok, no customers downloaded") << QList<QStringList>{} << ""
                                                       << "b_ok"
                                                       << "회원코드를 입력하세요.";
        QTest::newRow("b_ok2, no match") << Customers << "없음"
                                         << "b_ok2"
                                         << "";
        // A customer without a name lists first and cannot be chosen; the lookup only refocuses.
        QTest::newRow("customer without a name")
            << QList<QStringList>{{"90009", ""}, {"10001", "한우명가"}} << ""
            << "b_ok2"
            << "";
    }
    void choosingWithoutACustomer() {
        QFETCH(QList<QStringList>, customers);
        QFETCH(QString, typed);
        QFETCH(QString, button);
        QFETCH(QString, message);
        QVERIFY(setCustomers(customers));
        // Created before the lookup opens, so the message raised by the button is captured in
        // shown.
        NextMessage shown;
        bool open = false;
        openLookup(true, [&](QDialog* form) {
            typeText(searchEdit(form), typed);
            // Focus is moved to the grid first, so a return of focus to the search field can only
            // come from the button.
            grid(form)->setFocus();
            tap(form, qPrintable(button));
            open = form->isVisible();
            if (!message.isEmpty() || grid(form)->rowCount() > 0)
                QCOMPARE(QApplication::focusWidget(), searchEdit(form));
            if (customers.isEmpty())
                saveSnapshot(form, QStringLiteral("FrmFindCust-no-customers"));
        });
        const bool confirmed = DialogConfirmed; // before an unanswered NextMessage shows its own
        QCOMPARE(shown.text(), message);
        QVERIFY(open);
        QVERIFY(!confirmed);
        QCOMPARE(storedSetting("cust_cd"), QStringLiteral("missing"));
        if (!message.isEmpty())
            QCOMPARE(StatusText, message);
    }

    // Neither way of closing changes the stored customer; only DialogConfirmed differs. b_close
    // clears it, while Esc leaves the true it had before the dialog opened.
    void closingKeepsTheCustomer_data() {
        QTest::addColumn<bool>("escape");
        QTest::addColumn<bool>("confirmedAfter");
        QTest::newRow("닫기 clears the flag") << false << false;
        QTest::newRow("Esc leaves the flag") << true << true;
    }
    void closingKeepsTheCustomer() {
        QFETCH(bool, escape);
        QFETCH(bool, confirmedAfter);
        // 30503 is stored and loaded while row 0 (10002) is tapped, so an unchanged 30503
        // afterwards shows the tapped row was not chosen.
        QVERIFY(WriteSetting(QStringLiteral("cust_cd"), QStringLiteral("30503")));
        QVERIFY(WriteSetting(QStringLiteral("cust_nm"), QStringLiteral("다솜정육")));
        LoadSettings();
        DialogConfirmed = true;
        bool closed = false;
        openLookup(true, [&](QDialog* form) {
            tapGridRow(grid(form), 0, 1);
            if (escape)
                QTest::keyClick(searchEdit(form), Qt::Key_Escape);
            else
                tap(form, "b_close");
            closed = !form->isVisible();
        });
        QVERIFY(closed);
        QCOMPARE(DialogConfirmed, confirmedAfter);
        QCOMPARE(Settings.cust_cd, QStringLiteral("30503"));
        QCOMPARE(storedSetting("cust_nm"), QStringLiteral("다솜정육"));
    }

    // After a row is tapped the grid holds focus. b_key moves focus back to the search field with
    // its text selected.
    void inputKeyReturnsToTheSearchText() {
        openLookup(true, [](QDialog* form) {
            QLineEdit* edit = searchEdit(form);
            typeText(edit, QStringLiteral("가"));
            tapGridRow(grid(form), 1, 1);
            QCOMPARE(QApplication::focusWidget(), grid(form));
            tap(form, "b_key");
            QCOMPARE(QApplication::focusWidget(), edit);
            QCOMPARE(edit->selectedText(), QStringLiteral("가"));
        });
    }

    // With mm_cust dropped every lookup query fails: the list stays empty on opening and after
    // typing, b_ok reports that there is no customer, and the dialog stays open.
    void failedQueryLeavesTheListEmpty() {
        QVERIFY(Database1().ExecSql(Database1().QyInsert, QStringLiteral("drop table mm_cust")));
        NextMessage shown;
        openLookup(true, [](QDialog* form) {
            QCOMPARE(grid(form)->rowCount(), 0);
            QCOMPARE(count(form), QStringLiteral("검색 건수 : 0"));
            typeText(searchEdit(form), QStringLiteral("가"));
            QCOMPARE(grid(form)->rowCount(), 0);
            tap(form, "b_ok");
            QVERIFY(form->isVisible());
        });
        QCOMPARE(shown.text(), QStringLiteral("회원코드를 입력하세요."));
        // init emptied the log directory, so the failed queries account for exactly this one file.
        QCOMPARE(logFiles().size(), 1);
        // UpgradeDatabase recreates mm_cust, because the next test's init inserts customers into
        // it and would fail without the table.
        UpgradeDatabase(Database1());
        QVERIFY(Database1().TableExists(QStringLiteral("mm_cust")));
    }
};

QTEST_MAIN(TestFrmFindCust)
#include "test_frmfindcust.moc"
