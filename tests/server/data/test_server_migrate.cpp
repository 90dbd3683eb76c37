// A store's SQLite database copied into the PostgreSQL database several stores share.
#include "core/database.h"
#include "server/data/migrate.h"
#include "server/data/schema.h"
#include "server/data/serverdatabase.h"
#include "support/pgtestdb.h"

#include <QFile>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using mvpda::Database;
using mvpda::server::MigrateDatabase;
using mvpda::server::MigrationSummary;
using mvpda::server::ServerDatabase;

namespace {

// Each Database needs a distinct connection name, so a counter numbers them: migrate-test-1,
// migrate-test-2, and so on.
QString nextConnectionName() {
    static int count = 0;
    return u"migrate-test-%1"_s.arg(++count);
}

// Failed statements are printed as warnings, so a broken setup shows in the test output.
std::unique_ptr<Database> newDatabase() {
    return std::make_unique<Database>(nextConnectionName(), [](const QString& statement) {
        qWarning("statement failed: %s", qPrintable(statement));
        return true;
    });
}

// columns and values pair up by position.
struct Row {
    QString table;
    QStringList columns;
    QVariantList values;
};

// Rows as the server of one store stored them: tables made by the server itself, the store left
// empty as a single store's server leaves it.
bool writeStoreFile(const QString& file, const QList<Row>& rows) {
    // The Database object is destroyed when this call returns, before a test migrates the file.
    const std::unique_ptr<Database> db = newDatabase();
    db->setFile(file);
    // The schema is made as a SQLite server makes it, so the file matches what a store's own
    // server leaves.
    if (!mvpda::server::CreateServerSchema(*db, mvpda::server::SqliteServer(file)))
        return false;
    // Each row is inserted with one ? per column; the first failing insert stops the writing and
    // returns false.
    for (const Row& row : rows) {
        QStringList marks;
        marks.fill(u"?"_s, row.columns.size());
        if (!db->ExecSql(db->QyInsert,
                         u"insert into %1 (%2) values (%3)"_s.arg(
                             row.table, row.columns.join(u", "_s), marks.join(u", "_s)),
                         row.values))
            return false;
    }
    return true;
}

// The uploads of two terminals, purchases and slip shipments, and the masters they came with;
// the store's code as the server that received them stored it.
QList<Row> storeRows(const QString& itemName, const QString& store = u""_s) {
    const QStringList buy{u"terminal"_s, u"buy_dt"_s,  u"com_cd"_s,      u"item_cd"_s, u"buy_pp"_s,
                          u"buy_cnt"_s,  u"back_fg"_s, u"received_at"_s, u"store"_s};
    const QStringList sale{u"terminal"_s, u"pos_no"_s,      u"sale_dt"_s,
                           u"cust_cd"_s,  u"prod_no"_s,     u"sale_tm"_s,
                           u"sale_wt"_s,  u"received_at"_s, u"store"_s};
    const QStringList log{u"terminal"_s, u"kind"_s, u"row_cnt"_s, u"received_at"_s, u"store"_s};
    // Eight rows in all: one item, one web price, two purchases, one slip shipment and three
    // upload log lines. The read counts in the tests are checked against these.
    return {
        {u"mm_items"_s, {u"item_cd"_s, u"item_nm"_s, u"sale_pp"_s}, {u"A1"_s, itemName, 1500}},
        {u"web_price"_s, {u"item_cd"_s, u"shop_cd"_s, u"buy_pp"_s}, {u"A1"_s, u"S9"_s, 990.5}},
        {u"up_tt_buy"_s,
         buy,
         {u"01"_s, u"2026-12-01"_s, u"C1"_s, u"A1"_s, 1200.5, 3, u"N"_s, u"2026-12-01T09:00:00"_s,
          store}},
        // A number column holding text that is no number, and an empty one.
        {u"up_tt_buy"_s,
         buy,
         {u"02"_s, u"2026-12-01"_s, u"C1"_s, u"A1"_s, u"abc"_s, u""_s, u""_s,
          u"2026-12-01T09:05:00"_s, store}},
        {u"up_co_sale"_s,
         sale,
         {u"07"_s, u"07"_s, u"2026-12-01"_s, u"K1"_s, u"P100"_s, u"10:00:00"_s, 12.345,
          u"2026-12-01T10:00:00"_s, store}},
        {u"upload_log"_s, log, {u"01"_s, u"tt_buy"_s, 1, u"2026-12-01T09:00:00"_s, store}},
        {u"upload_log"_s, log, {u"02"_s, u"tt_buy"_s, 1, u"2026-12-01T09:05:00"_s, store}},
        {u"upload_log"_s, log, {u"07"_s, u"co_sale"_s, 1, u"2026-12-01T10:00:00"_s, store}},
    };
}

// NULL is spelled out so that a missing value and empty text differ in the compared rows, as in
// "0001|02|NULL|NULL||NULL".
QString shown(const QVariant& value) {
    return value.isNull() ? u"NULL"_s : value.toString();
}

} // namespace

