#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace mvpda {

class Database;

// Items whose barcode labels the PC is to print (table tt_barprint), one row per item.

// Records the request in one transaction: a refused insert keeps the request made before.
bool RecordBarPrint(Database& db, const QString& itemCd);

struct ListedBarPrint {
    QString itemCd;
    QString itemNm; // empty when the item is not in the master
};

// Narrowed by a piece of the code or the item name, in the order of the names; no value when
// the query failed.
std::optional<QList<ListedBarPrint>> ListBarPrints(Database& db, const QString& text);
std::optional<qint64> CountBarPrints(Database& db, const QString& text);
bool DeleteBarPrint(Database& db, const QString& itemCd);
bool DeleteAllBarPrints(Database& db);

} // namespace mvpda
