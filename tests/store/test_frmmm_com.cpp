/*
 * Tests the vendor lookup FrmMm_com on a started test device in two modes. In choosing mode, b_ok
 * stores the highlighted vendor as the com_cd and com_nm settings; in browsing mode, nothing can
 * be chosen. Before each test, init() fills mm_com with three vendors, deletes the settings file
 * and the log files, and reloads the settings, so every test starts from the same list and no
 * stored vendor. openLookup registers a callback for when the form is shown and then opens it. The
 * callback drives the search edit, the grid and the buttons, then reads back the grid column, the
 * count label and the chosen code and name fields.
 */
#include "core/ini.h"
#include "core/settings.h"
#include "shell/screens.h"
#include "store/frmmm_com.h"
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

const QString Form = QStringLiteral("FrmMm_com");

// Three vendors: two codes hold 000 and no two names share a letter. In name order:
// 가나식품 (00034), 다솜유통 (51234), 한빛상회 (00012).
const QList<QStringList> Vendors = {
    {"00012", "한빛상회"}, {"00034", "가나식품"}, {"51234", "다솜유통"}};

// Replaces the whole vendor table with vendors, each a code and name pair, so an empty list leaves
// mm_com empty. Returns false at the first failing statement, which leaves the table partly
// filled.
bool setVendors(const QList<QStringList>& vendors) {
    Database& db = Database1();
    if (!db.ExecSql(db.QyInsert, QStringLiteral("delete from mm_com")))
        return false;
    for (const QStringList& vendor : vendors)
        if (!db.ExecSql(db.QyInsert,
                        QStringLiteral("insert into mm_com (com_cd, com_nm) values (?, ?)"),
                        {vendor[0], vendor[1]}))
            return false;
    return true;
}

QLineEdit* searchEdit(QDialog* form) {
    return control<QLineEdit>(form, "e_find_cd");
}

QTableWidget* grid(QDialog* form) {
    return control<QTableWidget>(form, "StringGrid1");
}

QStringList column(QDialog* form, int col) {
    QStringList values;
    // Expects every cell of the column to hold an item; a grid with no rows gives an empty list.
    for (int row = 0; row < grid(form)->rowCount(); ++row)
        values << grid(form)->item(row, col)->text();
    return values;
}

QString count(QDialog* form) {
    return control<QLabel>(form, "L_Cnt")->text();
}

QString chosenCode(QDialog* form) {
    return control<QLineEdit>(form, "e_com_cd")->text();
}

QString chosenName(QDialog* form) {
    return control<QLineEdit>(form, "e_com_nm")->text();
}

// Opens the lookup in the mode and runs `act` on it; closes it unless `act` did.
void openLookup(bool choosing, const std::function<void(QDialog*)>& act) {
    // act is copied into the callback. b_close is tapped only if act left the form open.
    onShown(Form, [act](QDialog* form) {
        act(form);
        if (form->isVisible())
            tap(form, "b_close");
    });
    // SetChoosing is applied to the form before it is shown, selecting either the mode that stores
    // a vendor or the browsing mode.
    OpenForm<TFrmMm_com>(Form, [choosing](TFrmMm_com& lookup) { lookup.SetChoosing(choosing); });
}

} // namespace

