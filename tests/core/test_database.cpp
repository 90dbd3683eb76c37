#include "core/applog.h"
#include "core/database.h"
#include "core/paths.h"
#include "core/schema.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace mvpda;

namespace {

const QStringList CreatedTables = {
    "mm_items",     "mm_com",      "mm_cust", "ds_id_mst", "ds_part",     "ds_big",
    "ds_yuk",       "ds_sex",      "tt_buy",  "tt_st",     "CUST_PRICE",  "co_buy_ex",
    "co_sale_ex",   "co_stock_ex", "co_sale", "co_stock",  "ds_prod_tmp", "mm_bar",
    "mm_new_items", "tt_barprint", "tt_web"};

} // namespace

class TestDatabase : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    std::unique_ptr<Database> db;

    QString logFile() const {
        return dir.filePath(QStringLiteral("Log/") +
                            QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) +
                            QStringLiteral(".log"));
    }
    QStringList logLines() const {
        QFile file(logFile());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
    QStringList schema() {
        QStringList rows;
        db->OpenQuery(db->QySelect,
                      QStringLiteral("select type, name, sql from sqlite_master order by name"));
        while (db->QySelect.next())
            rows << db->QySelect.value(0).toString() + db->QySelect.value(1).toString() +
                        db->QySelect.value(2).toString();
        return rows;
    }
    QString scalar(const QString& sql) {
        db->OpenQuery(db->QySelect, sql);
        return db->QySelect.next() ? db->QySelect.value(0).toString() : QStringLiteral("<none>");
    }

private Q_SLOTS:
    void init() {
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.filePath(QStringLiteral("Log")));
        Paths().root = dir.path();
        Paths().logDir = dir.path() + QStringLiteral("/Log/");
        db = std::make_unique<Database>(QStringLiteral("test"), &WriteLog);
        db->setFile(dir.filePath(QStringLiteral("mvPda.db")));
    }
    void cleanup() { db.reset(); }

    void firstStartCreatesEveryTable() {
        UpgradeDatabase(*db);
        for (const QString& table : CreatedTables)
            QVERIFY2(db->TableExists(table), qPrintable(table));
        QVERIFY(db->ColumnExists(QStringLiteral("co_stock"), QStringLiteral("changko")));
        QVERIFY(db->ColumnExists(QStringLiteral("tt_buy"), QStringLiteral("profit_rto")));
        QVERIFY(db->ColumnExists(QStringLiteral("co_buy_ex"), QStringLiteral("ice_nm")));
        // A carcass-stock save works on the very first start.
        QVERIFY(db->ExecSql(
            db->QyInsert,
            QStringLiteral("insert into co_stock (st_dt, prod_no, st_tm, sc_fg, changko) "
                           "values (?, ?, ?, ?, ?)"),
            {"2026-12-15", "P1", "10:00:00", "0", "1"}));
        // Only the changko step that runs before co_stock exists fails, and it is logged once.
        const QStringList lines = logLines();
        QCOMPARE(lines.size(), 1);
        QVERIFY(lines[0].contains(QStringLiteral("alter table co_stock add changko")));
        QVERIFY(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d : "))
                    .match(lines[0])
                    .hasMatch());
    }

    void secondStartChangesNothing() {
        UpgradeDatabase(*db);
        const QStringList before = schema();
        const int logged = int(logLines().size());
        UpgradeDatabase(*db);
        QCOMPARE(schema(), before);
        QCOMPARE(logLines().size(), logged);
    }

    void earlierLayoutIsUpgraded() {
        for (const char* sql :
             {"create table ds_buy_tt (a varchar(1))", "create table ds_sale_tt (a varchar(1))",
              "create table ds_prod_st (a varchar(1))",
              "create table co_stock (st_dt varchar(10) not null, prod_no varchar(30) not null, "
              "st_tm varchar(08), sc_fg varchar(01), constraint pk_co_stock primary key (st_dt, "
              "prod_no))",
              "create table tt_buy (buy_dt varchar(10), com_cd varchar(18), item_cd varchar(14), "
              "buy_cnt double)",
              "create table co_buy_ex (buy_dt varchar(10) not null, cust_cd varchar(18) not null, "
              "prod_no varchar(50) not null, id_no varchar(15), buy_tm varchar(08), sc_fg "
              "varchar(01))",
              "insert into tt_buy values ('2026-12-01', '0001', '8801234567890', 3)"})
            QVERIFY(db->ExecSql(db->QyInsert, QLatin1String(sql)));
        UpgradeDatabase(*db);
        for (const char* old : {"ds_buy_tt", "ds_sale_tt", "ds_prod_st"})
            QVERIFY(!db->TableExists(QLatin1String(old)));
        QVERIFY(db->ColumnExists(QStringLiteral("co_stock"), QStringLiteral("changko")));
        QVERIFY(db->ColumnExists(QStringLiteral("tt_buy"), QStringLiteral("profit_rto")));
        QVERIFY(db->ColumnExists(QStringLiteral("co_buy_ex"), QStringLiteral("ice_nm")));
        QCOMPARE(scalar(QStringLiteral("select buy_cnt from tt_buy")), QStringLiteral("3"));
        QCOMPARE(logLines().size(), 0);
    }

    void failingStatementLogsOnceAndKeepsContent() {
        UpgradeDatabase(*db);
        QFile::remove(logFile());
        QVERIFY(
            db->ExecSql(db->QyInsert,
                        QStringLiteral("insert into tt_barprint (item_cd, prn_cnt) values (?, ?)"),
                        {"8801", "2"}));
        const QString duplicate =
            QStringLiteral("insert into tt_barprint (item_cd, prn_cnt) values (?, ?)");
        QVERIFY(!db->ExecSql(db->QyInsert, duplicate, {"8801", "5"}));
        QCOMPARE(logLines().size(), 1);
        QVERIFY(logLines()[0].endsWith(duplicate));
        QCOMPARE(scalar(QStringLiteral("select prn_cnt from tt_barprint")), QStringLiteral("2"));
        QVERIFY(!db->OpenQuery(db->QySelect, QStringLiteral("select nothing from nowhere")));
        QCOMPARE(logLines().size(), 2);
    }

    void failedLogWriteStillReportsFalse() {
        UpgradeDatabase(*db);
        Paths().logDir = dir.path() + QStringLiteral("/no/such/folder/");
        QVERIFY(!db->ExecSql(db->QyInsert, QStringLiteral("insert into missing_table values (?)"),
                             {"1"}));
        QVERIFY(db->ExecSql(db->QyInsert, QStringLiteral("delete from tt_web")));
    }

    void execSqlEndsAnOpenTransaction() {
        UpgradeDatabase(*db);
        QVERIFY(db->StartTransaction());
        QVERIFY(db->ExecSqlNoCommit(
            db->QyInsert, QStringLiteral("insert into ds_big values (?, ?)"), {"01", "소"}));
        QVERIFY(db->inTransaction());
        QVERIFY(db->ExecSql(db->QyInsert, QStringLiteral("insert into ds_sex values (?, ?)"),
                            {"1", "암"}));
        QVERIFY(!db->inTransaction());
        QCOMPARE(scalar(QStringLiteral("select count(*) from ds_big")), QStringLiteral("0"));
        QCOMPARE(scalar(QStringLiteral("select count(*) from ds_sex")), QStringLiteral("1"));
    }

    void valuesAreBoundNotSpliced() {
        UpgradeDatabase(*db);
        const QString name = QStringLiteral("O'Brien 한우'); drop table mm_items; --");
        QVERIFY(db->ExecSql(db->QyInsert,
                            QStringLiteral("insert into mm_items (item_cd, item_nm) values (?, ?)"),
                            {"8809", name}));
        QVERIFY(db->OpenQuery(db->QySelect,
                              QStringLiteral("select item_nm from mm_items where item_cd = ?"),
                              {"8809"}));
        QVERIFY(db->QySelect.next());
        QCOMPARE(db->QySelect.value(0).toString(), name);
    }

    void columnExistsIsASubstringSearch() {
        QVERIFY(db->ExecSql(
            db->QyInsert,
            QStringLiteral("create table tt_buy (buy_dt varchar(10), old_profit_rto_x double)")));
        QVERIFY(db->ColumnExists(QStringLiteral("tt_buy"), QStringLiteral("profit_rto")));
        QVERIFY(!db->ColumnExists(QStringLiteral("tt_buy"), QStringLiteral("PROFIT_RTO")));
        QVERIFY(!db->ColumnExists(QStringLiteral("missing"), QStringLiteral("x")));
    }
};

QTEST_GUILESS_MAIN(TestDatabase)
#include "test_database.moc"
