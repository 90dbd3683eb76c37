/*
 * Checks the Database wrapper and EventLog inside a temporary folder. Before each test, init gives
 * the test a fresh database file holding an items table, plus a log callback that records every
 * text it receives and returns logWritable. The tests run statements through ExecSql, OpenQuery,
 * SelectRecords, the column helpers and the Transaction guard. They then compare the stored rows,
 * read back through items(), with what was logged. Because the callback is the only place failures
 * show up, the tests count its entries to pin down how many refusals or failures were reported.
 */
#include "core/database.h"
#include "core/eventlog.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace mvpda;
using namespace Qt::StringLiterals;

namespace {

// item_cd is the primary key, so inserting the same code a second time fails; the duplicate-key
// tests rely on this.
const QString CreateItems =
    QStringLiteral("create table items (item_cd varchar(14) primary key, item_nm varchar(50))");
const QString InsertItem = QStringLiteral("insert into items (item_cd, item_nm) values (?, ?)");

} // namespace

class TestDatabase : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    // Every text the Database hands to its log callback, in order of arrival; init empties it
    // before each test.
    QStringList logged;
    // The callback returns this value, so a test can make the log report that it could not be
    // written.
    bool logWritable = true;
    std::unique_ptr<Database> db;

    // Returns rows ordered by code as "code|name", e.g. "8801|우유". A failed select returns the
    // single entry "query failed", so a broken query can be told apart from an empty table.
    QStringList items() {
        QStringList rows;
        const auto records =
            db->SelectRecords(QStringLiteral("select item_cd, item_nm from items order by 1"));
        if (!records)
            return {QStringLiteral("query failed")};
        for (const QSqlRecord& r : *records)
            rows << r.value(0).toString() + u'|' + r.value(1).toString();
        return rows;
    }

