/*
 * Stores label print requests in tt_barprint through the shared item-row helpers. The rows are
 * keyed by item code, listed and counted by a piece of the code or the name, and deleted by code
 * or all at once.
 */
#include "barprint.h"

#include "itemrows.h"

namespace mvpda {

namespace {
const QString Table = QStringLiteral("tt_barprint");
}

bool RecordBarPrint(Database& db, const QString& itemCd) {
    // ReplaceItemRow deletes by the first value, the item code, before inserting, so recording the
    // same item twice leaves one row.
    return ReplaceItemRow(db, Table, {QStringLiteral("item_cd")}, {itemCd});
}

std::optional<QList<ListedBarPrint>> ListBarPrints(Database& db, const QString& text) {
    const auto records = SearchItemRows(db, Table, {}, text);
    if (!records)
        return std::nullopt;
    QList<ListedBarPrint> requests;
    for (const QSqlRecord& r : *records)
        requests << ListedBarPrint{r.value(0).toString(), r.value(1).toString()};
    return requests;
}

std::optional<qint64> CountBarPrints(Database& db, const QString& text) {
    return CountItemRows(db, Table, text);
}

bool DeleteBarPrint(Database& db, const QString& itemCd) {
    return DeleteItemRow(db, Table, itemCd);
}

bool DeleteAllBarPrints(Database& db) {
    return DeleteAllItemRows(db, Table);
}

} // namespace mvpda