// Runs against a PostgreSQL database made fresh for each test function, with store files written
// to a temporary folder.
class TestServerMigrate : public QObject {
    Q_OBJECT

private:
    // Each test gets a new PostgreSQL database, made in init and reset in cleanup.
    std::unique_ptr<PostgresTestDatabase> pg_;
    // This folder holds the store files one test writes.
    std::unique_ptr<QTemporaryDir> dir_;
    // These are the lines the migration reported, gathered by migrate().
    QStringList log_;

    // The target is described as a server would be configured: a location parsed from the test
    // database's URL, or an empty location if it does not parse; the store code; and whether the
    // store keeps masters of its own.
    ServerDatabase target(const QString& store, bool storeMasters = false) const {
        QString error;
        ServerDatabase database;
        database.location =
            mvpda::DatabaseLocation::Parse(pg_->url(), error).value_or(mvpda::DatabaseLocation());
        database.store = store;
        database.storeMasters = storeMasters;
        return database;
    }

    // The database as the migrate command opens it: its schema made for `store`.
    std::unique_ptr<Database> openTarget(const QString& store, bool storeMasters = false) {
        std::unique_ptr<Database> db = newDatabase();
        const ServerDatabase database = target(store, storeMasters);
        mvpda::server::OpenServerDatabase(*db, database);
        // This returns nullptr when the schema cannot be made, which the tests check with
        // QVERIFY(to).
        if (!mvpda::server::CreateServerSchema(*db, database))
            return nullptr;
        return db;
    }

    std::optional<MigrationSummary> migrate(const QString& file, Database& to, const QString& store,
                                            QString& error) {
        // Every log line of the migration goes into log_ for the tests to search.
        return MigrateDatabase(
            file, to, store, [this](const QString& line) { log_ << line; }, error);
    }

    // Each row of the statement's result, its values joined by "|".
    static QStringList rows(Database& db, const QString& select, const QVariantList& values = {}) {
        // A failed select yields the single row "(failed)", so a comparison with expected rows
        // fails and shows why.
        const std::optional<QList<QSqlRecord>> records = db.SelectRecords(select, values);
        if (!records)
            return {u"(failed)"_s};
        QStringList out;
        for (const QSqlRecord& record : *records) {
            QStringList fields;
            for (int i = 0; i < record.count(); ++i)
                fields << shown(record.value(i));
            out << fields.join(u'|');
        }
        return out;
    }

    static qint64 count(Database& db, const QString& table) {
        const QStringList result = rows(db, u"select count(*) from "_s + table);
        // This takes the single field of the one row as a number, or -1 when the query gives other
        // than one row.
        return result.size() == 1 ? result.first().toLongLong() : -1;
    }

    QString path(const QString& name) const { return dir_->filePath(name); }

private Q_SLOTS:
    // The whole case is skipped unless PostgreSQL tests are asked for.
    void initTestCase() {
        if (!PostgresTestsWanted())
            QSKIP("MVPDA_TEST_ENGINE is not postgresql; CTest runs this as "
                  "test_server_migrate_postgresql");
    }

    // init and cleanup run around each test function, so every test starts with an empty database,
    // an empty folder and no log lines.
    void init() {
        pg_ = std::make_unique<PostgresTestDatabase>();
        QVERIFY2(pg_->isValid(), qPrintable(pg_->error()));
        dir_ = std::make_unique<QTemporaryDir>();
        log_.clear();
    }

