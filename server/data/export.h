#pragma once

#include "tables.h"

#include <QString>
#include <QVariant>

#include <optional>

class QIODevice;

namespace mvpda {
class Database;
}

namespace mvpda::server {

// Writes every received upload kind as one CSV file (UTF-8, header row) into `folder`, named by
// the kind's table ("up_tt_buy.csv"). False, with the reason in `error`, when a table cannot be
// read or a file cannot be written.
// `store` given: only that store's rows.
bool ExportUploads(Database& db, const QString& folder, QString& error,
                   const std::optional<QString>& store = std::nullopt);

// Writes one table as CSV (UTF-8, header row, rows in the order they were stored) to `out`, a
// line at a time; false when the table cannot be read or `out` cannot be written.
bool WriteTableCsv(Database& db, const TableSpec& table, QIODevice& out,
                   const std::optional<QString>& store = std::nullopt);

// A stored value as the text of its cell. Numbers are plain decimals ("1000000", never
// "1e+06"). Text that a spreadsheet would run as a formula (starting with =, +, -, @, a tab or a
// carriage return) gets a leading apostrophe, so it shows as text; a plain negative number such
// as "-527.27" stays a number.
QString ExportCell(const QVariant& value);

// One CSV field: quoted when it holds a comma, a quote or a line break.
QString CsvField(const QString& text);

} // namespace mvpda::server
