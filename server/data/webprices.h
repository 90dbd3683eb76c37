#pragma once

#include <QByteArrayList>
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

// The data of the end frame "x67": prices the service has just given (or the server's own table
// when no service is configured), the last prices the service gave for the same question when
// it cannot answer now, and nothing at all ("xx", after which the terminal drops the rows).
inline const QString FreshPricesMark = QStringLiteral("ok");
inline const QString LastKnownPricesMark = QStringLiteral("old");

// Reads "barcode EOT size EOT area EOT", in this order.
WebPriceQuery ParseWebPriceRequest(const QString& data);
// Why the question cannot be asked (an empty item, a size that is not a range such as
// "51-100", fields too long to be a barcode or a region); empty when it can.
QString WebPriceQueryProblem(const WebPriceQuery& query);
// The matching price records of the server's own table, each with the fields of a "x66" row;
// empty when the read failed.
QList<QStringList> FindWebPrices(Database& db, const WebPriceQuery& query);
// The answer: the start frame, one row frame per record and the end frame, which carries `mark`
// or, without records, "xx".
QByteArrayList WebPriceFrames(const QList<QStringList>& rows, const QString& mark);

} // namespace mvpda::server