    void cleanup() {
        pg_.reset();
        dir_.reset();
    }

    // Every row arrives under the store and its terminal, numbers as numbers; what is no number
    // in a number column is no value there. Run again, nothing is added.
    void copiesAStoreOnceUnderItsCode() {
        QVERIFY(writeStoreFile(path(u"store.db"_s), storeRows(u"사과"_s)));
        const std::unique_ptr<Database> to = openTarget(u"0001"_s);
        QVERIFY(to);

        QString error;
        const std::optional<MigrationSummary> first =
            migrate(path(u"store.db"_s), *to, u"0001"_s, error);
        QVERIFY2(first, qPrintable(error));
        // 8 read and 8 added: on the first run, every row of storeRows is new.
        QCOMPARE(first->read, 8);
        QCOMPARE(first->added, 8);
        QVERIFY2(log_.contains(u"up_tt_buy: 2 read, 2 new"_s), qPrintable(log_.join(u'\n')));
        QVERIFY2(log_.contains(u"upload_log: 3 read, 3 new"_s), qPrintable(log_.join(u'\n')));

        // In the second purchase, the text in buy_pp and the empty buy_cnt become NULL, while
        // back_fg keeps its empty text. event_fg, which the rows never set, stays NULL.
        QCOMPARE(rows(*to, u"select store, terminal, buy_pp, buy_cnt, back_fg, event_fg from "
                           "up_tt_buy order by terminal"_s),
                 (QStringList{u"0001|01|1200.5|3|N|NULL"_s, u"0001|02|NULL|NULL||NULL"_s}));
        // Matching against numbers shows that buy_pp and buy_cnt were stored as numbers, not text.
        QCOMPARE(rows(*to, u"select count(*) from up_tt_buy where buy_pp = 1200.5 and "
                           "buy_cnt = 3"_s),
                 QStringList{u"1"_s});
        QCOMPARE(rows(*to, u"select store, terminal, pos_no, prod_no, sale_wt from up_co_sale"_s),
                 QStringList{u"0001|07|07|P100|12.345"_s});
        QCOMPARE(
            rows(*to, u"select store, terminal, kind, row_cnt from upload_log order by "
                      "terminal"_s),
            (QStringList{u"0001|01|tt_buy|1"_s, u"0001|02|tt_buy|1"_s, u"0001|07|co_sale|1"_s}));
        QCOMPARE(rows(*to, u"select item_cd, item_nm, sale_pp from mm_items"_s),
                 QStringList{u"A1|사과|1500"_s});
        QCOMPARE(rows(*to, u"select item_cd, shop_cd, buy_pp from web_price"_s),
                 QStringList{u"A1|S9|990.5"_s});

        log_.clear();
        const std::optional<MigrationSummary> again =
            migrate(path(u"store.db"_s), *to, u"0001"_s, error);
        QVERIFY2(again, qPrintable(error));
        QCOMPARE(again->read, 8);
        // On the second run every row is read but none is added, and the table counts below stay
        // as they were.
        QCOMPARE(again->added, 0);
        QVERIFY2(log_.contains(u"web_price: 1 read, 0 new"_s), qPrintable(log_.join(u'\n')));
        for (const auto& [table, rowCount] : {std::pair{u"up_tt_buy"_s, 2},
                                              {u"up_co_sale"_s, 1},
                                              {u"upload_log"_s, 3},
                                              {u"mm_items"_s, 1},
                                              {u"web_price"_s, 1}})
            QCOMPARE(count(*to, table), rowCount);
    }

