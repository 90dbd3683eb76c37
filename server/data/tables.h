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

// Besides the uploaded columns every stored row keeps the moment it was received.
inline const QString ReceivedAtColumn = QStringLiteral("received_at");

// Everything the server hands out, as the catalogue describes it: the masters the terminal
// downloads (with the terminal's columns, each code once), the tables of the single answers and
// the web prices.
QList<TableSpec> DataTables();
// The columns of one of the DataTables(); empty for another name.
QStringList DataTableColumns(const QString& name);

// Prices (_pp), counts (_cc, _cnt), amounts (_amt), weights (_wt), points (_pt) and rates (_rto)
// are numbers; sequence numbers (_seq) are whole numbers ("integer"); every other column is text.
QString ColumnType(const QString& column);

// Dates (_dt, _date) and the moment a row was received are the columns holding dates.
bool ColumnHoldsDate(const QString& column);

} // namespace mvpda::server
