/*
 * Tests the vendor and customer lookup screens, which share the TLookupForm base, on one terminal
 * started for the whole run. Each test is data-driven over the Lookup records holding what differs
 * between them, and current() picks the record from the row's form column. init refills both
 * tables with Rows, deletes the settings and log files, reloads settings and resets the shared
 * title and confirmation flag, so each test starts alike. openLookup opens a screen in choosing or
 * browsing mode, runs the test's actions from an onShown callback and closes it if still open;
 * results are read afterwards from shared state and stored settings.
 */
#include "meat/frmfindcust.h"
#include "shell/screens.h"
#include "store/frmmm_com.h"
#include "support/snapshot.h"
#include "support/testdevice.h"
#include "support/testsql.h"
#include "support/uidriver.h"
#include "terminal/schema.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

using namespace mvpda;
using namespace Qt::StringLiterals;

namespace {

// One lookup of a master: which screen, which table and settings, and how it lists names.
struct Lookup {
    QString form;
    QString table;
    QString codeColumn;
    QString nameColumn;
    // Object names of the edits that show the current row's code and name; chosenCode and
    // chosenName read them.
    const char* codeEdit;
    const char* nameEdit;
    QString heading;
    // The message expected when choosing finds no row to take.
    QString noCodeMessage;
    int listedNameLength; // 0: whole names
};

// Vendors list names whole (0); Customers cut them to 8 characters, so the 10-character name lists
// as its first 8.
const Lookup Vendors{QStringLiteral("FrmMm_com"),
                     QStringLiteral("mm_com"),
                     QStringLiteral("com_cd"),
                     QStringLiteral("com_nm"),
                     "e_com_cd",
                     "e_com_nm",
                     QStringLiteral("거래처명"),
                     QStringLiteral("거래처 코드를 입력하세요."),
                     0};
const Lookup Customers{QStringLiteral("FrmFindCust"),
                       QStringLiteral("mm_cust"),
                       QStringLiteral("cust_cd"),
                       QStringLiteral("cust_nm"),
                       "e_cust_cd",
                       "e_cust_nm",
                       QStringLiteral("회원명"),
                       QStringLiteral("회원코드를 입력하세요."),
                       8};

// Any name other than the vendor screen's maps to Customers.
const Lookup& lookupNamed(const QString& form) {
    return form == Vendors.form ? Vendors : Customers;
}

// In name order: 가나다라마바사아자차 (10002), 다솜정육 (30503), 한우명가 (10001). Two codes hold
// 000, two names hold 가, one name is longer than 8 characters.
const QList<QStringList> Rows = {{u"10001"_s, u"한우명가"_s},
                                 {u"10002"_s, u"가나다라마바사아자차"_s},
                                 {u"30503"_s, u"다솜정육"_s}};

QLineEdit* searchEdit(QDialog* form) {
    return control<QLineEdit>(form, "e_find_cd");
}

QTableWidget* grid(QDialog* form) {
    return control<QTableWidget>(form, "StringGrid1");
}

// Reads each row's cell text in the column; every row must have an item there.
QStringList column(QDialog* form, int col) {
    QStringList values;
    for (int row = 0; row < grid(form)->rowCount(); ++row)
        values << grid(form)->item(row, col)->text();
    return values;
}

QString count(QDialog* form) {
    return control<QLabel>(form, "L_Cnt")->text();
}

// Centre of the row's name cell in viewport coordinates, where the mouse events are sent.
QPoint rowCentre(QDialog* form, int row) {
    QTableWidget* list = grid(form);
    return list->visualItemRect(list->item(row, 1)).center();
}

// Adds a row of test data for each lookup.
void forEachLookup(const std::function<void(const Lookup&, const QByteArray&)>& add) {
    // Each data row is named after its screen, so both lookups run every case.
    for (const Lookup* lookup : {&Vendors, &Customers})
        add(*lookup, lookup->form.toUtf8());
}

} // namespace

// The vendor and the customer lookup, which share their screen base, driven through their
// widgets on a started terminal.
class TestLookupForm : public QObject {
    Q_OBJECT
    TestDevice device;

