#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

namespace mvpda {
class Database;
}

namespace mvpda::server {

// A promotion that runs at the moment the labels are made.
struct LabelPromotion {
    double salePrice = 0;
    QDate from;
    QDate to;
};

// What one shelf label shows of a requested item. An item the item master does not know has
// only its code.
struct ShelfLabel {
    QString code;
    bool known = false;
    QString name;
    QString unit;
    QString volume;
    std::optional<double> salePrice;
    std::optional<LabelPromotion> promotion;
};

// The server's promotion of an item, as stored (ev_f_date, ev_f_time, ev_t_date, ev_t_time,
// ev_sale_pp), when it runs at `now`: dates "yyyy-MM-dd", times "hh:mm:ss" or "hh:mm" (an empty
// time is the start or the end of the day), a sale price above 0. A promotion that cannot be
// read is not current: a shelf label must not show a price the till may not charge.
std::optional<LabelPromotion> CurrentPromotion(const QString& fromDate, const QString& fromTime,
                                               const QString& toDate, const QString& toTime,
                                               const QVariant& salePrice, const QDateTime& now);

// The number of distinct item codes among the received barcode print requests of every
// terminal; codes are compared without surrounding spaces and empty codes are left out. No
// value when the table cannot be read.
std::optional<qint64> CountLabelRequests(Database& db, const QString& store = {});

// One label per distinct requested code, in the order the codes first arrived, with the item
// master's data and the server's promotion when it is current at `now`. Promotions the
// terminals uploaded are not used: they are the terminals' proposals, may differ between
// terminals, and are not what the server answers to a promotion request. Stops when `take`
// returns false; false when the tables cannot be read or `take` stopped.
bool ReadShelfLabels(Database& db, const QString& store, const QDateTime& now,
                     const std::function<bool(const ShelfLabel&)>& take);

} // namespace mvpda::server
