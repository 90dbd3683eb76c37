#pragma once

#include "tables.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <functional>
#include <limits>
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

// Which of a store's print requests a label sheet takes, by their numbers in the order received
// (UploadSeqColumn): those after `after` up to `through`, the newest when the batch was taken;
// requests arriving while the sheet is made wait for the next one. The default batch holds every
// request.
struct LabelBatch {
    qint64 after = 0;
    qint64 through = std::numeric_limits<qint64>::max();
};

// Where the server remembers, per store, the last print request a sheet was marked printed for.
TableSpec LabelPrintsTable();

// The requests not printed yet, or with `all` every request received; no value when the tables
// cannot be read.
std::optional<LabelBatch> NextLabelBatch(Database& db, const QString& store, bool all);

// Marks the batch's requests printed: the next batch without `all` starts after them.
bool MarkLabelsPrinted(Database& db, const QString& store, const LabelBatch& batch,
                       const QDateTime& at);

// The number of distinct item codes among the batch's barcode print requests of every terminal;
// codes are compared without surrounding spaces and empty codes are left out. No value when the
// table cannot be read.
std::optional<qint64> CountLabelRequests(Database& db, const QString& store = {},
                                         const LabelBatch& batch = {});

// One label per distinct requested code of the batch, in the order the codes first arrived, with
// the item master's data and the server's promotion when it is current at `now`. Stops when
// `take` returns false; false when the tables cannot be read or `take` stopped.
bool ReadShelfLabels(Database& db, const QString& store, const LabelBatch& batch,
                     const QDateTime& now, const std::function<bool(const ShelfLabel&)>& take);

} // namespace mvpda::server