    // QFETCH reads the running data row, so this works only inside a data-driven test function.
    const Lookup& current() {
        QFETCH(QString, form);
        return lookupNamed(form);
    }
    QString chosenCode(const Lookup& lookup, QDialog* form) {
        return control<QLineEdit>(form, lookup.codeEdit)->text();
    }
    QString chosenName(const Lookup& lookup, QDialog* form) {
        return control<QLineEdit>(form, lookup.nameEdit)->text();
    }
    // The text the grid should show for a stored name: the whole name, or its first
    // listedNameLength characters.
    QString listed(const Lookup& lookup, const QString& name) {
        return lookup.listedNameLength ? name.left(lookup.listedNameLength) : name;
    }
    // The loaded setting a choice updates: com_cd for vendors, cust_cd for customers.
    QString currentCode(const Lookup& lookup) {
        return lookup.form == Vendors.form ? device.settings().com_cd : device.settings().cust_cd;
    }
    // Deletes first, so each call replaces the table's rows; only the code and name columns are
    // filled.
    void setRows(const Lookup& lookup, const QList<QStringList>& rows) {
        execSql(device.db(), QStringLiteral("delete from ") + lookup.table);
        for (const QStringList& row : rows)
            execSql(device.db(),
                    QStringLiteral("insert into %1 (%2, %3) values (?, ?)")
                        .arg(lookup.table, lookup.codeColumn, lookup.nameColumn),
                    {row[0], row[1]});
    }

    // Opens the lookup in the mode and runs `act` on it; closes it unless `act` did.
    void openLookup(const Lookup& lookup, bool choosing, const std::function<void(QDialog*)>& act) {
        // Registered before opening because the screen is shown during OpenForm; act is copied
        // into the callback.
        onShown(lookup.form, [act](QDialog* form) {
            act(form);
            if (form->isVisible())
                tap(form, "b_close");
        });
        // The mode reaches the new form through OpenForm's setup callable.
        const auto mode = [choosing](TLookupForm& form) { form.SetChoosing(choosing); };
        // The concrete class is chosen by screen name, since OpenForm constructs the type it is
        // given.
        if (lookup.form == Vendors.form)
            OpenForm<TFrmMm_com>(device.terminal(), lookup.form, mode);
        else
            OpenForm<TFrmFindCust>(device.terminal(), lookup.form, mode);
    }

private Q_SLOTS:
    // Started once; init resets its state before every test.
    void initTestCase() {
        QVERIFY(device.start());
        CreateCommonDialogs(device.terminal());
    }
    void cleanupTestCase() { DestroyCommonDialogs(); }
    void init() {
        for (const Lookup* lookup : {&Vendors, &Customers})
            setRows(*lookup, Rows);
        // With the file gone, storedSetting reports "missing" until a lookup writes a choice.
        QFile::remove(device.terminal().NativePath(device.terminal().paths().settingsFile));
        // Cleared so a test can count only the logs its own statements produce.
        device.removeLogFiles();
        device.terminal().LoadSettings();
        // The title the lookup shows and the flag a choice sets, reset for every test.
        device.shared().ScreenTitle = QStringLiteral("업무 > 선택");
        device.shared().DialogConfirmed = false;
    }

    void listsEveryRowByName_data() {
        QTest::addColumn<QString>("form");
        forEachLookup([](const Lookup& lookup, const QByteArray& name) {
            QTest::newRow(name) << lookup.form;
        });
    }
    void listsEveryRowByName() {
        const Lookup& lookup = current();
        openLookup(lookup, true, [&](QDialog* form) {
            QCOMPARE(form->size(), QSize(240, 340));
            QCOMPARE(control<QLabel>(form, "L_title")->text(), QStringLiteral("업무 > 선택"));
            QCOMPARE(grid(form)->horizontalHeaderItem(0)->text(), QStringLiteral("코드"));
            QCOMPARE(grid(form)->horizontalHeaderItem(1)->text(), lookup.heading);
            QCOMPARE(grid(form)->rowHeight(0), 21);
            // Rows are ordered by name, not by code, which puts 10002 first and 10001 last.
            QCOMPARE(column(form, 0), (QStringList{u"10002"_s, u"30503"_s, u"10001"_s}));
            QCOMPARE(column(form, 1),
                     (QStringList{listed(lookup, QStringLiteral("가나다라마바사아자차")),
                                  QStringLiteral("다솜정육"), QStringLiteral("한우명가")}));
            QCOMPARE(count(form), QStringLiteral("검색 건수 : 3"));
            QCOMPARE(grid(form)->currentRow(), 0);
            // The first row is current and its code already fills the code edit.
            QCOMPARE(chosenCode(lookup, form), QStringLiteral("10002"));
            auto* b_ok = control<QToolButton>(form, "b_ok");
            QVERIFY(b_ok->isVisible() && b_ok->isEnabled());
            QCOMPARE(b_ok->text(), QStringLiteral("선택"));
            // Focus starts in the search edit, so typed or scanned text goes straight to the
            // search.
            QCOMPARE(QApplication::focusWidget(), searchEdit(form));
            saveSnapshot(form, lookup.form + QStringLiteral("-choosing"));
        });
    }

