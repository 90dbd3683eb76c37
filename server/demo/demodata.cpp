/*
 * Loads the demo data set into an empty database in one transaction, then refreshes planner
 * statistics of the master tables. DemoInserts binds each row's texts, in order, to an insert
 * built for the transaction's database dialect. insertAll fills the tables in a fixed order and,
 * through its chain of &&, stops at the first failed insert, so the transaction is then never
 * committed.
 */
#include "demodata.h"

#include "core/database.h"
#include "demorows.h"
#include "link/base/catalogue.h"
#include "link/base/codes.h"
#include "server/data/plannerstatistics.h"
#include "server/data/schema.h"
#include "server/data/statements.h"

namespace mvpda::server {

namespace {

using namespace Qt::StringLiterals;

// The rows of a demo table hold the table's columns in order, or those of one of its answers.
class DemoInserts {
public:
    explicit DemoInserts(Transaction& transaction)
        : transaction_(transaction), dialect_(sql::Dialect::Of(transaction.database())) {}

    // With no columns given, the row must hold every data column of the table in order; otherwise
    // it holds just `columns`.
    bool row(const QString& table, const QStringList& values, const QStringList& columns = {}) {
        return transaction_.exec(
            sql::Insert(table, columns.isEmpty() ? DataTableColumns(table) : columns, dialect_),
            QVariantList(values.begin(), values.end()));
    }
    // Stops at the first failing row, leaving later rows unsent.
    bool rows(const QString& table, const demo::Rows& rows, const QStringList& columns = {}) {
        for (const QStringList& values : rows)
            if (!row(table, values, columns))
                return false;
        return true;
    }

private:
    Transaction& transaction_;
    sql::Dialect dialect_;
};

// One at a time: a benchmark's item master of 100,000 rows need not be held in memory.
bool insertGeneratedItems(DemoInserts& insert, qsizetype count) {
    // A zero or negative count, when the demo's own items already reach `itemCount`, inserts
    // nothing; e.g. 100 wanted and 30 own items give serials 1 to 70.
    for (int serial = 1; serial <= count; ++serial)
        if (!insert.row(u"mm_items"_s, demo::GeneratedItem(serial)))
            return false;
    return true;
}

bool insertAll(DemoInserts& insert, int itemCount, const QDate& today) {
    const demo::Rows items = demo::Items();
    // Promotion and slip rows go to the server tables the catalogue names for those replies;
    // promotions are inserted under the reply's fields only.
    const catalogue::Reply& promotion = catalogue::ReplyTo(codes::to_pc::PromotionRequest);
    const catalogue::Reply& slip = catalogue::ReplyTo(codes::to_pc::SlipCheck);
    return insert.rows(u"mm_items"_s, items) &&
           insertGeneratedItems(insert, itemCount - items.size()) &&
           insert.rows(u"mm_com"_s, demo::Vendors()) &&
           insert.rows(u"mm_cust"_s, demo::Members(today)) &&
           insert.rows(u"ds_id_mst"_s, demo::IdNumbers(today)) &&
           insert.rows(u"ds_big"_s, demo::MeatKinds()) &&
           insert.rows(u"ds_yuk"_s, demo::MeatSubKinds()) &&
           insert.rows(u"ds_sex"_s, demo::Sexes()) && insert.rows(u"ds_part"_s, demo::Parts()) &&
           insert.rows(promotion.serverTable, demo::Promotions(today), promotion.fields) &&
           insert.rows(catalogue::WebPrices().serverTable, demo::WebPrices(today)) &&
           insert.rows(slip.serverTable, demo::ProductionSlips(today));
}

} // namespace

DemoLoad LoadDemoData(Database& db, int itemCount, const QDate& today) {
    const std::optional<bool> empty = DatabaseIsEmpty(db);
    // No answer from the emptiness check counts as a failure.
    if (!empty)
        return DemoLoad::Failed;
    if (!*empty)
        return DemoLoad::AlreadyHoldsData;
    Transaction transaction(db);
    DemoInserts insert(transaction);
    if (!insertAll(insert, itemCount, today) || !transaction.commit())
        return DemoLoad::Failed;
    QStringList tables;
    for (const TableSpec& table : MasterTables())
        tables << table.name;
    // Runs only after a successful commit; its outcome does not change the result.
    RefreshPlannerStatistics(db, tables);
    return DemoLoad::Loaded;
}

} // namespace mvpda::server
