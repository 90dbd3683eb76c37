/*
 * Tests the screen that lists shipment counts per customer and lets the user pick one. init
 * reseeds mm_cust and co_sale before every test, so customer 10001 has 12 sales, 20002 has 1 and
 * 30003 has 2 with no master row. Each test reads the counts with CountsPerCustomer and hands them
 * to TFrmDs_count through LoadCounts. It then drives the dialog from an onShown handler, which is
 * registered before OpenForm so it runs once the screen appears. After the dialog closes, the test
 * checks what the choice left in the shared state, the settings file, the loaded settings and the
 * log folder.
 */
#include "meat/base/customers.h"
#include "meat/frmds_count.h"
#include "shell/dialogs.h"
#include "shell/screens.h"
#include "support/snapshot.h"
#include "support/testdevice.h"
#include "support/testsql.h"
#include "support/uidriver.h"
#include "terminal/schema.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTableWidget>
#include <QTest>

using namespace mvpda;
using namespace Qt::StringLiterals;

namespace {

const QString Form = QStringLiteral("FrmDs_count");

// The counts of a work table as the shipment list loads them: none when they cannot be read.
QList<CustomerCount> countsOf(Database& db, const QString& table) {
    // A failing query gives no value, and that becomes an empty list, so the screen gets no lines.
    // The failing-query case in nothingToChoose relies on this and expects exactly one log file
    // from it.
    return CountsPerCustomer(db, table).value_or(QList<CustomerCount>());
}

// Adds one master row. Codes that have sales but no master row still show up in the counts with an
// empty name.
void customer(Database& db, const QString& code, const QString& name) {
    execSql(db, QStringLiteral("insert into mm_cust (cust_cd, cust_nm) values (?, ?)"),
            {code, name});
}

// Inserts `count` sales, each with its own prod_no such as SLIP10001-0 and SLIP10001-1. The 12, 1
// and 2 inserted in init show up as the counts "12 건", "1 건" and "2 건".
void shipments(Database& db, const QString& code, int count) {
    for (int i = 0; i < count; ++i)
        execSql(db,
                QStringLiteral("insert into co_sale (sale_dt, cust_cd, prod_no, sale_tm, sale_wt) "
                               "values ('2026-03-02', ?, ?, '10:00:00', 1.5)"),
                {code, QStringLiteral("SLIP%1-%2").arg(code).arg(i)});
}

QTableWidget* grid(QDialog* form) {
    return control<QTableWidget>(form, "StringGrid2");
}

// Collects every cell's text row by row, so one QCOMPARE can check the whole grid.
QList<QStringList> lines(QDialog* form) {
    QList<QStringList> shown;
    for (int row = 0; row < grid(form)->rowCount(); ++row) {
        QStringList line;
        for (int column = 0; column < grid(form)->columnCount(); ++column)
            line << grid(form)->item(row, column)->text();
        shown << line;
    }
    return shown;
}

} // namespace

class TestFrmDs_count : public QObject {
    Q_OBJECT
    TestDevice device;

    Database& db() { return device.db(); }
    SharedState& shared() { return device.shared(); }

