/*
 * Tests BulkInsert against a fresh SQLite file for each test. init deletes and recreates test.db
 * with an items table keyed on item_cd, and collects every line the Database logs. Each test opens
 * a Transaction, inserts through BulkInsert and reads the table back with rows(). rows() shows
 * SQLite's storage type of each value, so text, real and null can be told apart. The cases cover
 * storage of bound strings, refused rows inside a live transaction, duplicate reporting, rollback,
 * a finished transaction and a statement that cannot be prepared.
 */
#include "core/bulkinsert.h"
#include "core/database.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace mvpda;
using namespace Qt::StringLiterals;

namespace {

// Each inserted row gives its values in this order, matching the table's columns.
const QStringList Columns{u"item_cd"_s, u"item_nm"_s, u"sale_pp"_s};

} // namespace

class TestBulkInsert : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    // Every line the database logs; the callback returns true as though the write succeeded.
    QStringList logged;
    std::unique_ptr<Database> db;

    // Each row as "code|type of the name:name|type of the price:price".
    QStringList rows() {
        QStringList lines;
        const auto records = db->SelectRecords(
            u"select item_cd, typeof(item_nm), item_nm, typeof(sale_pp), sale_pp from items "
            u"order by rowid"_s);
        if (!records)
            return {u"query failed"_s};
        for (const QSqlRecord& r : *records)
            lines << u"%1|%2:%3|%4:%5"_s.arg(r.value(0).toString(), r.value(1).toString(),
                                             r.value(2).toString(), r.value(3).toString(),
                                             r.value(4).toString());
        return lines;
    }

private Q_SLOTS:
    void init() {
        logged.clear();
        // Removing the file means no row of an earlier test can show up, and the table is created
        // anew.
        QFile::remove(dir.filePath(u"test.db"_s));
        db = std::make_unique<Database>(u"test"_s, [this](const QString& text) {
            logged << text;
            return true;
        });
        db->setFile(dir.filePath(u"test.db"_s));
        QVERIFY(db->ExecSql(db->QyInsert, u"create table items (item_cd varchar(14) primary key, "
                                          u"item_nm varchar(50), sale_pp double)"_s));
    }
    void cleanup() { db.reset(); }

    // As a bound QString: text with the column's affinity, an empty text stays empty text and
    // only a null value is NULL.
    void valuesAreStoredAsBoundText_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("stored");
        QTest::newRow("Korean and a whole price")
            << u"농심 신라면"_s << u"1250"_s << u"8801|text:농심 신라면|real:1250"_s;
        QTest::newRow("a fraction") << u"a"_s << u"24.81"_s << u"8801|text:a|real:24.81"_s;
        QTest::newRow("empty texts") << u""_s << u""_s << u"8801|text:|text:"_s;
        // A null QString binds as NULL, whereas the empty strings above stay empty text.
        QTest::newRow("missing values") << QString() << QString() << u"8801|null:|null:"_s;
        QTest::newRow("a price that is no number")
            << u"b"_s << u"12a"_s << u"8801|text:b|text:12a"_s;
    }
    void valuesAreStoredAsBoundText() {
        QFETCH(QString, name);
        QFETCH(QString, price);
        QFETCH(QString, stored);
        Transaction transaction(*db);
        BulkInsert insert(transaction, u"items"_s, Columns);
        QVERIFY(insert.isReady());
        QVERIFY(insert.insert({u"8801", name, price}));
        QVERIFY(transaction.commit());
        QCOMPARE(rows(), QStringList{stored});
    }

    void aRefusedRowLeavesTheTransactionToItsOwner() {
        Transaction transaction(*db);
        BulkInsert insert(transaction, u"items"_s, Columns);
        QVERIFY(insert.insert({u"8801", u"라면", u"1"}));
        // The second 8801 breaks the primary key: the insert returns false and logs its statement
        // once. The transaction is not rolled back, so 8801 and 8802 are both committed.
        QVERIFY(!insert.insert({u"8801", u"두부", u"2"}));
        QCOMPARE(logged.size(), 1);
        QVERIFY(logged.first().startsWith(u"insert into items"_s));
        QVERIFY(insert.insert({u"8802", u"두부", u"2"}));
        // A row with two values for three columns is refused as well, and the rows already
        // inserted remain.
        QVERIFY(!insert.insert({u"8803", u"too few"}));
        QVERIFY(transaction.commit());
        QCOMPARE(rows(), (QStringList{u"8801|text:라면|real:1"_s, u"8802|text:두부|real:2"_s}));
    }

    // The import tries the fast way first and goes the careful way when a key comes twice: the
    // refusal is told, not logged.
    void aKeyTwiceIsToldWhenAsked() {
        Transaction transaction(*db);
        BulkInsert insert(transaction, u"items"_s, Columns);
        bool duplicate = false;
        QVERIFY(insert.insert({u"8801", u"라면", u"1"}, &duplicate));
        QVERIFY(!duplicate);
        // With a flag passed, the duplicate key is reported through it and nothing is logged.
        QVERIFY(!insert.insert({u"8801", u"두부", u"2"}, &duplicate));
        QVERIFY(duplicate);
        QCOMPARE(logged, QStringList());
        duplicate = false;
        // A short row is refused but is not a duplicate, so the flag stays false.
        QVERIFY(!insert.insert({u"8803", u"too few"}, &duplicate));
        QVERIFY(!duplicate);
        QVERIFY(insert.insert({u"8802", u"두부", u"2"}, &duplicate));
        QVERIFY(transaction.commit());
        QCOMPARE(rows(), (QStringList{u"8801|text:라면|real:1"_s, u"8802|text:두부|real:2"_s}));
    }

    void rowsOfARolledBackTransactionAreGone() {
        {
            Transaction transaction(*db);
            BulkInsert insert(transaction, u"items"_s, Columns);
            QVERIFY(insert.insert({u"8801", u"라면", u"1"}));
        }
        // The transaction went out of scope without a commit, so its row was rolled back.
        QCOMPARE(rows(), QStringList());
    }

    void nothingIsWrittenOutsideAnOpenTransaction() {
        Transaction transaction(*db);
        QVERIFY(transaction.commit());
        // The transaction has already committed, so the insert is not ready, writes nothing and
        // logs one line.
        BulkInsert insert(transaction, u"items"_s, Columns);
        QVERIFY(!insert.isReady());
        QVERIFY(!insert.insert({u"8801", u"라면", u"1"}));
        QCOMPARE(logged.size(), 1);
        QCOMPARE(rows(), QStringList());
    }

    void aStatementThatCannotBePreparedIsLogged() {
        Transaction transaction(*db);
        BulkInsert insert(transaction, u"nowhere"_s, Columns);
        // The table does not exist, so the statement cannot be prepared. The logged line shows the
        // generated form: the column list and one placeholder per column.
        QVERIFY(!insert.isReady());
        QVERIFY(!insert.insert({u"8801", u"라면", u"1"}));
        QCOMPARE(
            logged,
            QStringList{u"insert into nowhere (item_cd, item_nm, sale_pp) values (?, ?, ?)"_s});
    }
};

QTEST_GUILESS_MAIN(TestBulkInsert)
#include "test_bulkinsert.moc"
