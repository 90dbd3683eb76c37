#pragma once

#include "core/fixed.h"

#include <QList>
#include <QSqlRecord>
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
// Every row of every customer and date.
bool DeleteAllShipments(Database& db);
// The customer's rows of every date; no value when the query failed.
std::optional<qint64> CustomerShipmentCount(Database& db, const QString& custCd);
// Every row of every customer and date.
std::optional<qint64> ShipmentCount(Database& db);

// The customer's shipments of every date as the list shows them: sale_dt, big_nm, yuk_nm,
// part_nm, sale_wt, prod_no; no value when the query failed.
std::optional<QList<QSqlRecord>> ListShipments(Database& db, const QString& custCd);

struct ShipmentTotals {
    qint64 count = 0;
    Fixed weight; // kg
};

// The customer's shipments of every date; no value when the query failed.
std::optional<ShipmentTotals> CustomerShipmentTotals(Database& db, const QString& custCd);

// Fills the names of the slip's codes from the masters (for an item code also the item's name
// and codes). A code without a master row leaves its fields as they were. False when a query
// failed.
bool LookUpSlipNames(Database& db, int kind, SlipInfo& slip);

} // namespace mvpda
