/*
 * Shared SQL for tables of recorded rows keyed by item_cd, each given its master name through
 * MasterItemName. Search and count build the same from/where clause and bind the same pattern
 * twice, once for the code and once for the name. Replace runs its delete and insert in one
 * transaction; the single deletes run directly through QyInsert.
 */
#include "itemrows.h"

#include "core/database.h"
#include "itemname.h"
#include "link/base/statements.h"

namespace mvpda {

namespace {

using namespace Qt::StringLiterals;

const QString ItemCode = u"item_cd"_s;

QString searchFrom(const QString& table, const QString& text) {
    QString from = u" from %1 A"_s.arg(table);
    if (!text.isEmpty())
        from += u" where (A.item_cd like ? or %1 like ?)"_s.arg(MasterItemName(u"A"_s));
    return from;
}

QVariantList searchValues(const QString& text) {
    if (text.isEmpty())
        return {};
    // Text "12" gives "%12%" for both, matching any code or name containing it; a % or _ in the
    // text acts as a wildcard too.
    const QString pattern = u'%' + text + u'%';
    return {pattern, pattern};
}

} // namespace

std::optional<QList<QSqlRecord>> SearchItemRows(Database& db, const QString& table,
                                                const QStringList& columns, const QString& text) {
    QString select = u"select A.item_cd, %1 as item_nm"_s.arg(MasterItemName(u"A"_s));
    for (const QString& column : columns)
        select += u", A."_s + column;
    // Ordering by the alias sorts on the master name; rows the master lacks have a null name and
    // sort together.
    return db.SelectRecords(select + searchFrom(table, text) + u" order by item_nm"_s,
                            searchValues(text));
}

std::optional<qint64> CountItemRows(Database& db, const QString& table, const QString& text) {
    const auto records = db.SelectRecords(
        u"select count(A.item_cd) as cnt_"_s + searchFrom(table, text), searchValues(text));
    if (!records || records->isEmpty())
        return std::nullopt;
    return records->first().value(0).toLongLong();
}

bool ReplaceItemRow(Database& db, const QString& table, const QStringList& columns,
                    const QVariantList& values) {
    Transaction transaction(db);
    // The && chain stops at the first failure, so commit runs only after both statements succeed;
    // values.value(0) must be the item code, since the delete keys on it.
    return transaction.exec(sql::DeleteWhere(table, ItemCode), {values.value(0)}) &&
           transaction.exec(sql::Insert(table, columns), values) && transaction.commit();
}

bool DeleteItemRow(Database& db, const QString& table, const QString& itemCd) {
    return db.ExecSql(db.QyInsert, sql::DeleteWhere(table, ItemCode), {itemCd});
}

bool DeleteAllItemRows(Database& db, const QString& table) {
    return db.ExecSql(db.QyInsert, sql::DeleteAll(table));
}

} // namespace mvpda