private Q_SLOTS:
    // Runs before every test. The old file is removed first, so the create table statement below
    // meets no leftover table and does not fail.
    void init() {
        logged.clear();
        logWritable = true;
        QFile::remove(dir.filePath(QStringLiteral("test.db")));
        // The lambda captures this; that stays valid because cleanup destroys db before the test
        // object goes away.
        db = std::make_unique<Database>(QStringLiteral("test"), [this](const QString& text) {
            logged << text;
            return logWritable;
        });
        db->setFile(dir.filePath(QStringLiteral("test.db")));
        QVERIFY(db->ExecSql(db->QyInsert, CreateItems));
    }
    // Destroys the Database after each test, which releases the file before the next init removes
    // it.
    void cleanup() { db.reset(); }

    // A duplicate key makes the second insert fail and logs the statement text once, without its
    // values, while the first row stays. The two bad selects then add one entry each, bringing the
    // total to 3.
    void failingStatementLogsOnceAndKeepsContent() {
        QVERIFY(db->ExecSql(db->QyInsert, InsertItem, {u"8801"_s, u"우유"_s}));
        QVERIFY(!db->ExecSql(db->QyInsert, InsertItem, {u"8801"_s, u"두부"_s}));
        QCOMPARE(logged, QStringList{InsertItem});
        QCOMPARE(items(), QStringList{u"8801|우유"_s});
        QVERIFY(!db->OpenQuery(db->QySelect, QStringLiteral("select nothing from nowhere")));
        QVERIFY(!db->SelectRecords(QStringLiteral("select nothing from nowhere")));
        QCOMPARE(logged.size(), 3);
    }

    // Settings of the connection hold for every opening of it, on whichever file; one that
    // fails is logged and the connection is used all the same.
    void openStatementsRunAtEveryOpening() {
        const QString cacheSize = QStringLiteral("pragma cache_size");
        db->setOpenStatements({u"pragma cache_size = -123"_s, u"pragma no_such_setting("_s});
        // Closing forces a reopen on the next query, and the open statements run at that point.
        db->close();
        // Reading back the unusual negative size proves the open statement ran on the reopened
        // connection.
        QCOMPARE(db->SelectRecords(cacheSize)->value(0).value(0).toString(), u"-123"_s);
        QCOMPARE(logged, QStringList{u"pragma no_such_setting("_s});
        // Switching files opens again, so the statements run a second time; the malformed one logs
        // a second entry.
        db->setFile(dir.filePath(QStringLiteral("other.db")));
        QCOMPARE(db->SelectRecords(cacheSize)->value(0).value(0).toString(), u"-123"_s);
        QCOMPARE(logged.size(), 2);
        QCOMPARE(items(), QStringList{u"query failed"_s}); // the other file has no items
    }

    // A false from the log callback does not change ExecSql's result: the failing statement still
    // returns false and a valid insert afterwards still returns true.
    void failedLogWriteStillReportsFalse() {
        logWritable = false;
        QVERIFY(
            !db->ExecSql(db->QyInsert, QStringLiteral("insert into missing values (?)"), {u"1"_s}));
        QVERIFY(db->ExecSql(db->QyInsert, InsertItem, {u"8801"_s, u"우유"_s}));
    }

    // The name carries a quote, a closing parenthesis, a statement separator and a comment marker.
    // It is stored character for character and the table survives, which shows values go through
    // placeholders.
    void valuesAreBoundNotSpliced() {
        const QString name = QStringLiteral("O'Brien 한우'); drop table items; --");
        QVERIFY(db->ExecSql(db->QyInsert, InsertItem, {u"8809"_s, name}));
        QCOMPARE(items(), QStringList{QStringLiteral("8809|") + name});
    }

    // ColumnExists matches part of a name and is case-sensitive: "profit_rto" is found inside
    // "old_profit_rto_x" but "PROFIT_RTO" is not. An unknown table gives false and an empty
    // ColumnNames, and names come back in declared order.
    void columnExistsIsASubstringSearch() {
        QVERIFY(db->ExecSql(
            db->QyInsert,
            QStringLiteral("create table tt_buy (buy_dt varchar(10), old_profit_rto_x double)")));
        QVERIFY(db->ColumnExists(QStringLiteral("tt_buy"), QStringLiteral("profit_rto")));
        QVERIFY(!db->ColumnExists(QStringLiteral("tt_buy"), QStringLiteral("PROFIT_RTO")));
        QVERIFY(!db->ColumnExists(QStringLiteral("missing"), QStringLiteral("x")));
        QCOMPARE(db->ColumnNames(QStringLiteral("tt_buy")),
                 (QStringList{u"buy_dt"_s, u"old_profit_rto_x"_s}));
        QCOMPARE(db->ColumnNames(QStringLiteral("missing")), QStringList());
    }

    // Another writer cannot end a transaction: its statements are refused and logged, and the
    // owner's work is committed or rolled back by the owner alone.
    void writesWhileATransactionIsOpenAreRefused() {
        Transaction owner(*db);
        QVERIFY(owner.isOpen());
        QVERIFY(owner.exec(InsertItem, {u"1"_s, u"owner's"_s}));
        QVERIFY(db->inTransaction());

        // The intruding ExecSql, the second guard's exec and its commit each add one log entry,
        // three in all.
        QVERIFY(!db->ExecSql(db->QyInsert, InsertItem, {u"2"_s, u"intruder"_s}));
        Transaction second(*db);
        QVERIFY(!second.isOpen());
        QVERIFY(!second.exec(InsertItem, {u"3"_s, u"second"_s}));
        QVERIFY(!second.commit());
        QCOMPARE(logged.size(), 3);
        // The check uses endsWith because the entry may carry text in front of the refused
        // statement.
        QVERIFY(logged.first().endsWith(InsertItem));

        QVERIFY(owner.isOpen());
        QVERIFY(owner.commit());
        QVERIFY(!db->inTransaction());
        QCOMPARE(items(), QStringList{u"1|owner's"_s});
        QVERIFY(db->ExecSql(db->QyInsert, InsertItem, {u"2"_s, u"after"_s}));
        QCOMPARE(items(), (QStringList{u"1|owner's"_s, u"2|after"_s}));
    }

    // Three ways a transaction can end without commit: the guard leaves scope, rollback is called,
    // or the connection is closed underneath it.
    void uncommittedTransactionIsRolledBack_data() {
        QTest::addColumn<QString>("ending");
        QTest::newRow("guard goes") << "scope";
        QTest::newRow("rollback") << "rollback";
        QTest::newRow("connection closed") << "close";
    }
    void uncommittedTransactionIsRolledBack() {
        QFETCH(QString, ending);
        {
            Transaction transaction(*db);
            QVERIFY(transaction.exec(InsertItem, {u"1"_s, u"lost"_s}));
            if (ending == QLatin1String("rollback"))
                transaction.rollback();
            if (ending == QLatin1String("close"))
                db->close();
            // After a rollback or close the guard reports itself closed and refuses commit. In the
            // "scope" row the guard stays open until the block ends, so these checks are skipped.
            if (ending != QLatin1String("scope")) {
                QVERIFY(!transaction.isOpen());
                QVERIFY(!transaction.commit());
            }
        }
        // In every row the insert is gone and the database is no longer in a transaction.
        QVERIFY(!db->inTransaction());
        QCOMPARE(items(), QStringList());
    }

    // A failed statement does not end the transaction: the owner still commits the first row, and
    // only the failed insert is logged.
    void failedStatementLeavesTheTransactionToItsOwner() {
        Transaction transaction(*db);
        QVERIFY(transaction.exec(InsertItem, {u"1"_s, u"kept"_s}));
        QVERIFY(!transaction.exec(InsertItem, {u"1"_s, u"twice"_s}));
        QVERIFY(transaction.isOpen());
        QVERIFY(transaction.commit());
        QCOMPARE(items(), QStringList{u"1|kept"_s});
        QCOMPARE(logged, QStringList{InsertItem});
    }

    // EventLog refuses writes until a folder is set. It then appends to a file named after today's
    // date as yyyyMMdd.log, one "hh:mm:ss : text" line per write ended with CRLF. A folder that
    // does not exist makes write return false.
    void eventLogWritesOneStampedLinePerDay() {
        EventLog log;
        QVERIFY(!log.write(QStringLiteral("no folder yet")));
        log.setFolder(dir.path());
        QVERIFY(log.write(QStringLiteral("첫 줄")));
        QVERIFY(log.write(QStringLiteral("second")));
        QFile file(dir.filePath(QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) +
                                QStringLiteral(".log")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
        QCOMPARE(lines.size(), 3);
        QVERIFY(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d : 첫 줄$"))
                    .match(lines[0])
                    .hasMatch());
        QVERIFY(lines[1].endsWith(QStringLiteral(" : second")));
        // The final CRLF leaves an empty last piece after splitting, so two writes give three
        // pieces.
        QCOMPARE(lines[2], QString());
        log.setFolder(dir.filePath(QStringLiteral("no/such/folder")));
        QVERIFY(!log.write(QStringLiteral("lost")));
    }
};

QTEST_GUILESS_MAIN(TestDatabase)
#include "test_database.moc"