    // Loads the screen with the counts of co_sale, runs `act` on it once shown and closes it
    // unless `act` did.
    void openCounts(const std::function<void(QDialog*)>& act) {
        // The handler is in place before OpenForm, so it is ready when the screen shows.
        onShown(Form, [act](QDialog* form) {
            act(form);
            // Taps close only if `act` left the screen open, so a test that selects or closes
            // itself does not get a second tap.
            if (form->isVisible())
                tap(form, "b_pnlClose");
        });
        // Counts are read from co_sale up front, the same way the shipment list loads them, and
        // passed in through LoadCounts.
        const QList<CustomerCount> counts = countsOf(db(), QStringLiteral("co_sale"));
        OpenForm<TFrmDs_count>(device.terminal(), Form,
                               [&counts](TFrmDs_count& screen) { screen.LoadCounts(counts); });
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(device.start());
        CreateCommonDialogs(device.terminal());
    }
    void cleanupTestCase() { DestroyCommonDialogs(); }
    void init() {
        // Each test starts from the current schema and the same five sales rows.
        UpgradeDatabase(db());
        execSql(db(), QStringLiteral("delete from co_sale"));
        execSql(db(), QStringLiteral("delete from mm_cust"));
        customer(db(), QStringLiteral("10001"), QStringLiteral("한우명가"));
        customer(db(), QStringLiteral("20002"), QStringLiteral("다솜정육"));
        shipments(db(), QStringLiteral("10001"), 12);
        shipments(db(), QStringLiteral("20002"), 1);
        shipments(db(), QStringLiteral("30003"), 2); // not in the customer master
        // With the settings file removed, storedSetting reads "missing" until a choice is actually
        // written, which the close and no-choice tests check.
        QFile::remove(device.terminal().NativePath(device.terminal().paths().settingsFile));
        device.removeLogFiles();
        device.terminal().LoadSettings();
        shared().ScreenTitle = QStringLiteral("출고업무 > 출고내역 조회");
        // Reset so each test sees only whether its own action set the flag.
        shared().DialogConfirmed = false;
    }

    void listsRowsPerCustomer() {
        openCounts([](QDialog* form) {
            QCOMPARE(form->size(), QSize(240, 340));
            QCOMPARE(control<QLabel>(form, "L_title")->text(),
                     QStringLiteral("출고업무 > 출고내역 조회"));
            QTableWidget* list = grid(form);
            QCOMPARE(list->horizontalHeaderItem(0)->text(), QStringLiteral("코드"));
            QCOMPARE(list->horizontalHeaderItem(1)->text(), QStringLiteral("거래처명"));
            QCOMPARE(list->horizontalHeaderItem(2)->text(), QStringLiteral("건수"));
            QCOMPARE(list->columnWidth(0), 60);
            QCOMPARE(list->columnWidth(1), 98);
            QCOMPARE(list->columnWidth(2), 57);
            // Lines are in code order and counts are shown as "N 건". Code 30003, which has no
            // master row, gets an empty name.
            QCOMPARE(lines(form), (QList<QStringList>{{u"10001"_s, u"한우명가"_s, u"12 건"_s},
                                                      {u"20002"_s, u"다솜정육"_s, u"1 건"_s},
                                                      {u"30003"_s, u""_s, u"2 건"_s}}));
            // The first line starts out current, so selecting without tapping picks 10001.
            QCOMPARE(list->currentRow(), 0);
            saveSnapshot(form, Form);
        });
        // Loading and showing the list writes no log file.
        QCOMPARE(device.logFiles(), QStringList());
    }

