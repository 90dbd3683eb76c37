/*
 * Checks that UpgradeDatabase builds and upgrades a SQLite database to match the catalogue, with a
 * fresh temporary folder for each test. init wipes the folder, points an EventLog at its Log
 * subfolder and opens a Database that hands its reported text to log.write, so logLines can read
 * back the day's log and count what failed. Each test calls UpgradeDatabase itself, either on an
 * empty file or on tables made beforehand with exec. It then compares the text in sqlite_master,
 * column names, indexes or the returned list of what is still missing. cleanup destroys the
 * database before the next init removes its file.
 */
#include "core/database.h"
#include "core/eventlog.h"
#include "link/base/catalogue.h"
#include "terminal/schema.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace mvpda;
using namespace Qt::StringLiterals;

class TestSchema : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    // Receives every text the database reports; its folder is set again in each init, so a test
    // reads only lines written during that test.
    EventLog log;
    // Recreated for each test and destroyed in cleanup, before the next init removes the folder
    // that holds its file.
    std::unique_ptr<Database> db;

    // Reads the log file named by today's date in yyyyMMdd form and splits it on CRLF, dropping
    // empty parts, so a trailing CRLF adds no empty line. A missing file reads as an empty list,
    // the same as nothing logged.
    QStringList logLines() const {
        QFile file(dir.filePath(QStringLiteral("Log/") +
                                QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) +
                                QStringLiteral(".log")));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
    // Joins type, name and create text of each sqlite_master row, ordered by name, so any object
    // added, dropped or altered changes the list. A failed query gives an empty list.
    QStringList schema() {
        QStringList rows;
        for (const QSqlRecord& r : db->SelectRecords(QStringLiteral("select type, name, sql from "
                                                                    "sqlite_master order by name"))
                                       .value_or(QList<QSqlRecord>()))
            rows << r.value(0).toString() + r.value(1).toString() + r.value(2).toString();
        return rows;
    }
    // The stored create statement of the named object; empty when there is no such object or the
    // query fails.
    QString createText(const QString& table) {
        const auto records = db->SelectRecords(
            QStringLiteral("select sql from sqlite_master where name = ?"), {table});
        return records && !records->isEmpty() ? records->first().value(0).toString() : QString();
    }
    // Builds an earlier layout; the test fails, with the statement as its message, if the
    // statement does not run.
    void exec(const char* sql) { QVERIFY2(db->ExecSql(db->QyInsert, QLatin1String(sql)), sql); }