    // Two stores whose terminals share numbers and keys keep their rows apart; the masters the
    // central database holds already stay as they are, and a store with masters of its own gets
    // them in its schema.
    void keepsTwoStoresApart() {
        // Three store files with the same terminals and keys, differing only in the item name.
        QVERIFY(writeStoreFile(path(u"first.db"_s), storeRows(u"사과"_s)));
        QVERIFY(writeStoreFile(path(u"second.db"_s), storeRows(u"배"_s)));
        QVERIFY(writeStoreFile(path(u"third.db"_s), storeRows(u"감"_s)));
        const std::unique_ptr<Database> first = openTarget(u"0001"_s);
        QVERIFY(first);
        QString error;
        QVERIFY2(migrate(path(u"first.db"_s), *first, u"0001"_s, error), qPrintable(error));
        // The second store goes into the same target opened for 0001; the store code passed here
        // decides its rows' store.
        const std::optional<MigrationSummary> second =
            migrate(path(u"second.db"_s), *first, u"0002"_s, error);
        QVERIFY2(second, qPrintable(error));
        QCOMPARE(second->added, 6); // the uploads; the item and the web price are there already

        // A separate target for store 0003, with masters of its own.
        const std::unique_ptr<Database> third = openTarget(u"0003"_s, true);
        QVERIFY(third);
        QVERIFY2(migrate(path(u"third.db"_s), *third, u"0003"_s, error), qPrintable(error));

        // The same terminal and item appear in all three stores, giving three rows told apart by
        // store.
        QCOMPARE(rows(*first, u"select store, buy_pp from up_tt_buy where terminal = '01' and "
                              "item_cd = 'A1' order by store"_s),
                 (QStringList{u"0001|1200.5"_s, u"0002|1200.5"_s, u"0003|1200.5"_s}));
        QCOMPARE(rows(*first, u"select store, count(*) from upload_log group by store order by "
                              "store"_s),
                 (QStringList{u"0001|3"_s, u"0002|3"_s, u"0003|3"_s}));
        // The shared item keeps the first store's name; the second store's name did not overwrite
        // it.
        QCOMPARE(rows(*first, u"select item_nm from public.mm_items"_s), QStringList{u"사과"_s});
        // Store 0003's masters go into its own schema, store_0003.
        QCOMPARE(rows(*first, u"select item_nm from store_0003.mm_items"_s), QStringList{u"감"_s});
    }

    // The file of a server that ran under a store code already: its rows keep that code.
    void keepsTheStoreARowCarries() {
        // The rows are stored under store code 0005, while the target runs as 0001.
        QVERIFY(writeStoreFile(path(u"store.db"_s), storeRows(u"사과"_s, u"0005"_s)));
        const std::unique_ptr<Database> to = openTarget(u"0001"_s);
        QVERIFY(to);
        QString error;
        QVERIFY2(migrate(path(u"store.db"_s), *to, u"0001"_s, error), qPrintable(error));
        // Each upload table keeps 0005, and none of its rows takes 0001.
        for (const QString& table : {u"up_tt_buy"_s, u"up_co_sale"_s, u"upload_log"_s})
            QCOMPARE(rows(*to, u"select distinct store from "_s + table), QStringList{u"0005"_s});
    }

    // A file of an earlier server: upload tables without the terminal or the store, others not
    // there at all. Slip shipments carry their terminal number, purchases none.
    void readsAnEarlierLayout() {
        const QString file = path(u"old.db"_s);
        {
            // The Database object ends with this block, before the migration opens the file.
            const std::unique_ptr<Database> db = newDatabase();
            db->setFile(file);
            for (const QString& statement :
                 {u"create table up_tt_buy (buy_dt text, com_cd text, item_cd text, buy_pp "
                  "double, received_at text, primary key (buy_dt, com_cd, item_cd))"_s,
                  u"insert into up_tt_buy values ('2026-11-30', 'C1', 'A1', 700, 'then')"_s,
                  u"insert into up_tt_buy values ('2026-11-30', 'C1', 'B2', null, 'then')"_s,
                  u"create table up_co_sale (pos_no text, sale_dt text, cust_cd text, prod_no "
                  "text, sale_tm text, sale_wt double, received_at text)"_s,
                  u"insert into up_co_sale values ('05', '2026-11-30', 'K1', 'P1', '09:00', "
                  "1.5, 'then')"_s,
                  u"create table upload_log (kind text, row_cnt double, received_at text)"_s,
                  u"insert into upload_log values ('tt_buy', 2, 'then')"_s})
                QVERIFY(db->ExecSql(db->QyInsert, statement));
        }
        const std::unique_ptr<Database> to = openTarget(u"0001"_s);
        QVERIFY(to);
        QString error;
        const std::optional<MigrationSummary> summary = migrate(file, *to, u"0001"_s, error);
        QVERIFY2(summary, qPrintable(error));
        // Four rows: two purchases, one slip shipment and one log line. The masters are not in the
        // file.
        QCOMPARE(summary->read, 4);
        QCOMPARE(summary->added, 4);
        QVERIFY2(log_.contains(u"mm_items: not in %1, skipped"_s.arg(file)),
                 qPrintable(log_.join(u'\n')));
        // Purchases carry no terminal, so it is left as empty text; the null buy_pp stays NULL.
        QCOMPARE(rows(*to, u"select store, terminal, item_cd, buy_pp from up_tt_buy order by "
                           "item_cd"_s),
                 (QStringList{u"0001||A1|700"_s, u"0001||B2|NULL"_s}));
        // Slip shipments take their terminal from pos_no, so both columns read 05.
        QCOMPARE(rows(*to, u"select store, terminal, pos_no, sale_wt from up_co_sale"_s),
                 QStringList{u"0001|05|05|1.5"_s});
        QCOMPARE(rows(*to, u"select store, terminal, kind, row_cnt from upload_log"_s),
                 QStringList{u"0001||tt_buy|2"_s});

        // Run again, nothing is added, so rows that lack a terminal are still recognised as
        // already copied.
        const std::optional<MigrationSummary> again = migrate(file, *to, u"0001"_s, error);
        QVERIFY2(again, qPrintable(error));
        QCOMPARE(again->added, 0);
    }

