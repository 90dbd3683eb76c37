#include "schema.h"

#include "core/database.h"
#include "link/base/catalogue.h"
#include "link/base/statements.h"

namespace mvpda {

namespace {

using namespace Qt::StringLiterals;

// Tables of the first layout: a fresh database file gets them before the upgrade steps run, as a
// database delivered with the program would have them.
const char* const FirstTables[] = {"mm_items", "mm_com", "mm_cust",   "ds_id_mst",
                                   "ds_part",  "ds_big", "ds_yuk",    "ds_sex",
                                   "tt_buy",   "tt_st",  "CUST_PRICE"};

const catalogue::Table& table(const char* name) {
    return catalogue::TableNamed(QLatin1StringView(name));
}

void exec(Database& db, const QString& sql) {
    db.ExecSql(db.QyInsert, sql);
}

void createWhenMissing(Database& db, const char* name) {
    if (!db.TableExists(QLatin1StringView(name)))
        exec(db, sql::CreateTable(table(name)));
}

void dropWhenPresent(Database& db, const char* name) {
    if (db.TableExists(QLatin1StringView(name)))
        exec(db, u"drop table "_s + QLatin1StringView(name));
}

void addColumnWhenMissing(Database& db, const char* tableName, const char* columnName) {
    const QString column = QLatin1StringView(columnName);
    if (!db.ColumnExists(QLatin1StringView(tableName), column))
        exec(db, sql::AddColumn(QLatin1StringView(tableName), *table(tableName).column(column)));
}

// Whatever the steps have not made: tables of the catalogue that came after them and columns
// added to a table later, so that a new table or column needs nothing but its catalogue entry.
// Then the indexes of the keys.
void completeFromCatalogue(Database& db) {
    for (const catalogue::Table& table : catalogue::Tables()) {
        if (!db.TableExists(table.name))
            exec(db, sql::CreateTable(table));
        for (const catalogue::Column& column : table.addedLater)
            if (!db.ColumnNames(table.name).contains(column.name, Qt::CaseInsensitive))
                exec(db, sql::AddColumn(table.name, column));
        if (const QString index = sql::CreateKeyIndex(table); !index.isEmpty())
            exec(db, index);
    }
}

QStringList missingParts(Database& db) {
    QStringList missing;
    for (const catalogue::Table& table : catalogue::Tables()) {
        const QStringList present = db.ColumnNames(table.name);
        if (present.isEmpty()) {
            missing << table.name;
            continue;
        }
        for (const QString& column : table.columnNames())
            if (!present.contains(column, Qt::CaseInsensitive))
                missing << table.name + u'.' + column;
    }
    return missing;
}

} // namespace

QStringList UpgradeDatabase(Database& db) {
    for (const char* name : FirstTables)
        createWhenMissing(db, name);

    addColumnWhenMissing(db, "co_stock", "changko");
    dropWhenPresent(db, "ds_buy_tt");
    dropWhenPresent(db, "ds_sale_tt");
    dropWhenPresent(db, "ds_prod_st");
    createWhenMissing(db, "co_buy_ex");
    createWhenMissing(db, "co_sale_ex");
    createWhenMissing(db, "co_stock_ex");
    addColumnWhenMissing(db, "co_buy_ex", "ice_nm");
    createWhenMissing(db, "co_sale");
    createWhenMissing(db, "co_stock");
    createWhenMissing(db, "ds_prod_tmp");
    createWhenMissing(db, "mm_bar");
    createWhenMissing(db, "mm_new_items");
    createWhenMissing(db, "tt_barprint");
    createWhenMissing(db, "tt_web");
    addColumnWhenMissing(db, "tt_buy", "profit_rto");
    // co_stock may have been created by its step after the step that adds changko: without it
    // every carcass-stock save would fail until the next start.
    completeFromCatalogue(db);
    return missingParts(db);
}

} // namespace mvpda
