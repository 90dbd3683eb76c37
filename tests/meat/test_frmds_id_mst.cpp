/*
 * Tests the lookup screen that shows one animal's master row for a scanned number. initTestCase
 * seeds the code tables and three ds_id_mst rows once, and init does not reset them. Each test
 * opens TFrmDs_id_mst through openLookup, types into e_find_cd, submits with Enter or b_query, and
 * reads the seven read-only edits. The cases cover the empty first view, names resolved from the
 * code tables (left empty when a code is not found), short input that does nothing, unknown
 * numbers, a failing query and closing.
 */
#include "meat/frmds_id_mst.h"
#include "shell/dialogs.h"
#include "shell/screens.h"
#include "support/snapshot.h"
#include "support/testdevice.h"
#include "support/testsql.h"
#include "support/uidriver.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace mvpda;
using namespace Qt::StringLiterals;

namespace {

const QString Form = QStringLiteral("FrmDs_id_mst");

// This order is the order of the values shown() returns and of the expected lists in the test
// data.
const char* const ShownEdits[] = {"e_id_no", "e_big",       "e_yuk",      "e_sex_nm",
                                  "e_grd",   "e_dochuk_nm", "e_dochuk_dt"};

// Values are id_no, big_cd, yuk_cd, sex_cd, grd_cd, dochuk_nm and dochuk_dt, in that order.
// gagong_nm is fixed, so exactly seven strings are needed.
void animal(Database& db, const QStringList& columns) {
    execSql(
        db,
        QStringLiteral("insert into ds_id_mst (id_no, big_cd, yuk_cd, sex_cd, grd_cd, dochuk_nm, "
                       "dochuk_dt, gagong_nm) values (?, ?, ?, ?, ?, ?, ?, '가공')"),
        QVariantList(columns.begin(), columns.end()));
}

QLineEdit* searchEdit(QDialog* form) {
    return control<QLineEdit>(form, "e_find_cd");
}

QStringList shown(QDialog* form) {
    QStringList values;
    for (const char* name : ShownEdits)
        values << control<QLineEdit>(form, name)->text();
    return values;
}

// Types the text and then submits it, by Return by default or by tapping b_query otherwise.
void lookUp(QDialog* form, const QString& text, bool byEnter = true) {
    typeText(searchEdit(form), text);
    if (byEnter)
        QTest::keyClick(searchEdit(form), Qt::Key_Return);
    else
        tap(form, "b_query");
}

// Seven empty strings, which is what the edits show when no row is displayed.
const QStringList Empty(std::size(ShownEdits));

} // namespace

class TestFrmDs_id_mst : public QObject {
    Q_OBJECT
    TestDevice device;

    Database& db() { return device.db(); }
    SharedState& shared() { return device.shared(); }

    // Opens the lookup, runs `act` on it and closes it unless `act` did.
    void openLookup(const std::function<void(QDialog*)>& act) {
        // `act` is captured by value, so the handler keeps its own copy.
        onShown(Form, [act](QDialog* form) {
            act(form);
            if (form->isVisible())
                tap(form, "b_close");
        });
        OpenForm<TFrmDs_id_mst>(device.terminal(), Form);
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(device.start());
        CreateCommonDialogs(device.terminal());
        execSql(db(), QStringLiteral("insert into ds_big (big_cd, big_nm) values ('01', '소')"));
        execSql(db(), QStringLiteral("insert into ds_yuk (big_cd, yuk_cd, yuk_nm) values "
                                     "('01', '0101', '한우')"));
        execSql(db(), QStringLiteral("insert into ds_sex (sex_cd, sex_nm) values ('1', '암')"));
        animal(db(), {u"002012345678"_s, u"01"_s, u"0101"_s, u"1"_s, u"1+"_s, u"협신식품"_s,
                      u"2026-02-27"_s});
        // Sex code 9 is not in ds_sex, so the sex field shows empty while the other names resolve.
        animal(db(), {u"002087654321"_s, u"01"_s, u"0101"_s, u"9"_s, u"2"_s, u"도드람"_s,
                      u"2026-03-01"_s});
        // Kind 77 and sub-kind 7777 are missing from ds_big and ds_yuk, so both names show empty
        // even though sex 1 resolves.
        animal(db(), {u"410002223333"_s, u"77"_s, u"7777"_s, u"1"_s, u""_s, u""_s, u""_s});
    }
    void cleanupTestCase() { DestroyCommonDialogs(); }
    void init() {
        // Only log files and shared state are reset, and the seeded master rows are shared by
        // every test.
        device.removeLogFiles();
        shared().ScreenTitle = QStringLiteral("조회업무 > 개체마스타 검색");
        shared().DialogConfirmed = false;
    }

    void opensEmptyForAScan() {
        openLookup([](QDialog* form) {
            QCOMPARE(form->size(), QSize(240, 340));
            QCOMPARE(control<QLabel>(form, "L_title")->text(),
                     QStringLiteral("조회업무 > 개체마스타 검색"));
            QCOMPARE(searchEdit(form)->text(), QString());
            QCOMPARE(shown(form), Empty);
            // Focus starts in the search field, so a scan goes straight into it.
            QCOMPARE(QApplication::focusWidget(), searchEdit(form));
            // The shown fields are no stops on the way.
            QTest::keyClick(searchEdit(form), Qt::Key_Tab);
            // Tab keeps focus in the search field because the shown fields are not in the tab
            // order.
            QCOMPARE(QApplication::focusWidget(), searchEdit(form));
        });
    }

