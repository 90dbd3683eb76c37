/*
 * Checks shell helpers: QueryToGrid and QueryToGridMarked filling a table widget from database
 * records, PressKey feeding virtual key codes to the focused widget, and Delay and WaitUntil
 * processing events while they wait. init rebuilds co_sale in a file under the temporary directory
 * with two rows before each test, and cleanup releases the database.
 */
#include "core/database.h"
#include "core/wait.h"
#include "shell/grid.h"
#include "shell/keys.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace mvpda;
using namespace Qt::StringLiterals;

class TestGridKeys : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    // Recreated for each test; the temporary directory and its file last for the whole run.
    std::unique_ptr<Database> db;

private Q_SLOTS:
    void init() {
        db = std::make_unique<Database>(QStringLiteral("grid"), Database::Logger());
        db->setFile(dir.filePath(QStringLiteral("g.db")));
        // The table is dropped first because the file persists between tests and would otherwise
        // keep earlier rows.
        QVERIFY(db->ExecSql(db->QyInsert, QStringLiteral("drop table if exists co_sale")));
        QVERIFY(db->ExecSql(db->QyInsert,
                            QStringLiteral("create table co_sale (sale_dt varchar(10), "
                                           "item_nm varchar(50), sale_wt double, cnt double)")));
        // The second row has an empty name and whole numbers, which the marked fill shows
        // differently.
        for (const QStringList& row :
             {QStringList{u"2026-12-01"_s, u"등심"_s, u"12.345"_s, u"1234.5"_s},
              QStringList{u"2026-12-02"_s, u""_s, u"3"_s, u"7"_s}})
            QVERIFY(db->ExecSql(db->QyInsert,
                                QStringLiteral("insert into co_sale values (?, ?, ?, ?)"),
                                {row[0], row[1], row[2], row[3]}));
    }
    void cleanup() { db.reset(); }

    void gridShowsNumbersAndMarks() {
        QTableWidget grid(0, 4);
        const auto records =
            db->SelectRecords(QStringLiteral("select * from co_sale order by sale_dt"));
        QVERIFY(records);
        // The plain fill drops the fraction and groups thousands: 12.345 reads 12 and 1234.5 reads
        // 1,234; the first row becomes current.
        QueryToGrid(*records, &grid);
        QCOMPARE(grid.rowCount(), 2);
        QCOMPARE(grid.item(0, 0)->text(), QStringLiteral("2026-12-01"));
        QCOMPARE(grid.item(0, 2)->text(), QStringLiteral("12"));
        QCOMPARE(grid.item(0, 3)->text(), QStringLiteral("1,234"));
        QCOMPARE(grid.item(1, 1)->text(), QString());
        QCOMPARE(grid.currentRow(), 0);

        // Refilling the same grid replaces its contents: the weight now shows two decimals (12.345
        // reads 12.34), the empty name shows a mark and 7 stays whole.
        QueryToGridMarked(*records, &grid);
        QCOMPARE(grid.item(0, 2)->text(), QStringLiteral("12.34"));
        QCOMPARE(grid.item(1, 1)->text(), QStringLiteral("미등록"));
        QCOMPARE(grid.item(1, 3)->text(), QStringLiteral("7"));
    }

    void pressKeyTypesIntoTheFocusedEdit() {
        QLineEdit edit;
        edit.show();
        // PressKey targets the focused widget, so the window must be active first.
        QVERIFY(QTest::qWaitForWindowActive(&edit));
        edit.setFocus();
        QSignalSpy entered(&edit, &QLineEdit::returnPressed);
        // Traced: 1, 2, period, 5 give 12.5, backspace removes the 5, 7 gives 12.7, and Return
        // emits returnPressed once.
        for (int key : {int('1'), int('2'), VK_PERIOD, int('5'), VK_BACK, int('7'), VK_RETURN})
            PressKey(key);
        // QTRY waits because the keys may arrive through the event queue.
        QTRY_COMPARE(entered.count(), 1);
        QCOMPARE(edit.text(), QStringLiteral("12.7"));
    }

    void delayKeepsTimersRunning() {
        bool fired = false;
        QTimer::singleShot(20, [&] { fired = true; });
        // The 60 ms delay outlasts the 20 ms timer, which can fire only if Delay processes events.
        Delay(60);
        QVERIFY(fired);
        bool done = false;
        QTimer::singleShot(10, [&] { done = true; });
        // Returns once the predicate holds, which needs the 10 ms timer to run.
        WaitUntil([&] { return done; });
        QVERIFY(done);
    }
};

QTEST_MAIN(TestGridKeys)
#include "test_grid_keys.moc"
