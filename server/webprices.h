#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace mvpda {
class Database;
}

namespace mvpda::server {

// The terminal's price question: an item, a shop-size range such as "51-100" and a short region
// name such as "서울"; an empty range or region asks for all.
struct WebPriceQuery {
    QString itemCd;
    QString sizeRange;
    QString area;
};

// Reads "barcode EOT size EOT area EOT". The size range is told from the region by its form
// (digits, "-", digits), so the two may come in either order.
WebPriceQuery ParseWebPriceRequest(const QString& data);
// The matching price records, each with the fields of a "x66" row; empty when the read failed.
QList<QStringList> FindWebPrices(Database& db, const WebPriceQuery& query);

} // namespace mvpda::server