class TestFrmMm_com : public QObject {
    Q_OBJECT
    TestDevice device;

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(device.start());
        // Created once here and destroyed before the device stops in cleanupTestCase, in the
        // reverse order.
        CreateCommonDialogs();
    }
    void cleanupTestCase() {
        DestroyCommonDialogs();
        device.stop();
    }
    void init() {
        QVERIFY(setVendors(Vendors));
        // Removing the settings file and every log file lets tests check that nothing was stored
        // and that no statement was logged.
        QFile::remove(NativePath(Paths().settingsFile));
        for (const QString& file : logFiles())
            QDir(NativePath(Paths().logDir)).remove(file);
        LoadSettings();
        // The title label shows ScreenTitle; browsingOffersNoChoice replaces it with its own
        // title.
        ScreenTitle = QStringLiteral("매입업무 > 거래처 선택");
        // Reset because tests check this flag after the form closes and may leave it set.
        DialogConfirmed = false;
    }

    void listsEveryVendorByName() {
        openLookup(true, [](QDialog* form) {
            QCOMPARE(form->size(), QSize(240, 340));
            QCOMPARE(control<QLabel>(form, "L_title")->text(),
                     QStringLiteral("매입업무 > 거래처 선택"));
            QCOMPARE(grid(form)->horizontalHeaderItem(0)->text(), QStringLiteral("코드"));
            QCOMPARE(grid(form)->horizontalHeaderItem(1)->text(), QStringLiteral("거래처명"));
            // Rows are ordered by name, not by code, which puts 00034 first and 00012 last.
            QCOMPARE(column(form, 0), (QStringList{"00034", "51234", "00012"}));
            QCOMPARE(column(form, 1), (QStringList{"가나식품", "다솜유통", "한빛상회"}));
            QCOMPARE(count(form), QStringLiteral("검색 건수 : 3"));
            // The first row is current on opening, and its code and name fill e_com_cd and
            // e_com_nm.
            QCOMPARE(grid(form)->currentRow(), 0);
            QCOMPARE(chosenCode(form), QStringLiteral("00034"));
            QCOMPARE(chosenName(form), QStringLiteral("가나식품"));
            auto* b_ok = control<QToolButton>(form, "b_ok");
            QVERIFY(b_ok->isVisible() && b_ok->isEnabled());
            QCOMPARE(b_ok->text(), QStringLiteral("선택"));
            // The search edit has the focus, so a scan goes straight into it.
            QCOMPARE(QApplication::focusWidget(), searchEdit(form));
            saveSnapshot(form, QStringLiteral("FrmMm_com-choosing"));
        });
    }

    void searchesCodeAndName_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("counted");
        // Each row types into the search edit and expects the matching codes in name order and
        // their count. The text is matched anywhere in the code or the name, so 000 finds both
        // 00034 and 00012. Text containing quotes must match nothing and make no statement fail.
        QTest::newRow("first letter of a name") << "가" << QStringList{"00034"} << "1";
        QTest::newRow("piece inside a name") << "유통" << QStringList{"51234"} << "1";
        QTest::newRow("000 in two codes") << "000" << QStringList{"00034", "00012"} << "2";
        QTest::newRow("piece of one code") << "512" << QStringList{"51234"} << "1";
        QTest::newRow("no such vendor") << "없음" << QStringList{} << "0";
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
            QCOMPARE(chosenCode(form), codes.value(0));
            // The first match becomes current at once; when nothing matches, no row is current and
            // the chosen code is empty.
            QCOMPARE(grid(form)->currentRow(), codes.isEmpty() ? -1 : 0);
            if (typed == QStringLiteral("000"))
                saveSnapshot(form, QStringLiteral("FrmMm_com-search"));
        });
        QCOMPARE(logFiles(), QStringList()); // no statement failed
    }

    void listFollowsEveryKeystroke() {
        openLookup(true, [](QDialog* form) {
            QLineEdit* edit = searchEdit(form);
            // Each step types one more character and expects the list to be searched again at
            // once: after 0001 only 00012 remains, and 000123 matches no code.
            const QList<std::pair<QString, QStringList>> steps = {
                {"0", {"00034", "00012"}}, {"00", {"00034", "00012"}}, {"000", {"00034", "00012"}},
                {"0001", {"00012"}},       {"00012", {"00012"}},       {"000123", {}},
            };
            for (const auto& [text, codes] : steps) {
                typeText(edit, text.right(1));
                QCOMPARE(edit->text(), text);
                QCOMPARE(column(form, 0), codes);
                QCOMPARE(count(form), QStringLiteral("검색 건수 : %1").arg(codes.size()));
                QCOMPARE(chosenCode(form), codes.value(0));
            }
            // Backspace takes 000123 back to 00012, which finds that vendor again and fills its
            // name.
            QTest::keyClick(edit, Qt::Key_Backspace);
            QCOMPARE(column(form, 0), QStringList{"00012"});
            QCOMPARE(chosenName(form), QStringLiteral("한빛상회"));

            // Emptying the search text empties the list; "검색" then lists every vendor.
            edit->selectAll();
            QTest::keyClick(edit, Qt::Key_Backspace);
            QCOMPARE(grid(form)->rowCount(), 0);
            QCOMPARE(count(form), QStringLiteral("검색 건수 : 0"));
            QCOMPARE(chosenCode(form), QString());
            QCOMPARE(chosenName(form), QString());
            saveSnapshot(form, QStringLiteral("FrmMm_com-emptied"));
            // b_query with empty search text lists every vendor again.
            tap(form, "b_query");
            QCOMPARE(column(form, 0), (QStringList{"00034", "51234", "00012"}));
            QCOMPARE(count(form), QStringLiteral("검색 건수 : 3"));
        });
    }

    void searchesAgain_data() {
        QTest::addColumn<bool>("byEnter");
        QTest::newRow("Enter") << true;
        QTest::newRow("검색") << false;
    }
    void searchesAgain() {
        QFETCH(bool, byEnter);
        openLookup(true, [&](QDialog* form) {
            typeText(searchEdit(form), QStringLiteral("상"));
            QCOMPARE(column(form, 0), QStringList{"00012"});
            // A vendor arrives while the list is open.
            QVERIFY(Database1().ExecSql(
                Database1().QyInsert,
                QStringLiteral(
                    "insert into mm_com (com_cd, com_nm) values ('00056', '나래상사')")));
            // Enter in the search edit and b_query both run the search again against the table, so
            // 상 now matches 나래상사 as well as 한빛상회, listed by name.
            if (byEnter)
                QTest::keyClick(searchEdit(form), Qt::Key_Return);
            else
                tap(form, "b_query");
            QCOMPARE(column(form, 0), (QStringList{"00056", "00012"}));
            QCOMPARE(count(form), QStringLiteral("검색 건수 : 2"));
            QCOMPARE(chosenCode(form), QStringLiteral("00056"));
            // In choosing mode Enter only searches; it neither chooses nor closes.
            QVERIFY(form->isVisible());
        });
    }

    void moveButtonsStayInTheList_data() {
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<QString>("code");
        // Moves stop at the ends: ▲ on the first row and ▼ on the last row keep the current row,
        // and every move also fills the chosen code.
        QTest::newRow("▲ on the first row") << QStringList{"b_prior"} << "00034";
        QTest::newRow("▼") << QStringList{"b_next"} << "51234";
        QTest::newRow("▽") << QStringList{"b_last"} << "00012";
        QTest::newRow("▼ on the last row") << QStringList{"b_last", "b_next"} << "00012";
        QTest::newRow("▲ from the last row") << QStringList{"b_last", "b_prior"} << "51234";
        QTest::newRow("△ from the last row") << QStringList{"b_last", "b_first"} << "00034";
    }
    void moveButtonsStayInTheList() {
        QFETCH(QStringList, buttons);
        QFETCH(QString, code);
        openLookup(true, [&](QDialog* form) {
            for (const QString& button : buttons)
                tap(form, qPrintable(button));
            QCOMPARE(chosenCode(form), code);
            QCOMPARE(column(form, 0).at(grid(form)->currentRow()), code);
        });
    }

    void movesAndTapsOnAnEmptyListDoNothing() {
        openLookup(true, [](QDialog* form) {
            typeText(searchEdit(form), QStringLiteral("없음"));
            // On an empty list, no move may make a row current or choose anything.
            for (const char* button : {"b_first", "b_prior", "b_next", "b_last"})
                tap(form, button);
            QCOMPARE(grid(form)->currentRow(), -1);
            QCOMPARE(chosenCode(form), QString());
        });
    }

    void tappedRowIsSelected() {
        openLookup(true, [](QDialog* form) {
            // Row 2 counts from 0, so this taps the third vendor by name.
            tapGridRow(grid(form), 2, 1);
            QCOMPARE(chosenCode(form), QStringLiteral("00012"));
            QCOMPARE(chosenName(form), QStringLiteral("한빛상회"));
        });
    }

    void choosingStoresTheVendor_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("tappedRow");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        // A tappedRow of -1 means no tap, so the row current after the search is the one chosen.
        QTest::newRow("first row as shown") << "" << -1 << "00034"
                                            << "가나식품";
        QTest::newRow("row tapped") << "" << 2 << "00012"
                                    << "한빛상회";
        QTest::newRow("after a search") << "512" << -1 << "51234"
                                        << "다솜유통";
    }
    void choosingStoresTheVendor() {
        QFETCH(QString, typed);
        QFETCH(int, tappedRow);
        QFETCH(QString, code);
        QFETCH(QString, name);
        bool closed = false;
        openLookup(true, [&](QDialog* form) {
            typeText(searchEdit(form), typed);
            if (tappedRow >= 0)
                tapGridRow(grid(form), tappedRow, 1);
            tap(form, "b_ok");
            closed = !form->isVisible();
        });
        QVERIFY(closed);
        QVERIFY(DialogConfirmed);
        // The choice goes both to the settings file, read back through storedSetting, and to the
        // loaded Settings.
        QCOMPARE(storedSetting("com_cd"), code);
        QCOMPARE(storedSetting("com_nm"), name);
        QCOMPARE(Settings.com_cd, code);
        QCOMPARE(Settings.com_nm, name);
    }

    void choosingWithoutAVendor_data() {
        QTest::addColumn<QList<QStringList>>("vendors");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("no match") << Vendors << "없음"
                                  << "거래처 코드를 입력하세요.";
        QTest::newRow("no vendors downloaded") << QList<QStringList>{} << ""
                                               << "거래처 코드를 입력하세요.";
        // A vendor without a name lists first and cannot be chosen; the lookup only refocuses.
        QTest::newRow("vendor without a name")
            << QList<QStringList>{{"00099", ""}, {"00012", "한빛상회"}} << ""
            << "";
    }
    void choosingWithoutAVendor() {
        QFETCH(QList<QStringList>, vendors);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        // Replaces init's vendors with this row's list.
        QVERIFY(setVendors(vendors));
        NextMessage shown;
        bool open = false;
        openLookup(true, [&](QDialog* form) {
            typeText(searchEdit(form), typed);
            // When rows exist the first is tapped; otherwise the grid only takes the focus, so
            // b_ok is tried from the grid in both cases.
            if (grid(form)->rowCount() > 0)
                tapGridRow(grid(form), 0, 1);
            else
                grid(form)->setFocus();
            tap(form, "b_ok");
            open = form->isVisible();
            // Whatever the cause, the focus returns to the search edit and the form stays open.
            QCOMPARE(QApplication::focusWidget(), searchEdit(form));
            if (vendors.isEmpty()) {
                QCOMPARE(count(form), QStringLiteral("검색 건수 : 0"));
                saveSnapshot(form, QStringLiteral("FrmMm_com-no-vendors"));
            }
        });
        const bool confirmed = DialogConfirmed; // before an unanswered NextMessage shows its own
        QCOMPARE(shown.text(), message);
        QVERIFY(open);
        QVERIFY(!confirmed);
        // Nothing was written to the settings file or to Settings.
        QCOMPARE(storedSetting("com_cd"), QStringLiteral("missing"));
        QCOMPARE(Settings.com_cd, QString());
    }

    void closingKeepsTheVendor_data() {
        QTest::addColumn<bool>("escape");
        QTest::newRow("닫기") << false;
        QTest::newRow("Esc") << true;
    }
    void closingKeepsTheVendor() {
        QFETCH(bool, escape);
        // A vendor is stored and loaded first, so the test can show that closing leaves it as it
        // was.
        QVERIFY(WriteSetting(QStringLiteral("com_cd"), QStringLiteral("00034")));
        QVERIFY(WriteSetting(QStringLiteral("com_nm"), QStringLiteral("가나식품")));
        LoadSettings();
        DialogConfirmed = true; // left over from an earlier question
        bool closed = false;
        openLookup(true, [&](QDialog* form) {
            tapGridRow(grid(form), 2, 1);
            if (escape)
                QTest::keyClick(searchEdit(form), Qt::Key_Escape);
            else
                tap(form, "b_close");
            closed = !form->isVisible();
        });
        QVERIFY(closed);
        // Closing by b_close or by Esc clears DialogConfirmed even though it was true, and the row
        // tapped before closing is not stored.
        QVERIFY(!DialogConfirmed);
        QCOMPARE(Settings.com_cd, QStringLiteral("00034"));
        QCOMPARE(storedSetting("com_nm"), QStringLiteral("가나식품"));
    }

    void browsingOffersNoChoice() {
        ScreenTitle = QStringLiteral("조회업무 > 거래처 검색");
        // false opens the browsing mode.
        openLookup(false, [](QDialog* form) {
            QCOMPARE(control<QLabel>(form, "L_title")->text(),
                     QStringLiteral("조회업무 > 거래처 검색"));
            auto* b_ok = control<QToolButton>(form, "b_ok");
            QVERIFY(!b_ok->isVisible());
            QVERIFY(!b_ok->isEnabled());
            // In browsing mode b_ok is hidden, disabled and labelled "-".
            QCOMPARE(b_ok->text(), QStringLiteral("-"));
            typeText(searchEdit(form), QStringLiteral("한"));
            QCOMPARE(column(form, 1), QStringList{"한빛상회"});
            // Enter only searches here; the form stays open and nothing is stored.
            QTest::keyClick(searchEdit(form), Qt::Key_Return);
            QVERIFY(form->isVisible());
            saveSnapshot(form, QStringLiteral("FrmMm_com-browsing"));
        });
        QVERIFY(!DialogConfirmed);
        QCOMPARE(storedSetting("com_cd"), QStringLiteral("missing"));
    }

    void inputKeyReturnsToTheSearchText() {
        openLookup(true, [](QDialog* form) {
            QLineEdit* edit = searchEdit(form);
            typeText(edit, QStringLiteral("000"));
            tapGridRow(grid(form), 1, 1);
            // The tap moved the focus into the grid, and b_key must take it back.
            QCOMPARE(QApplication::focusWidget(), grid(form));
            tap(form, "b_key");
            QCOMPARE(QApplication::focusWidget(), edit);
            QCOMPARE(edit->selectedText(), QStringLiteral("000")); // the next scan replaces it
            typeText(edit, QStringLiteral("5"));
            // Typing 5 replaces the selected 000, so the search is 5 alone and finds only 51234.
            QCOMPARE(column(form, 0), QStringList{"51234"});
        });
    }

    void failedQueryLeavesTheListEmpty() {
        // Dropping mm_com makes every lookup query fail.
        QVERIFY(Database1().ExecSql(Database1().QyInsert, QStringLiteral("drop table mm_com")));
        NextMessage shown;
        openLookup(true, [](QDialog* form) {
            QCOMPARE(grid(form)->rowCount(), 0);
            QCOMPARE(count(form), QStringLiteral("검색 건수 : 0"));
            typeText(searchEdit(form), QStringLiteral("가"));
            QCOMPARE(grid(form)->rowCount(), 0);
            tap(form, "b_ok");
            QVERIFY(form->isVisible());
        });
        QCOMPARE(shown.text(), QStringLiteral("거래처 코드를 입력하세요."));
        QCOMPARE(logFiles().size(), 1); // the failed statements are logged
        // The table is recreated because the device, and its database, last for the whole test
        // case.
        UpgradeDatabase(Database1());
        QVERIFY(Database1().TableExists(QStringLiteral("mm_com")));
    }

    void unwritableSettingsKeepTheLookupOpen() {
        // A file where the User folder belongs: the settings file cannot be written.
        const QString userDir = NativePath(Paths().userDir);
        // The user folder is removed and a plain file is created at its path, so no settings file
        // can be written under it.
        QVERIFY(QDir(userDir).removeRecursively());
        QFile blocker(QDir::cleanPath(userDir));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        NextMessage shown;
        bool open = false;
        openLookup(true, [&](QDialog* form) {
            tap(form, "b_ok");
            open = form->isVisible();
        });
        // The folder is restored before any check, so a failing check cannot leave later tests
        // unable to write settings.
        QVERIFY(blocker.remove());
        QVERIFY(QDir().mkpath(userDir));
        QCOMPARE(shown.text(), QStringLiteral("설정을 저장할 수 없습니다."));
        QVERIFY(open);
        QVERIFY(!DialogConfirmed);
        QCOMPARE(Settings.com_cd, QString());
    }
};

QTEST_MAIN(TestFrmMm_com)
#include "test_frmmm_com.moc"