    // A statement that fails on the way leaves the target as it was: the tables copied before
    // it are not kept either.
    void failsWhole_data() {
        QTest::addColumn<QString>("damage");
        QTest::newRow("the last table missing") << u"drop table upload_log"_s;
        QTest::newRow("an upload table missing a column")
            << u"alter table up_co_sale drop column sale_wt"_s;
    }
    void failsWhole() {
        QFETCH(QString, damage);
        QVERIFY(writeStoreFile(path(u"store.db"_s), storeRows(u"사과"_s)));
        const std::unique_ptr<Database> to = openTarget(u"0001"_s);
        QVERIFY(to);
        // The target is damaged before the migration, so one of its statements fails partway
        // through.
        QVERIFY(to->ExecSql(to->QyInsert, damage));

        QString error;
        // The migration must fail and its error must say nothing was copied.
        QVERIFY(!migrate(path(u"store.db"_s), *to, u"0001"_s, error));
        QVERIFY2(error.contains(u"nothing was copied"_s), qPrintable(error));
        for (const QString& table : {u"mm_items"_s, u"web_price"_s, u"up_tt_buy"_s})
            QCOMPARE(count(*to, table), 0);
    }

    void refusesWhatIsNoStoreDatabase_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no file") << u"missing.db"_s << u"no database at"_s;
        QTest::newRow("not SQLite") << u"notes.txt"_s << u"cannot read"_s;
        QTest::newRow("another program's database") << u"other.db"_s << u"upload tables"_s;
    }
    // missing.db never exists, notes.txt holds 4096 bytes of 'x', and other.db has only mm_items
    // and no upload tables.
    void refusesWhatIsNoStoreDatabase() {
        QFETCH(QString, file);
        QFETCH(QString, reason);
        {
            // Both the text file and the foreign database are made for every row, whichever one
            // the row uses.
            QFile notes(path(u"notes.txt"_s));
            QVERIFY(notes.open(QIODevice::WriteOnly));
            notes.write(QByteArray(4096, 'x'));
        }
        {
            const std::unique_ptr<Database> db = newDatabase();
            db->setFile(path(u"other.db"_s));
            QVERIFY(db->ExecSql(db->QyInsert, u"create table mm_items (item_cd text)"_s));
            QVERIFY(db->ExecSql(db->QyInsert, u"insert into mm_items values ('A1')"_s));
        }
        const std::unique_ptr<Database> to = openTarget(u"0001"_s);
        QVERIFY(to);
        QString error;
        QVERIFY(!migrate(path(file), *to, u"0001"_s, error));
        QVERIFY2(error.contains(reason), qPrintable(error));
        // Refusing a missing file must not create it.
        QVERIFY(!QFile::exists(path(u"missing.db"_s)));
        // Nothing from the refused file reaches the target.
        QCOMPARE(count(*to, u"mm_items"_s), 0);
    }
};

QTEST_GUILESS_MAIN(TestServerMigrate)
#include "test_server_migrate.moc"
