/*
 * Loads the demo data set into an empty database inside one transaction on `db`. Every row is
 * inserted with all data columns of its table through QyInsert without committing, the first
 * failure rolls everything back, and the commit alone decides whether the load counts as done.
 */
#include "demodata.h"

#include "core/database.h"
#include "demorows.h"
#include "schema.h"
#include "statements.h"

namespace mvpda::server {

namespace {

bool insertRow(Database& db, const QString& table, const QStringList& row) {
    // NoCommit keeps each insert inside the transaction started by LoadDemoData.
    return db.ExecSqlNoCommit(db.QyInsert, sql::Insert(table, DataTableColumns(table)),
                              QVariantList(row.begin(), row.end()));
}

bool insertRows(Database& db, const QString& table, const demo::Rows& rows) {
    for (const QStringList& row : rows)
        if (!insertRow(db, table, row))
            return false;
    return true;
}

// One at a time: a benchmark's item master of 100,000 rows need not be held in memory.
bool insertGeneratedItems(Database& db, qsizetype count) {
    // Nothing is inserted when the demo's own items already meet `itemCount`.
    for (int serial = 1; serial <= count; ++serial)
        if (!insertRow(db, table::Items, demo::GeneratedItem(serial)))
            return false;
    return true;
}

bool insertAll(Database& db, int itemCount, const QDate& today) {
    const demo::Rows items = demo::Items();
    return insertRows(db, table::Items, items) &&
           insertGeneratedItems(db, itemCount - items.size()) &&
           insertRows(db, table::Vendors, demo::Vendors()) &&
           insertRows(db, table::Members, demo::Members(today)) &&
           insertRows(db, table::IdMaster, demo::IdNumbers(today)) &&
           insertRows(db, table::MeatKinds, demo::MeatKinds()) &&
           insertRows(db, table::MeatSubKinds, demo::MeatSubKinds()) &&
           insertRows(db, table::Sexes, demo::Sexes()) &&
           insertRows(db, table::Parts, demo::Parts()) &&
           insertRows(db, table::Promotions, demo::Promotions(today)) &&
           insertRows(db, table::WebPrices, demo::WebPrices(today)) &&
           insertRows(db, table::ProductionSlips, demo::ProductionSlips(today));
}

} // namespace

DemoLoad LoadDemoData(Database& db, int itemCount, const QDate& today) {
    const std::optional<bool> empty = DatabaseIsEmpty(db);
    if (!empty)
        return DemoLoad::Failed;
    if (!*empty)
        return DemoLoad::AlreadyHoldsData;
    // If the transaction cannot start, nothing has been inserted yet.
    if (!db.StartTransaction())
        return DemoLoad::Failed;
    if (!insertAll(db, itemCount, today)) {
        // The rollback's own result is not checked; the load fails either way.
        db.RollbackTransaction();
        return DemoLoad::Failed;
    }
    return db.CommitTransaction() ? DemoLoad::Loaded : DemoLoad::Failed;
}

} // namespace mvpda::server
