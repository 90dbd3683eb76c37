#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace mvpda::server {

// One table of the server's database.
struct TableSpec {
    QString name;
    QStringList columns;
    QStringList key;    // primary key; empty when the table has none
    QStringList lookup; // columns of an extra index for look-ups; empty for none
};

namespace table {
inline const QString Items = QStringLiteral("mm_items");
inline const QString Promotions = QStringLiteral("mm_bar");
inline const QString ProductionSlips = QStringLiteral("ds_prod_slip");
inline const QString WebPrices = QStringLiteral("web_price");
inline const QString IdMaster = QStringLiteral("ds_id_mst");
inline const QString MeatKinds = QStringLiteral("ds_big");
inline const QString MeatSubKinds = QStringLiteral("ds_yuk");
inline const QString Sexes = QStringLiteral("ds_sex");
inline const QString Parts = QStringLiteral("ds_part");
inline const QString Vendors = QStringLiteral("mm_com");
inline const QString Members = QStringLiteral("mm_cust");
} // namespace table

// Fields of the answers to single requests, in frame order.
extern const QStringList ItemFields;       // "x35" and the item master rows
extern const QStringList PromotionFields;  // "x57"
extern const QStringList SlipAnswerFields; // "xxx36"
extern const QStringList WebPriceFields;   // "x66" rows

// Masters, promotions, production slips and web prices: everything the server hands out.
const QList<TableSpec>& DataTables();
// The columns of one of the DataTables().
QStringList DataTableColumns(const QString& name);

// Prices (_pp), counts (_cc, _cnt), amounts (_amt), weights (_wt), points (_pt) and rates (_rto)
// are numbers; every other column is text.
QString ColumnType(const QString& column);

} // namespace mvpda::server
