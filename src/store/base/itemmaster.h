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

// The number of items in the master; none when the query failed.
std::optional<qint64> CountMasterItems(Database& db);

// A price or stock as those screens show it: thousands separators, no decimals, at most 12
// significant digits, right-aligned in `width` characters (14 on the entry screens).
inline constexpr int EntryPriceWidth = 14;
QString FormatPrice(Fixed value, int width = EntryPriceWidth);

} // namespace mvpda