private Q_SLOTS:
    void init() {
        QDir(dir.path()).removeRecursively();
        // mkpath also recreates the folder itself, which removeRecursively just deleted, so
        // setFile has a folder in which to create mvPda.db.
        QDir().mkpath(dir.filePath(QStringLiteral("Log")));
        log.setFolder(dir.filePath(QStringLiteral("Log")));
        db = std::make_unique<Database>(QStringLiteral("test"),
                                        [this](const QString& text) { return log.write(text); });
        db->setFile(dir.filePath(QStringLiteral("mvPda.db")));
    }
    void cleanup() { db.reset(); }

    void firstStartCreatesEveryTableOfTheCatalogue() {
        // An empty list means nothing stays missing; each catalogue table must then have exactly
        // the catalogue's column names.
        QCOMPARE(UpgradeDatabase(*db), QStringList());
        for (const catalogue::Table& table : catalogue::Tables())
            QCOMPARE(db->ColumnNames(table.name), table.columnNames());
        // A carcass-stock save works on the very first start.
        QVERIFY(db->ExecSql(
            db->QyInsert,
            QStringLiteral("insert into co_stock (st_dt, prod_no, st_tm, sc_fg, changko) "
                           "values (?, ?, ?, ?, ?)"),
            {u"2026-12-15"_s, u"P1"_s, u"10:00:00"_s, u"0"_s, u"1"_s}));
        // Only the changko step that runs before co_stock exists fails, and it is logged once.
        const QStringList lines = logLines();
        // Exactly one line: any other upgrade step that failed and logged would raise this count.
        QCOMPARE(lines.size(), 1);
        QVERIFY(lines[0].contains(QStringLiteral("alter table co_stock add changko")));
    }

    // The create statements are those of the handheld's files.
    void createStatementsKeepTheirLayout_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("create");
        // Each row pairs a table with the create text that sqlite_master must hold character for
        // character, including padded widths such as varchar(06).
        QTest::newRow("master") << "ds_sex"
                                << "CREATE TABLE ds_sex (sex_cd varchar(06), sex_nm varchar(50))";
        QTest::newRow("primary key and not null")
            << "tt_barprint"
            << "CREATE TABLE tt_barprint (item_cd varchar(14) not null, prn_cnt double, "
               "constraint pk_tt_barprint primary key (item_cd))";
        // On a fresh file, changko stands among the columns, before the key constraint.
        QTest::newRow("column added after the create")
            << "co_stock"
            << "CREATE TABLE co_stock (st_dt varchar(10) not null, prod_no varchar(30) not null, "
               "st_tm varchar(08), sc_fg varchar(01), changko varchar(06), constraint pk_co_stock "
               "primary key (st_dt, prod_no))";
    }
    void createStatementsKeepTheirLayout() {
        QFETCH(QString, table);
        QFETCH(QString, create);
        // The returned list is not checked here; only the stored text of one object is compared.
        UpgradeDatabase(*db);
        QCOMPARE(createText(table), create);
    }

    void masterCodesAreIndexed() {
        UpgradeDatabase(*db);
        // like 'ix_%' leaves out SQLite's own sqlite_autoindex_ entries for primary keys, and
        // ordering by name makes the comparison independent of creation order.
        const auto indexes = db->SelectRecords(QStringLiteral(
            "select name from sqlite_master where type = 'index' and name like 'ix_%' order by 1"));
        QVERIFY(indexes);
        QStringList names;
        for (const QSqlRecord& r : *indexes)
            names << r.value(0).toString();
        QCOMPARE(names, (QStringList{u"ix_ds_big_big_cd"_s, u"ix_ds_id_mst_id_no"_s,
                                     u"ix_ds_part_part_cd"_s, u"ix_ds_sex_sex_cd"_s,
                                     u"ix_ds_yuk_yuk_cd"_s, u"ix_mm_com_com_cd"_s,
                                     u"ix_mm_cust_cust_cd"_s, u"ix_mm_items_item_cd"_s,
                                     u"ix_tt_buy_key"_s, u"ix_tt_st_item_cd"_s}));
    }

    // A second run must be a no-op: the same sqlite_master text and no new log lines, so any step
    // that fails or duplicates on an existing schema shows up here.
    void secondStartChangesNothing() {
        UpgradeDatabase(*db);
        const QStringList before = schema();
        const qsizetype logged = logLines().size();
        QCOMPARE(UpgradeDatabase(*db), QStringList());
        QCOMPARE(schema(), before);
        QCOMPARE(logLines().size(), logged);
    }

    void earlierLayoutIsUpgraded() {
        // Three tables that the upgrade drops, co_stock without changko, tt_buy and co_buy_ex
        // without their later columns, and one tt_buy row to show that the data survives.
        for (const char* sql :
             {"create table ds_buy_tt (a varchar(1))", "create table ds_sale_tt (a varchar(1))",
              "create table ds_prod_st (a varchar(1))",
              "create table co_stock (st_dt varchar(10) not null, prod_no varchar(30) not null, "
              "st_tm varchar(08), sc_fg varchar(01), constraint pk_co_stock primary key (st_dt, "
              "prod_no))",
              "create table tt_buy (buy_dt varchar(10), com_cd varchar(18), item_cd varchar(14), "
              "buy_cnt double, event_fg varchar(01), back_fg varchar(01), buy_pp double, "
              "sale_pp double, buy_amt double, tax_amt double, buy_sum_amt double, "
              "cost_pp double, new_item_fg varchar(01), tax_fg varchar(01))",
              "create table co_buy_ex (buy_dt varchar(10) not null, cust_cd varchar(18) not null, "
              "prod_no varchar(50) not null, id_no varchar(15), buy_tm varchar(08), sc_fg "
              "varchar(01))",
              "insert into tt_buy (buy_dt, com_cd, item_cd, buy_cnt) values ('2026-12-01', "
              "'0001', '8801234567890', 3)"})
            exec(sql);
        QCOMPARE(UpgradeDatabase(*db), QStringList());
        for (const char* old : {"ds_buy_tt", "ds_sale_tt", "ds_prod_st"})
            QVERIFY(!db->TableExists(QLatin1String(old)));
        QVERIFY(db->ColumnExists(QStringLiteral("co_stock"), QStringLiteral("changko")));
        QVERIFY(db->ColumnExists(QStringLiteral("tt_buy"), QStringLiteral("profit_rto")));
        QVERIFY(db->ColumnExists(QStringLiteral("co_buy_ex"), QStringLiteral("ice_nm")));
        const auto kept = db->SelectRecords(QStringLiteral("select buy_cnt from tt_buy"));
        QVERIFY(kept && kept->size() == 1);
        // The stored double 3 reads back as "3", so the row kept its value while columns were
        // added around it.
        QCOMPARE(kept->first().value(0).toString(), QStringLiteral("3"));
        // No lines are logged, unlike on a fresh file, because co_stock already exists when the
        // changko step runs.
        QCOMPARE(logLines().size(), 0);
    }

    // What cannot be made is reported, so that the start can tell the operator.
    void whatStaysMissingIsReported() {
        // A view named tt_web cannot take added columns, and tt_st lacks st_cnt. Both gaps come
        // back as table.column strings, while key_, which the view has, and co_sale, created
        // normally, are not reported.
        exec("create view tt_web as select 1 as key_");
        exec("create table tt_st (item_cd varchar(14))");
        const QStringList missing = UpgradeDatabase(*db);
        QVERIFY(missing.contains(QStringLiteral("tt_web.shop_cd")));
        QVERIFY(missing.contains(QStringLiteral("tt_st.st_cnt")));
        QVERIFY(!missing.contains(QStringLiteral("tt_web.key_")));
        QVERIFY(!missing.contains(QStringLiteral("co_sale")));
    }
};

QTEST_GUILESS_MAIN(TestSchema)
#include "test_schema.moc"