    // The chosen code and name read whole or from their start at 240 x 340.
    void chosenCodeAndNameRead_data() { listsEveryRowByName_data(); }
    void chosenCodeAndNameRead() {
        const Lookup& lookup = current();
        // A six-digit code and a 14-character name test the edits' widths.
        setRows(lookup, {{u"100001"_s, u"가나다라마바사아자차카타파하"_s}});
        openLookup(lookup, true, [&](QDialog* form) {
            auto* code = control<QLineEdit>(form, lookup.codeEdit);
            QCOMPARE(code->text(), QStringLiteral("100001"));
            // The code must show whole: its text advance, plus 2 pixels of margin on each side and
            // the style frame on each side, must fit the edit's contents width.
            const int frame =
                code->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, code);
            QVERIFY(code->fontMetrics().horizontalAdvance(code->text()) + 2 * 2 + 2 * frame <=
                    code->contentsRect().width());
            // Cursor at 0 so a name longer than the edit shows from its start.
            QCOMPARE(control<QLineEdit>(form, lookup.nameEdit)->cursorPosition(), 0);
            saveSnapshot(form, lookup.form + QStringLiteral("-six-digits"));
        });
    }

    // Codes are listed in name order. The quote rows must match nothing and make no statement
    // fail, which the empty log list checks.
    void searchesCodeAndName_data() {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("codes");
        forEachLookup([](const Lookup& lookup, const QByteArray& name) {
            const auto add = [&](const char* what, const char* typed, const QStringList& codes) {
                QTest::newRow(name + ", " + what)
                    << lookup.form << QString::fromUtf8(typed) << codes;
            };
            add("one letter in two names", "가", {u"10002"_s, u"10001"_s});
            add("two letters", "가나", {u"10002"_s});
            // The stored name is searched whole, also beyond the characters listed.
            add("end of a long name", "자차", {u"10002"_s});
            // 000 appears in 10002 and 10001 but not in 30503.
            add("000 in two codes", "000", {u"10002"_s, u"10001"_s});
            add("piece of one code", "03", {u"30503"_s});
            add("no such row", "없음", {});
            add("quote", "'", {});
            add("quoted condition", "' or ''='", {});
        });
    }
    void searchesCodeAndName() {
        const Lookup& lookup = current();
        QFETCH(QString, typed);
        QFETCH(QStringList, codes);
        openLookup(lookup, true, [&](QDialog* form) {
            // Typing alone runs the search; no button is pressed.
            typeText(searchEdit(form), typed);
            QCOMPARE(column(form, 0), codes);
            QCOMPARE(count(form), QStringLiteral("검색 건수 : %1").arg(codes.size()));
            // codes.value(0) is an empty string when nothing matches, and then no row is current
            // (-1).
            QCOMPARE(chosenCode(lookup, form), codes.value(0));
            QCOMPARE(grid(form)->currentRow(), codes.isEmpty() ? -1 : 0);
            if (typed == QStringLiteral("000"))
                saveSnapshot(form, lookup.form + QStringLiteral("-search"));
        });
        QCOMPARE(device.logFiles(), QStringList()); // no statement failed
    }

    void listFollowsEveryKeystroke_data() { listsEveryRowByName_data(); }
    void listFollowsEveryKeystroke() {
        const Lookup& lookup = current();
        openLookup(lookup, true, [&](QDialog* form) {
            QLineEdit* edit = searchEdit(form);
            // Each step appends the last character of its text: 1000 still matches 10002 and
            // 10001, 10001 matches one code, 100012 matches none.
            const QList<std::pair<QString, QStringList>> steps = {
                {u"1"_s, {u"10002"_s, u"10001"_s}},   {u"10"_s, {u"10002"_s, u"10001"_s}},
                {u"100"_s, {u"10002"_s, u"10001"_s}}, {u"1000"_s, {u"10002"_s, u"10001"_s}},
                {u"10001"_s, {u"10001"_s}},           {u"100012"_s, {}},
            };
            for (const auto& [text, codes] : steps) {
                typeText(edit, text.right(1));
                QCOMPARE(edit->text(), text);
                QCOMPARE(column(form, 0), codes);
                QCOMPARE(count(form), QStringLiteral("검색 건수 : %1").arg(codes.size()));
                QCOMPARE(chosenCode(lookup, form), codes.value(0));
            }
            // Backspace returns the text to 10001, which re-runs the search and refills the chosen
            // name.
            QTest::keyClick(edit, Qt::Key_Backspace);
            QCOMPARE(column(form, 0), QStringList{u"10001"_s});
            QCOMPARE(chosenName(lookup, form), QStringLiteral("한우명가"));

            // Emptying the search text empties the list; "검색" then lists every row.
            edit->selectAll();
            QTest::keyClick(edit, Qt::Key_Backspace);
            QCOMPARE(grid(form)->rowCount(), 0);
            QCOMPARE(count(form), QStringLiteral("검색 건수 : 0"));
            QCOMPARE(chosenCode(lookup, form), QString());
            QCOMPARE(chosenName(lookup, form), QString());
            saveSnapshot(form, lookup.form + QStringLiteral("-emptied"));
            // With the search text empty, the query button lists every row again.
            tap(form, "b_query");
            QCOMPARE(column(form, 0), (QStringList{u"10002"_s, u"30503"_s, u"10001"_s}));
            QCOMPARE(count(form), QStringLiteral("검색 건수 : 3"));
        });
    }

    // Each lookup reruns its search both by Enter in the search edit and by the query button.
    void searchesAgain_data() {
        QTest::addColumn<QString>("form");
        QTest::addColumn<bool>("byEnter");
        forEachLookup([](const Lookup& lookup, const QByteArray& name) {
            QTest::newRow(name + ", Enter") << lookup.form << true;
            QTest::newRow(name + ", 검색") << lookup.form << false;
        });
    }
    void searchesAgain() {
        const Lookup& lookup = current();
        QFETCH(bool, byEnter);
        openLookup(lookup, true, [&](QDialog* form) {
            typeText(searchEdit(form), QStringLiteral("정육"));
            QCOMPARE(column(form, 0), QStringList{u"30503"_s});
            // A row arrives while the list is open.
            execSql(device.db(),
                    QStringLiteral("insert into %1 (%2, %3) values ('30004', '나래정육')")
                        .arg(lookup.table, lookup.codeColumn, lookup.nameColumn));
            // Enter in the search edit reruns the search without choosing, so the screen stays
            // open.
            if (byEnter)
                QTest::keyClick(searchEdit(form), Qt::Key_Return);
            else
                tap(form, "b_query");
            // The row added after the first search appears; in name order it comes before 30503
            // and becomes current.
            QCOMPARE(column(form, 0), (QStringList{u"30004"_s, u"30503"_s}));
            QCOMPARE(count(form), QStringLiteral("검색 건수 : 2"));
            QCOMPARE(chosenCode(lookup, form), QStringLiteral("30004"));
            QVERIFY(form->isVisible());
        });
    }

    // The buttons are tapped in order and code is the row that must end current: moves clamp at
    // the first and last rows.
    void moveButtonsStayInTheList_data() {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<QString>("code");
        forEachLookup([](const Lookup& lookup, const QByteArray& name) {
            const auto add = [&](const char* what, const QStringList& buttons, const char* code) {
                QTest::newRow(name + ", " + what)
                    << lookup.form << buttons << QString::fromUtf8(code);
            };
            add("▲ on the first row", {u"b_prior"_s}, "10002");
            add("▼", {u"b_next"_s}, "30503");
            add("▽", {u"b_last"_s}, "10001");
            add("▼ on the last row", {u"b_last"_s, u"b_next"_s}, "10001");
            add("▲ from the last row", {u"b_last"_s, u"b_prior"_s}, "30503");
            add("△ from the last row", {u"b_last"_s, u"b_first"_s}, "10002");
        });
    }
    void moveButtonsStayInTheList() {
        const Lookup& lookup = current();
        QFETCH(QStringList, buttons);
        QFETCH(QString, code);
        openLookup(lookup, true, [&](QDialog* form) {
            for (const QString& button : buttons)
                tap(form, qPrintable(button));
            QCOMPARE(chosenCode(lookup, form), code);
            // The grid's current row must hold the same code the code edit shows.
            QCOMPARE(column(form, 0).at(grid(form)->currentRow()), code);
        });
    }

    void movesOnAnEmptyListDoNothing_data() { listsEveryRowByName_data(); }
    // With no rows, every move leaves no current row and an empty code.
    void movesOnAnEmptyListDoNothing() {
        const Lookup& lookup = current();
        openLookup(lookup, true, [&](QDialog* form) {
            typeText(searchEdit(form), QStringLiteral("없음"));
            for (const char* button : {"b_first", "b_prior", "b_next", "b_last"})
                tap(form, button);
            QCOMPARE(grid(form)->currentRow(), -1);
            QCOMPARE(chosenCode(lookup, form), QString());
        });
    }

    // row -1 leaves the current row as the search left it; how names the button tapped or the
    // double click. longName is the listed form, 8 characters for customers and 10 for vendors,
    // and is what gets stored.
    void choosingStoresTheChoice_data() {
        QTest::addColumn<QString>("form");
        QTest::addColumn<bool>("choosing");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        forEachLookup([](const Lookup& lookup, const QByteArray& name) {
            const QString longName = lookup.listedNameLength
                                         ? QStringLiteral("가나다라마바사아")
                                         : QStringLiteral("가나다라마바사아자차");
            QTest::newRow(name + ", first row as shown") << lookup.form << true << ""
                                                         << "b_ok" << -1 << "10002" << longName;
            QTest::newRow(name + ", row tapped") << lookup.form << true << ""
                                                 << "b_ok" << 2 << "10001"
                                                 << "한우명가";
            QTest::newRow(name + ", after a search") << lookup.form << true << "정육"
                                                     << "b_ok" << -1 << "30503"
                                                     << "다솜정육";
        });
        // The customer lookup also chooses beside the list and by a double click, in either mode.
        for (const bool choosing : {true, false}) {
            // The row name names the mode; both modes must store the choice for these two ways.
            const QByteArray mode = choosing ? "choosing" : "browsing";
            QTest::newRow("FrmFindCust, " + mode + ", 선택 beside the list")
                << Customers.form << choosing << ""
                << "b_ok2" << 1 << "30503"
                << "다솜정육";
            QTest::newRow("FrmFindCust, " + mode + ", double click")
                << Customers.form << choosing << ""
                << "double click" << 2 << "10001"
                << "한우명가";
        }
    }
    // After the screen closes, checks the shared flag, the stored settings and the reloaded
    // settings.
    void choosingStoresTheChoice() {
        const Lookup& lookup = current();
        QFETCH(bool, choosing);
        QFETCH(QString, typed);
        QFETCH(QString, how);
        QFETCH(int, row);
        QFETCH(QString, code);
        QFETCH(QString, name);
        bool closed = false;
        openLookup(lookup, choosing, [&](QDialog* form) {
            typeText(searchEdit(form), typed);
            if (how == QStringLiteral("double click")) {
                // The second press of a double click arrives as the double click.
                QTest::mouseClick(grid(form)->viewport(), Qt::LeftButton, {}, rowCentre(form, row));
                QTest::mouseDClick(grid(form)->viewport(), Qt::LeftButton, {},
                                   rowCentre(form, row));
            } else {
                // A negative row keeps the row the search made current.
                if (row >= 0)
                    tapGridRow(grid(form), row, 1);
                tap(form, qPrintable(how));
            }
            // A successful choice closes the screen itself.
            closed = !form->isVisible();
        });
        QVERIFY(closed);
        QVERIFY(device.shared().DialogConfirmed);
        // Settings are stored under the table's code and name column names.
        QCOMPARE(device.storedSetting(qPrintable(lookup.codeColumn)), code);
        QCOMPARE(device.storedSetting(qPrintable(lookup.nameColumn)), name);
        QCOMPARE(currentCode(lookup), code);
    }

    void browsingOffersNoChoice_data() { listsEveryRowByName_data(); }
    void browsingOffersNoChoice() {
        const Lookup& lookup = current();
        // Set before opening, since the lookup shows the shared title.
        device.shared().ScreenTitle = QStringLiteral("조회업무 > 검색");
        openLookup(lookup, false, [&](QDialog* form) {
            QCOMPARE(control<QLabel>(form, "L_title")->text(), QStringLiteral("조회업무 > 검색"));
            auto* b_ok = control<QToolButton>(form, "b_ok");
            QVERIFY(!b_ok->isVisible());
            QVERIFY(!b_ok->isEnabled());
            QCOMPARE(b_ok->text(), QStringLiteral("-"));
            typeText(searchEdit(form), QStringLiteral("한"));
            QCOMPARE(column(form, 1), QStringList{u"한우명가"_s});
            // In browsing mode Enter only searches; the screen stays open.
            QTest::keyClick(searchEdit(form), Qt::Key_Return);
            QVERIFY(form->isVisible());
            saveSnapshot(form, lookup.form + QStringLiteral("-browsing"));
        });
        QVERIFY(!device.shared().DialogConfirmed);
        // Nothing was stored, so the setting is still absent.
        QCOMPARE(device.storedSetting(qPrintable(lookup.codeColumn)), QStringLiteral("missing"));
    }

    // An empty message means no message should appear. A row with an empty name sorts first;
    // tapping it and choosing only refocuses the search edit.
    void choosingWithoutAChoice_data() {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QList<QStringList>>("rows");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("message");
        forEachLookup([](const Lookup& lookup, const QByteArray& name) {
            QTest::newRow(name + ", no match") << lookup.form << Rows << "없음"
                                               << "b_ok" << lookup.noCodeMessage;
            QTest::newRow(name + ", nothing downloaded")
                << lookup.form << QList<QStringList>{} << ""
                << "b_ok" << lookup.noCodeMessage;
            // A row without a name lists first and cannot be chosen; the lookup only refocuses.
            QTest::newRow(name + ", row without a name")
                << lookup.form
                << QList<QStringList>{{u"90009"_s, u""_s}, {u"10001"_s, u"한우명가"_s}} << u""_s
                << "b_ok"
                << "";
        });
        QTest::newRow("FrmFindCust, 선택 beside the list, no match")
            << Customers.form << Rows << "없음"
            << "b_ok2"
            << "";
    }
    void choosingWithoutAChoice() {
        const Lookup& lookup = current();
        QFETCH(QList<QStringList>, rows);
        QFETCH(QString, typed);
        QFETCH(QString, button);
        QFETCH(QString, message);
        // Replaces the rows before the screen opens.
        setRows(lookup, rows);
        NextMessage shown;
        bool open = false;
        openLookup(lookup, true, [&](QDialog* form) {
            typeText(searchEdit(form), typed);
            // Focus is moved off the search edit first, so the later refocus check proves the
            // lookup moved it back.
            if (grid(form)->rowCount() > 0)
                tapGridRow(grid(form), 0, 1);
            else
                grid(form)->setFocus();
            tap(form, qPrintable(button));
            open = form->isVisible();
            // Checked only when a message was shown or rows exist, the cases in which the lookup
            // refocuses.
            if (!message.isEmpty() || grid(form)->rowCount() > 0)
                QCOMPARE(QApplication::focusWidget(), searchEdit(form));
            if (rows.isEmpty())
                saveSnapshot(form, lookup.form + QStringLiteral("-empty"));
        });
        const bool confirmed = device.shared().DialogConfirmed; // before NextMessage shows its own
        // An empty expected text means NextMessage caught nothing.
        QCOMPARE(shown.text(), message);
        QVERIFY(open);
        QVERIFY(!confirmed);
        QCOMPARE(device.storedSetting(qPrintable(lookup.codeColumn)), QStringLiteral("missing"));
        // init removed the settings file, so the loaded code stays empty.
        QCOMPARE(currentCode(lookup), QString());
        // A shown message is also written to the shared status text.
        if (!message.isEmpty())
            QCOMPARE(device.shared().StatusText, message);
    }

    // The vendor lookup clears the flag on both close and Esc; the customer lookup clears it on
    // close but leaves it on Esc.
    void closingKeepsTheChoice_data() {
        QTest::addColumn<QString>("form");
        QTest::addColumn<bool>("escape");
        QTest::addColumn<bool>("confirmedAfter");
        forEachLookup([](const Lookup& lookup, const QByteArray& name) {
            QTest::newRow(name + ", 닫기 clears the flag") << lookup.form << false << false;
        });
        QTest::newRow("FrmMm_com, Esc clears the flag") << Vendors.form << true << false;
        QTest::newRow("FrmFindCust, Esc leaves the flag") << Customers.form << true << true;
    }
    void closingKeepsTheChoice() {
        const Lookup& lookup = current();
        QFETCH(bool, escape);
        QFETCH(bool, confirmedAfter);
        // An earlier choice is stored and loaded, so the test can see that closing keeps it.
        QVERIFY(device.terminal().WriteSetting(lookup.codeColumn, QStringLiteral("30503")));
        QVERIFY(device.terminal().WriteSetting(lookup.nameColumn, QStringLiteral("다솜정육")));
        device.terminal().LoadSettings();
        device.shared().DialogConfirmed = true; // left over from an earlier question
        bool closed = false;
        openLookup(lookup, true, [&](QDialog* form) {
            // Tapping another row changes only the current row, not the stored choice.
            tapGridRow(grid(form), 2, 1);
            if (escape)
                QTest::keyClick(searchEdit(form), Qt::Key_Escape);
            else
                tap(form, "b_close");
            closed = !form->isVisible();
        });
        QVERIFY(closed);
        QCOMPARE(device.shared().DialogConfirmed, confirmedAfter);
        // The loaded and stored choice are still the earlier one.
        QCOMPARE(currentCode(lookup), QStringLiteral("30503"));
        QCOMPARE(device.storedSetting(qPrintable(lookup.nameColumn)), QStringLiteral("다솜정육"));
    }

    void inputKeyReturnsToTheSearchText_data() { listsEveryRowByName_data(); }
    void inputKeyReturnsToTheSearchText() {
        const Lookup& lookup = current();
        openLookup(lookup, true, [&](QDialog* form) {
            QLineEdit* edit = searchEdit(form);
            typeText(edit, QStringLiteral("000"));
            // Focus moves to the grid first, so its return to the search edit is a visible change.
            tapGridRow(grid(form), 1, 1);
            QCOMPARE(QApplication::focusWidget(), grid(form));
            {
                // This terminal has no on-screen keyboard (test_softkeyboard shows it).
                NextMessage missing;
                // With no on-screen keyboard the button shows a message, then focus returns to the
                // search text with it selected.
                tap(form, "b_key");
                QCOMPARE(missing.text(), u"화상 키보드가 설치되어 있지 않습니다.\n"
                                         u"(qt6-virtualkeyboard-plugin)"_s);
            }
            QCOMPARE(QApplication::focusWidget(), edit);
            QCOMPARE(edit->selectedText(), QStringLiteral("000")); // the next scan replaces it
            // Typing replaces the selected 000 with 3, which matches only 30503.
            typeText(edit, QStringLiteral("3"));
            QCOMPARE(column(form, 0), QStringList{u"30503"_s});
        });
    }

    // before is typed first, shownOld is what the keypad shows as the old value, keys are tapped
    // and after is the resulting search text. A number loses its leading zeros (0003 shows as 3),
    // other text shows empty, and a cancel keeps before.
    void keypadEntersTheSearchText_data() {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("shownOld");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("number") << Customers.form << "0003"
                                << "3"
                                << "10001" << true << "10001" << QStringList{u"10001"_s};
        QTest::newRow("not a number") << Customers.form << u"한우"_s << u""_s << u"5"_s << true
                                      << u"5"_s << QStringList{u"30503"_s};
        QTest::newRow("empty") << Customers.form << ""
                               << ""
                               << "000" << true << "000" << QStringList{u"10002"_s, u"10001"_s};
        QTest::newRow("cancelled") << Customers.form << u"정육"_s << u""_s << u"1"_s << false
                                   << u"정육"_s << QStringList{u"30503"_s};
    }
    void keypadEntersTheSearchText() {
        const Lookup& lookup = current();
        QFETCH(QString, before);
        QFETCH(QString, shownOld);
        QFETCH(QString, keys);
        QFETCH(bool, confirm);
        QFETCH(QString, after);
        QFETCH(QStringList, codes);
        openLookup(lookup, true, [&](QDialog* form) {
            typeText(searchEdit(form), before);
            // Registered before the tap, because the keypad opens during it.
            onShown(QStringLiteral("FrmKeypad"), [&](QDialog* pad) {
                QCOMPARE(control<QLabel>(pad, "L_title")->text(), QStringLiteral("[ 코드.명 ]"));
                QCOMPARE(control<QLineEdit>(pad, "e_old")->text(), shownOld);
                // Each key character maps to the keypad button named b_ followed by it.
                for (const QChar key : keys)
                    tap(pad, qPrintable(QStringLiteral("b_") + key));
                tap(pad, confirm ? "b_ok" : "b_close");
            });
            tap(form, "b_cust_cd");
            QCoreApplication::processEvents(); // the simulated Enter
            QLineEdit* edit = searchEdit(form);
            QCOMPARE(edit->text(), after);
            QCOMPARE(column(form, 0), codes);
            QCOMPARE(chosenCode(lookup, form), codes.value(0));
            // Focus and selection are checked only after a confirmed entry.
            if (confirm) {
                QCOMPARE(QApplication::focusWidget(), edit);
                QCOMPARE(edit->selectedText(), after);
            }
        });
    }

    void failedQueryLeavesTheListEmpty_data() { listsEveryRowByName_data(); }
    void failedQueryLeavesTheListEmpty() {
        const Lookup& lookup = current();
        // With the table dropped, every query fails and the list stays empty.
        execSql(device.db(), QStringLiteral("drop table ") + lookup.table);
        NextMessage shown;
        openLookup(lookup, true, [&](QDialog* form) {
            QCOMPARE(grid(form)->rowCount(), 0);
            QCOMPARE(count(form), QStringLiteral("검색 건수 : 0"));
            typeText(searchEdit(form), QStringLiteral("가"));
            QCOMPARE(grid(form)->rowCount(), 0);
            tap(form, "b_ok");
            QVERIFY(form->isVisible());
        });
        QCOMPARE(shown.text(), lookup.noCodeMessage);
        // Both the opening query and the typed search failed, and a single log file holds them.
        QCOMPARE(device.logFiles().size(), 1); // the failed statements are logged
        // Recreates the dropped table for the following tests; the next init refills it.
        UpgradeDatabase(device.db());
        QVERIFY(device.db().TableExists(lookup.table));
    }

    void unwritableSettingsKeepTheLookupOpen_data() { listsEveryRowByName_data(); }
    void unwritableSettingsKeepTheLookupOpen() {
        const Lookup& lookup = current();
        // A file where the User folder belongs: the settings file cannot be written.
        const QString userDir = device.terminal().NativePath(device.terminal().paths().userDir);
        // The folder is removed so a plain file can take its path.
        QVERIFY(QDir(userDir).removeRecursively());
        QFile blocker(QDir::cleanPath(userDir));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        NextMessage shown;
        bool open = false;
        openLookup(lookup, true, [&](QDialog* form) {
            tap(form, "b_ok");
            open = form->isVisible();
        });
        // The file is removed and the folder recreated after the screen closes, so later tests can
        // write settings.
        QVERIFY(blocker.remove());
        QVERIFY(QDir().mkpath(userDir));
        // Choosing fails to save: the message shows, the screen stays open, the flag stays false
        // and no code is loaded.
        QCOMPARE(shown.text(), QStringLiteral("설정을 저장할 수 없습니다."));
        QVERIFY(open);
        QVERIFY(!device.shared().DialogConfirmed);
        QCOMPARE(currentCode(lookup), QString());
    }
};

QTEST_MAIN(TestLookupForm)
#include "test_lookupform.moc"
