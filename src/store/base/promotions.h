#pragma once

#include "core/fixed.h"

#include <QList>
#include <QString>

#include <optional>

namespace mvpda {

class Database;

// A promotion price of one item (table mm_bar): from the start date at 01:00 to the end date at
// 23:59.
struct Promotion {
    QString itemCd;
    QString fromDate; // "yyyy-mm-dd"
    QString fromTime;
    QString toDate;
    QString toTime;
    Fixed cost; // promotion buy price
    Fixed sale; // promotion sale price
};

inline const QString PromotionStartTime = QStringLiteral("01:00");
inline const QString PromotionEndTime = QStringLiteral("23:59");

// The date `days` days after a "yyyy-mm-dd" date, in the same form; empty when it is no date.
QString DateAfterDays(const QString& date, int days);

// The item's promotion; none when it has none or the query failed.
std::optional<Promotion> FindPromotion(Database& db, const QString& itemCd);
// Replaces the item's promotion in one transaction and keeps it from the PC's answers until it
// has been sent: when the insert is refused the promotion recorded before stays.
bool RecordPromotion(Database& db, const Promotion& promotion);

// A promotion as the list shows it; the name is empty when the item is not in the master.
struct ListedPromotion {
    QString itemCd;
    QString itemNm;
    QString fromDate;
    QString toDate;
    Fixed sale;
};

// Narrowed by a piece of the code or the item name, in the order of the names; no value when
// the query failed.
std::optional<QList<ListedPromotion>> ListPromotions(Database& db, const QString& text);
std::optional<qint64> CountPromotions(Database& db, const QString& text);
bool DeletePromotion(Database& db, const QString& itemCd);
bool DeleteAllPromotions(Database& db);

} // namespace mvpda