    void showsTheMastersRow_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("byEnter");
        QTest::addColumn<QStringList>("values");
        QTest::newRow("Enter") << u"002012345678"_s << true
                               << QStringList{u"002012345678"_s, u"소"_s, u"한우"_s,
                                              u"암"_s,           u"1+"_s, u"협신식품"_s,
                                              u"2026-02-27"_s};
        QTest::newRow("검색") << u"002012345678"_s << false
                              << QStringList{u"002012345678"_s, u"소"_s, u"한우"_s,
                                             u"암"_s,           u"1+"_s, u"협신식품"_s,
                                             u"2026-02-27"_s};
        QTest::newRow("sex not in ds_sex")
            << "002087654321" << true
            << QStringList{u"002087654321"_s, u"소"_s,        u"한우"_s, u""_s, u"2"_s,
                           u"도드람"_s,       u"2026-03-01"_s};
        QTest::newRow("kind and sub-kind unknown")
            << u"410002223333"_s << false
            << QStringList{u"410002223333"_s, u""_s, u""_s, u"암"_s, u""_s, u""_s, u""_s};
    }
    void showsTheMastersRow() {
        QFETCH(QString, id);
        QFETCH(bool, byEnter);
        QFETCH(QStringList, values);
        openLookup([&](QDialog* form) {
            lookUp(form, id, byEnter);
            QCOMPARE(shown(form), values);
            // A successful lookup clears the typed number and keeps focus in the search field for
            // the next scan.
            QCOMPARE(searchEdit(form)->text(), QString());
            QCOMPARE(QApplication::focusWidget(), searchEdit(form));
            QVERIFY(form->isVisible());
            // Only the Enter row saves a snapshot under the form's name.
            if (QLatin1String(QTest::currentDataTag()) == QLatin1String("Enter"))
                saveSnapshot(form, Form);
        });
        QCOMPARE(device.logFiles(), QStringList());
    }

    void shortTextDoesNothing_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("byEnter");
        // Three characters are ignored by both Enter and the search button, while four characters
        // are looked up, as unknownNumberIsLeftSelected shows.
        QTest::newRow("three characters, Enter") << "002" << true;
        QTest::newRow("three characters, 검색") << "002" << false;
        QTest::newRow("empty") << "" << false;
    }
    void shortTextDoesNothing() {
        QFETCH(QString, typed);
        QFETCH(bool, byEnter);
        openLookup([&](QDialog* form) {
            // A row is found first, so the test can show that short input leaves it on screen.
            lookUp(form, QStringLiteral("002012345678"));
            const QStringList before = shown(form);
            lookUp(form, typed, byEnter);
            QCOMPARE(searchEdit(form)->text(), typed);
            QCOMPARE(shown(form), before);
        });
    }

    void unknownNumberIsLeftSelected_data() {
        QTest::addColumn<QString>("typed");
        QTest::newRow("not downloaded") << "002099999999";
        QTest::newRow("four characters") << "0020";
        // Text with quotes is looked up like any other number and matches no row.
        QTest::newRow("quoted condition") << "' or ''='";
    }
    void unknownNumberIsLeftSelected() {
        QFETCH(QString, typed);
        openLookup([&](QDialog* form) {
            lookUp(form, QStringLiteral("002012345678"));
            lookUp(form, typed);
            // An unknown number clears the fields and leaves the typed text selected.
            QCOMPARE(shown(form), Empty);
            QCOMPARE(searchEdit(form)->text(), typed);
            QCOMPARE(searchEdit(form)->selectedText(), typed);
            // The next scan replaces it.
            lookUp(form, QStringLiteral("002087654321"));
            QCOMPARE(shown(form).first(), QStringLiteral("002087654321"));
        });
        QCOMPARE(device.logFiles(), QStringList());
    }

    void failedQueryGivesTheTextBack() {
        // Renaming the table makes the lookup query fail. It is renamed back afterwards because
        // the other tests share these rows.
        execSql(db(), QStringLiteral("alter table ds_id_mst rename to ds_id_mst_away"));
        openLookup([](QDialog* form) {
            lookUp(form, QStringLiteral("002012345678"));
            // On failure the typed text is kept, not cleared, and the failure writes one log file.
            QCOMPARE(searchEdit(form)->text(), QStringLiteral("002012345678"));
            QCOMPARE(shown(form), Empty);
            QVERIFY(form->isVisible());
        });
        execSql(db(), QStringLiteral("alter table ds_id_mst_away rename to ds_id_mst"));
        QCOMPARE(device.logFiles().size(), 1);
    }

    void closing_data() {
        QTest::addColumn<bool>("escape");
        QTest::addColumn<bool>("confirmedAfter");
        QTest::newRow("닫기 clears the flag") << false << false;
        QTest::newRow("Esc leaves the flag") << true << true;
    }
    void closing() {
        QFETCH(bool, escape);
        QFETCH(bool, confirmedAfter);
        // Set to true first so the test can tell whether closing clears it.
        shared().DialogConfirmed = true;
        bool closed = false;
        openLookup([&](QDialog* form) {
            lookUp(form, QStringLiteral("002012345678"));
            if (escape)
                QTest::keyClick(searchEdit(form), Qt::Key_Escape);
            else
                tap(form, "b_close");
            closed = !form->isVisible();
        });
        QVERIFY(closed);
        QCOMPARE(shared().DialogConfirmed, confirmedAfter);
        // Every opening starts empty.
        openLookup([](QDialog* form) { QCOMPARE(shown(form), Empty); });
    }
};

QTEST_MAIN(TestFrmDs_id_mst)
#include "test_frmds_id_mst.moc"
