#pragma once

#include "core/fixed.h"

#include <QList>
#include <QSqlRecord>
#include <QString>

#include <optional>

namespace mvpda {

class Database;

// One entry of a choice list of the web price lookup: what the operator sees and what the PC is
// sent ("" asks for all).
struct WebChoice {
    QString shown;
    QString sent;
};

const QList<WebChoice>& ShopSizeChoices();
const QList<WebChoice>& RegionChoices();

// The request's data: barcode, shop size and region, each followed by EOT. An index outside its
// list asks for all.
QString WebPriceRequestText(const QString& barcode, int sizeIndex, int regionIndex);

// Empties tt_web before a request; false when that failed.
bool ClearWebPrices(Database& db);

// The grid's columns of the answer's rows for the item, cheapest buy price first; no value when
// the read failed.
std::optional<QList<QSqlRecord>> ListWebPrices(Database& db, const QString& itemCd);

struct WebPriceRange {
    Fixed maxCost;
    Fixed minCost;
    Fixed maxSale;
    Fixed minSale;
};
std::optional<WebPriceRange> ReadWebPriceRange(Database& db, const QString& itemCd);

// The shop's own prices from mm_items; 0 for an item it does not have.
struct ShopPrices {
    Fixed cost;
    Fixed sale;
};
std::optional<ShopPrices> ReadShopPrices(Database& db, const QString& itemCd);

// The price the operator takes over for the shop.
struct AppliedPrice {
    QString itemCd;
    QString itemNm;
    Fixed buy;
    Fixed sale;
    Fixed rate; // margin rate of buy and sale
};

// Writes name, prices and margin rate into mm_items and mm_new_items (updating the item's row
// or inserting one) in one transaction: both tables change, or neither.
bool ApplyToShop(Database& db, const AppliedPrice& price);

} // namespace mvpda
