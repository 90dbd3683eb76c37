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

// The steps read the schema through the database and write through the transaction that holds
// them all.
struct Upgrade {
    Database& db;
    Transaction& transaction;

    void exec(const QString& sql) { transaction.exec(sql); }

    void createWhenMissing(const char* name) {
        if (!db.TableExists(QLatin1StringView(name)))
            exec(sql::CreateTable(table(name)));
    }

    void dropWhenPresent(const char* name) {
        if (db.TableExists(QLatin1StringView(name)))
            exec(u"drop table "_s + QLatin1StringView(name));
    }

    void addColumnWhenMissing(const char* tableName, const char* columnName) {
        const QString column = QLatin1StringView(columnName);
        if (!db.ColumnExists(QLatin1StringView(tableName), column))
            exec(sql::AddColumn(QLatin1StringView(tableName), *table(tableName).column(column)));
    }

    // Whatever the steps have not made: tables of the catalogue that came after them and columns
    // added to a table later, so that a new table or column needs nothing but its catalogue
    // entry. Then the indexes of the keys.
    void completeFromCatalogue() {
        for (const catalogue::Table& table : catalogue::Tables()) {
            if (!db.TableExists(table.name))
                exec(sql::CreateTable(table));
            for (const catalogue::Column& column : table.addedLater)
                if (!db.ColumnNames(table.name).contains(column.name, Qt::CaseInsensitive))
                    exec(sql::AddColumn(table.name, column));
            if (const QString index = sql::CreateKeyIndex(table); !index.isEmpty())
                exec(index);
        }
    }
};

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
    {
        // One commit for all steps: a fresh database is written to disk once, not once a table.
        // A step that fails leaves the others in; what is missing is reported below.
        Transaction transaction(db);
        Upgrade upgrade{db, transaction};
        for (const char* name : FirstTables)
            upgrade.createWhenMissing(name);

        upgrade.addColumnWhenMissing("co_stock", "changko");
        upgrade.dropWhenPresent("ds_buy_tt");
        upgrade.dropWhenPresent("ds_sale_tt");
        upgrade.dropWhenPresent("ds_prod_st");
        upgrade.createWhenMissing("co_buy_ex");
        upgrade.createWhenMissing("co_sale_ex");
        upgrade.createWhenMissing("co_stock_ex");
        upgrade.addColumnWhenMissing("co_buy_ex", "ice_nm");
        upgrade.createWhenMissing("co_sale");
        upgrade.createWhenMissing("co_stock");
        upgrade.createWhenMissing("ds_prod_tmp");
        upgrade.createWhenMissing("mm_bar");
        upgrade.createWhenMissing("mm_new_items");
        upgrade.createWhenMissing("tt_barprint");
        upgrade.createWhenMissing("tt_web");
        upgrade.addColumnWhenMissing("tt_buy", "profit_rto");
        // co_stock may have been created by its step after the step that adds changko: without
        // it every carcass-stock save would fail until the next start.
        upgrade.completeFromCatalogue();
        transaction.commit();
    }
    return missingParts(db);
}

} // namespace mvpda
