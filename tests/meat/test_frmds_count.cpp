#include "core/ini.h"
#include "core/settings.h"
#include "shell/screens.h"
#include "meat/frmds_count.h"
#include "support/snapshot.h"
#include "support/testdevice.h"
#include "support/testsql.h"
#include "support/uidriver.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>

using namespace mvpda;

namespace {

const QString Form = QStringLiteral("FrmDs_count");

// The rows of co_sale per customer, as the shipment list asks for them.
const QString SaleCounts = QStringLiteral(
    "select A.cust_cd as cust_cd, B.cust_nm as cust_nm, count(*) as cnt_ from co_sale A "
    "left outer join mm_cust B on A.cust_cd = B.cust_cd group by A.cust_cd order by A.cust_cd");

void customer(const QString& code, const QString& name) {
    execSql(QStringLiteral("insert into mm_cust (cust_cd, cust_nm) values (?, ?)"), {code, name});
}

void shipments(const QString& code, int count) {
    for (int i = 0; i < count; ++i)
        execSql(QStringLiteral("insert into co_sale (sale_dt, cust_cd, prod_no, sale_tm, sale_wt) "
                               "values ('2026-03-02', ?, ?, '10:00:00', 1.5)"),
                {code, QStringLiteral("SLIP%1-%2").arg(code).arg(i)});
}

QTableWidget* grid(QDialog* form) {
    return control<QTableWidget>(form, "StringGrid2");
}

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

// Loads the screen with `sql`, runs `act` on it once shown and closes it unless `act` did.
void openCounts(const QString& sql, const std::function<void(QDialog*)>& act) {
    onShown(Form, [act](QDialog* form) {
        act(form);
        if (form->isVisible())
            tap(form, "b_pnlClose");
    });
    OpenForm<TFrmDs_count>(Form, [&sql](TFrmDs_count& counts) { counts.LoadCounts(sql); });
}

} // namespace

class TestFrmDs_count : public QObject {
    Q_OBJECT
    TestDevice device;

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(device.start());
        CreateCommonDialogs();
    }
    void cleanupTestCase() {
        DestroyCommonDialogs();
        device.stop();
    }
    void init() {
        UpgradeDatabase(Database1());
        execSql(QStringLiteral("delete from co_sale"));
        execSql(QStringLiteral("delete from mm_cust"));
        customer(QStringLiteral("10001"), QStringLiteral("한우명가"));
        customer(QStringLiteral("20002"), QStringLiteral("다솜정육"));
        shipments(QStringLiteral("10001"), 12);
        shipments(QStringLiteral("20002"), 1);
        shipments(QStringLiteral("30003"), 2); // not in the customer master
        QFile::remove(NativePath(Paths().settingsFile));
        for (const QString& file : logFiles())
            QDir(NativePath(Paths().logDir)).remove(file);
        LoadSettings();
        ScreenTitle = QStringLiteral("출고업무 > 출고내역 조회");
        DialogConfirmed = false;
    }

    void listsRowsPerCustomer() {
        openCounts(SaleCounts, [](QDialog* form) {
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
            QCOMPARE(lines(form), (QList<QStringList>{{"10001", "한우명가", "12 건"},
                                                      {"20002", "다솜정육", "1 건"},
                                                      {"30003", "", "2 건"}}));
            QCOMPARE(list->currentRow(), 0);
            saveSnapshot(form, Form);
        });
        QCOMPARE(logFiles(), QStringList());
    }

    void choosingALineMakesItTheCustomer_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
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
        openCounts(SaleCounts, [&](QDialog* form) {
            if (row >= 0)
                tapGridRow(grid(form), row, 1);
            tap(form, "b_pnlSelect");
            closed = !form->isVisible();
        });
        QVERIFY(closed);
        QVERIFY(DialogConfirmed);
        QCOMPARE(StatusText, code);
        QCOMPARE(storedSetting("cust_cd"), code);
        QCOMPARE(storedSetting("cust_nm"), name);
        QCOMPARE(Settings.cust_cd, code);
        QCOMPARE(Settings.cust_nm, name);
    }

    void nothingToChoose_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("listed");
        QTest::addColumn<int>("logged");
        QTest::addColumn<bool>("warned");
        QTest::newRow("failing query")
            << QStringLiteral("select cust_cd, cust_nm, cnt_ from no_such_table") << 0 << 1
            << false;
        QTest::newRow("no rows") << QStringLiteral("select cust_cd, '' as cust_nm, 0 as cnt_ from "
                                                   "co_sale where cust_cd = 'none'")
                                 << 0 << 0 << false;
        QTest::newRow("count column missing")
            << QStringLiteral("select cust_cd, cust_nm from mm_cust") << 0 << 0 << true;
        QTest::newRow("line without a code")
            << QStringLiteral("select '' as cust_cd, '이름만' as cust_nm, 3 as cnt_") << 1 << 0
            << false;
    }
    void nothingToChoose() {
        QFETCH(QString, sql);
        QFETCH(int, listed);
        QFETCH(int, logged);
        QFETCH(bool, warned);
        if (warned)
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression(QStringLiteral("^LoadCounts: .*cnt_")));
        bool open = false;
        onShown(Form, [&](QDialog* form) {
            QCOMPARE(grid(form)->rowCount(), listed);
            tap(form, "b_pnlSelect");
            open = form->isVisible();
            tap(form, "b_pnlClose");
        });
        // A screen loaded before starts empty again.
        OpenForm<TFrmDs_count>(Form, [&sql](TFrmDs_count& counts) {
            counts.LoadCounts(SaleCounts);
            counts.LoadCounts(sql);
        });
        QVERIFY(open);
        QVERIFY(!DialogConfirmed);
        QCOMPARE(storedSetting("cust_cd"), QStringLiteral("missing"));
        QCOMPARE(logFiles().size(), logged);
    }

    void closing_data() {
        QTest::addColumn<bool>("escape");
        QTest::addColumn<bool>("confirmedAfter");
        QTest::newRow("창닫기 clears the flag") << false << false;
        QTest::newRow("Esc leaves the flag") << true << true;
    }
    void closing() {
        QFETCH(bool, escape);
        QFETCH(bool, confirmedAfter);
        DialogConfirmed = true;
        bool closed = false;
        openCounts(SaleCounts, [&](QDialog* form) {
            tapGridRow(grid(form), 1, 1);
            if (escape)
                QTest::keyClick(grid(form), Qt::Key_Escape);
            else
                tap(form, "b_pnlClose");
            closed = !form->isVisible();
        });
        QVERIFY(closed);
        QCOMPARE(DialogConfirmed, confirmedAfter);
        QCOMPARE(storedSetting("cust_cd"), QStringLiteral("missing"));
    }

    void unwritableSettingsKeepTheScreenOpen() {
        // A file where the User folder belongs: the settings file cannot be written.
        const QString userDir = NativePath(Paths().userDir);
        QVERIFY(QDir(userDir).removeRecursively());
        QFile blocker(QDir::cleanPath(userDir));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        NextMessage shown;
        bool open = false;
        openCounts(SaleCounts, [&](QDialog* form) {
            tap(form, "b_pnlSelect");
            open = form->isVisible();
        });
        QVERIFY(blocker.remove());
        QVERIFY(QDir().mkpath(userDir));
        QCOMPARE(shown.text(), QStringLiteral("설정을 저장할 수 없습니다."));
        QVERIFY(open);
        QVERIFY(!DialogConfirmed);
        QCOMPARE(Settings.cust_cd, QString());
    }
};

QTEST_MAIN(TestFrmDs_count)
#include "test_frmds_count.moc"
