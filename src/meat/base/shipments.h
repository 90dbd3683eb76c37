#pragma once

#include "core/fixed.h"

#include <QString>

#include <optional>

namespace mvpda {

class Database;

// What one scan found out about a slip, from the slip itself, the masters and the PC.
struct SlipInfo {
    QString item_cd;
    QString item_nm;
    QString big_cd;
    QString big_nm;
    QString yuk_cd;
    QString yuk_nm;
    QString part_cd;
    QString part_nm;
    Fixed sale_wt;
    QString prod_no;
};

// The key of a shipment row: one slip per work date and customer.
struct ShipmentKey {
    QString saleDt;
    QString custCd;
    QString prodNo;
};

// No value when the query failed.
std::optional<bool> ShipmentExists(Database& db, const ShipmentKey& key);
bool RecordShipment(Database& db, const ShipmentKey& key, const SlipInfo& slip,
                    const QString& saleTm);
bool DeleteShipment(Database& db, const ShipmentKey& key);
// The customer's rows of every date; no value when the query failed.
std::optional<qint64> CustomerShipmentCount(Database& db, const QString& custCd);
// Every row of every customer and date.
std::optional<qint64> ShipmentCount(Database& db);

// Fills the names of the slip's codes from the masters (for an item code also the item's name
// and codes). A code without a master row leaves its fields as they were. False when a query
// failed.
bool LookUpSlipNames(Database& db, int kind, SlipInfo& slip);

} // namespace mvpda