    void choosingALineMakesItTheCustomer_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        // Row -1 means no tap, so the preselected first line is the one chosen.
        QTest::newRow("first line, selected at start") << -1 << "10001"
                                                       << "한우명가";
        QTest::newRow("tapped line") << 1 << "20002"
                                     << "다솜정육";
        QTest::newRow("not in the customer master") << 2 << "30003"
                                                    << "";
    }
    void choosingALineMakesItTheCustomer() {
        QFETCH(int, row);
        QFETCH(QString, code);
        QFETCH(QString, name);
        bool closed = false;
        openCounts([&](QDialog* form) {
            if (row >= 0)
                tapGridRow(grid(form), row, 1);
            tap(form, "b_pnlSelect");
            // Select closes the screen once a line with a code is current.
            closed = !form->isVisible();
        });
        QVERIFY(closed);
        QVERIFY(shared().DialogConfirmed);
        // The choice reaches the status text, the written settings file and the loaded settings
        // alike.
        QCOMPARE(shared().StatusText, code);
        QCOMPARE(device.storedSetting("cust_cd"), code);
        QCOMPARE(device.storedSetting("cust_nm"), name);
        QCOMPARE(device.settings().cust_cd, code);
        QCOMPARE(device.settings().cust_nm, name);
    }

    void nothingToChoose_data() {
        QTest::addColumn<QString>("table"); // whose counts are loaded; empty: `counts`
        QTest::addColumn<QList<CustomerCount>>("counts");
        QTest::addColumn<int>("listed");
        QTest::addColumn<int>("logged");
        // Reading a missing table yields no lines and one log file. An empty list yields no lines
        // and no log.
        QTest::newRow("failing query")
            << QStringLiteral("no_such_table") << QList<CustomerCount>() << 0 << 1;
        QTest::newRow("no rows") << QString() << QList<CustomerCount>() << 0 << 0;
        // A line without a code is listed, but selecting it does not close the screen, confirm the
        // dialog or save anything.
        QTest::newRow("line without a code")
            << QString() << QList<CustomerCount>{{QString(), QStringLiteral("이름만"), 3}} << 1
            << 0;
    }
    void nothingToChoose() {
        QFETCH(QString, table);
        QFETCH(QList<CustomerCount>, counts);
        QFETCH(int, listed);
        QFETCH(int, logged);
        if (!table.isEmpty())
            counts = countsOf(db(), table);
        bool open = false;
        onShown(Form, [&](QDialog* form) {
            QCOMPARE(grid(form)->rowCount(), listed);
            tap(form, "b_pnlSelect");
            // Records whether select left the screen open before close is tapped.
            open = form->isVisible();
            tap(form, "b_pnlClose");
        });
        // A screen loaded before starts empty again.
        const QList<CustomerCount> before = countsOf(db(), QStringLiteral("co_sale"));
        OpenForm<TFrmDs_count>(device.terminal(), Form, [&](TFrmDs_count& screen) {
            screen.LoadCounts(before);
            screen.LoadCounts(counts);
        });
        QVERIFY(open);
        QVERIFY(!shared().DialogConfirmed);
        // Nothing was written, so the key is still absent from the settings file removed in init.
        QCOMPARE(device.storedSetting("cust_cd"), QStringLiteral("missing"));
        QCOMPARE(device.logFiles().size(), logged);
    }

    void closing_data() {
        QTest::addColumn<bool>("escape");
        QTest::addColumn<bool>("confirmedAfter");
        QTest::newRow("창닫기 clears the flag") << false << false;
        // Esc closes without clearing DialogConfirmed, whereas the close button resets it to
        // false.
        QTest::newRow("Esc leaves the flag") << true << true;
    }
    void closing() {
        QFETCH(bool, escape);
        QFETCH(bool, confirmedAfter);
        // Set to true first so the test can tell whether closing clears it.
        shared().DialogConfirmed = true;
        bool closed = false;
        openCounts([&](QDialog* form) {
            // A line is made current before closing, so the test also shows that closing stores no
            // customer.
            tapGridRow(grid(form), 1, 1);
            if (escape)
                QTest::keyClick(grid(form), Qt::Key_Escape);
            else
                tap(form, "b_pnlClose");
            closed = !form->isVisible();
        });
        QVERIFY(closed);
        QCOMPARE(shared().DialogConfirmed, confirmedAfter);
        QCOMPARE(device.storedSetting("cust_cd"), QStringLiteral("missing"));
    }

    void unwritableSettingsKeepTheScreenOpen() {
        // A file where the User folder belongs: the settings file cannot be written.
        const QString userDir = device.terminal().NativePath(device.terminal().paths().userDir);
        // The user folder is deleted and a plain file is created at its path, so writing the
        // settings file fails.
        QVERIFY(QDir(userDir).removeRecursively());
        QFile blocker(QDir::cleanPath(userDir));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // Records the text of the message the screen shows next.
        NextMessage shown;
        bool open = false;
        openCounts([&](QDialog* form) {
            tap(form, "b_pnlSelect");
            open = form->isVisible();
        });
        // The folder is restored before the checks, so a failing QCOMPARE, which returns from the
        // test, does not leave it blocked for later tests.
        QVERIFY(blocker.remove());
        QVERIFY(QDir().mkpath(userDir));
        QCOMPARE(shown.text(), QStringLiteral("설정을 저장할 수 없습니다."));
        QVERIFY(open);
        QVERIFY(!shared().DialogConfirmed);
        // The loaded settings stay without a customer, because the write failed and the file was
        // removed in init.
        QCOMPARE(device.settings().cust_cd, QString());
    }
};

QTEST_MAIN(TestFrmDs_count)
#include "test_frmds_count.moc"
