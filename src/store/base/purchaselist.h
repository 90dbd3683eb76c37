#pragma once

#include "core/fixed.h"
#include "purchase.h"

#include <QList>
#include <QString>

#include <optional>

namespace mvpda {

class Database;

// The purchases of one date and vendor, narrowed by a piece of the barcode or of the item name
// (none when empty).
struct PurchaseFilter {
    QString buyDt;
    QString comCd;
    QString text;
};

// One purchase as the list shows it; the name is empty when the item is not in the master.
struct ListedPurchase {
    QString itemCd;
    QString itemNm;
    Fixed buy;
    Fixed count;
    Fixed amount;
};

// In the order of the item names; no value when the query failed.
std::optional<QList<ListedPurchase>> ListPurchases(Database& db, const PurchaseFilter& filter);
// The number and total amount of the purchases listed; no value when the query failed.
std::optional<DayTotals> ListTotals(Database& db, const PurchaseFilter& filter);

bool DeletePurchase(Database& db, const PurchaseKey& key);
// Every purchase of the date and vendor.
bool DeletePurchasesOf(Database& db, const QString& buyDt, const QString& comCd);

} // namespace mvpda
