#pragma once

#include "core/fixed.h"

#include <QString>

#include <optional>

namespace mvpda {

class Database;

// What the promotion and label screens show of an item of the master (mm_items).
struct MasterItem {
    QString itemCd;
    QString itemNm;
    QString unitCd;
    QString volume;
    Fixed cost;
    Fixed sale;
    Fixed stock;
};

// None when the item is not in the master or the query failed.
std::optional<MasterItem> FindMasterItem(Database& db, const QString& itemCd);

// A price or stock as those screens show it: thousands separators, no decimals, right-aligned in
// 14 characters.
QString FormatPrice(Fixed value);

} // namespace mvpda
