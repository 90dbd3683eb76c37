#pragma once

#include "core/fixed.h"

#include <QList>
#include <QSqlRecord>
#include <QString>

#include <optional>

namespace mvpda {

class Database;

// An item of the master as the stock count shows it.
struct StockItem {
    bool found = false; // false: the code is not in the item master
    QString itemCd;
    QString itemNm;
    QString unitCd;
    QString volume;
    QString stockFg;
    Fixed cost;
    Fixed sale;
    Fixed stock; // the computer stock
};

// The first master row of the code; no value when the query failed.
std::optional<StockItem> FindStockItem(Database& db, const QString& code);

// What has been counted of an item so far; `counted` is false while it has no tt_st row.
struct CountedStock {
    bool counted = false;
    Fixed total;
};

// No value when the query failed.
std::optional<CountedStock> ReadCountedStock(Database& db, const QString& itemCd);

// One count of an item: the quantity counted now and the item's figures as shown.
struct StockCountEntry {
    QString itemCd;
    Fixed quantity;
    Fixed computerStock;
    Fixed cost;
    Fixed sale;
    QString time; // "hh:mm:ss", kept as the time of the item's first count
};

// Adds the quantity to the item's running count and records the computer stock, the
// difference and the prices with it. The new running count, or no value when the count could
// not be read or written; the row is then as it was.
std::optional<Fixed> RecordStockCount(Database& db, const StockCountEntry& entry);

// The number of items counted; no value when the query failed.
std::optional<qint64> CountedItems(Database& db);

// The counts as the list shows them: item_nm (empty when the item is not in the master),
// mm_cnt, st_cnt, plus_cnt and item_cd, in the order they were recorded; only the item's row
// when `itemCd` is not empty. No value when the query failed.
std::optional<QList<QSqlRecord>> ListStockCounts(Database& db, const QString& itemCd);

bool DeleteStockCount(Database& db, const QString& itemCd);
bool DeleteAllStockCounts(Database& db);

} // namespace mvpda
