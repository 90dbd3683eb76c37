#pragma once

#include "core/fixed.h"

#include <QString>

#include <optional>

namespace mvpda {

class Database;

// What the operator entered for one item, read from the purchase screen.
struct PurchaseEntry {
    Fixed cost;      // cost price of the item master
    Fixed buy;       // buy price
    Fixed sale;      // sale price
    Fixed count;     // quantity received now
    Fixed prevCount; // quantity recorded before for the same date, vendor and item
    Fixed rate;      // margin rate in percent
    bool isReturn = false;
    bool isEvent = false;
    bool isNewItem = false;
};

// The tt_buy row one save leaves: the recorded quantity grows by the one received now, a
// return takes it away.
struct PurchaseRow {
    Fixed buyCnt;
    Fixed buyAmt;
    Fixed tax;
    QString backFg;
    QString eventFg;
    QString newItemFg;
};

PurchaseRow ComputePurchaseRow(const PurchaseEntry& entry);

// The amount shown while typing: buy x quantity as a whole number, negative for a return.
Fixed EntryAmount(Fixed buy, Fixed count, bool isReturn);

// 19 characters right-aligned, thousands separators: no decimals / two decimals.
QString FormatAmount(Fixed value);
QString FormatRate(Fixed value);
// The item master's prices beside each other: 8 characters, no decimals.
QString FormatMasterPrice(Fixed value);

struct PurchaseKey {
    QString buyDt;
    QString comCd;
    QString itemCd;
};

// Replaces the row of the key in one transaction: when the insert is refused the row recorded
// before stays.
bool RecordPurchase(Database& db, const PurchaseKey& key, const PurchaseEntry& entry,
                    const PurchaseRow& row);

// What the lookup of a code shows: the item master (mm_items, then mm_new_items over it) and
// the row already recorded for the date and vendor.
struct PurchaseLookup {
    QString itemCd;
    QString itemNm;
    Fixed cost;
    Fixed masterSale; // sale price of the item master
    Fixed stock;
    Fixed buy;
    Fixed sale;
    Fixed count;
    Fixed amount;
    Fixed rate;
    Fixed prevCount;
    bool isNewItem = true;
    bool isEvent = false;
};

// No value when a query failed.
std::optional<PurchaseLookup> LookupPurchase(Database& db, const QString& buyDt,
                                             const QString& comCd, const QString& code);

struct DayTotals {
    Fixed amount;
    qint64 count = 0;
};

// No value when the query failed.
std::optional<DayTotals> ReadDayTotals(Database& db, const QString& buyDt, const QString& comCd);
QString DayTotalsText(const DayTotals& totals);

// Creates or updates an item the operator named: mm_new_items for the PC, mm_items so that the
// next lookup finds it. The buy price becomes the cost price.
bool RecordNewItem(Database& db, const QString& itemCd, const QString& itemNm, const QString& comCd,
                   const PurchaseEntry& entry);

} // namespace mvpda
