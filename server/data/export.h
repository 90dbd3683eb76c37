#pragma once

#include "server/base/serverlog.h"
#include "tables.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <optional>

class QIODevice;

namespace mvpda {
class Database;
}

namespace mvpda::server {

// Writes every received upload kind into `folder` as one CSV file (UTF-8, header row) and as an
// Excel workbook beside it, named by the kind's table ("up_tt_buy.csv", "up_tt_buy.xlsx"; see
// WriteTableXlsx, which tells `log` of values cut). False, with the reason in `error`, when a
// table cannot be read or a file cannot be written.
// `store` given: only that store's rows.
bool ExportUploads(Database& db, const QString& folder, QString& error,
                   const std::optional<QString>& store = std::nullopt, const ServerLog& log = {});

// The rows an export writes: those `statement` reads (with `values` bound), its columns named
// `columns` (a column's name tells its kind, see ColumnType) and headed `headings` (the columns'
// captions, or their names, when empty). `name` names the files and `title` the sheet.
struct ExportSelection {
    QString name;
    QString title;
    QStringList columns;
    QStringList headings;
    QString statement;
    QVariantList values;
};

// Every row of the table (that store's only when `store` is given) in the order they were stored.
ExportSelection TableSelection(Database& db, const TableSpec& table,
                               const std::optional<QString>& store);

// Opens db.QySelect on the table's rows (that store's only when `store` is given) in the order
// they were stored, its columns in the table's order; false when the table cannot be read.
bool SelectExportRows(Database& db, const TableSpec& table, const std::optional<QString>& store);

// Writes one table as CSV (UTF-8, header row, rows in the order they were stored) to `out`, a
// line at a time; false when the table cannot be read or `out` cannot be written.
bool WriteTableCsv(Database& db, const TableSpec& table, QIODevice& out,
                   const std::optional<QString>& store = std::nullopt);

// Writes the selection's rows as CSV, headed by its headings (its column names when it has none).
bool WriteSelectionCsv(Database& db, const ExportSelection& selection, QIODevice& out);

// A stored value as the text of its cell. Numbers are plain decimals ("1000000", never
// "1e+06"). Text that a spreadsheet would run as a formula (starting with =, +, -, @, a tab or a
// carriage return) gets a leading apostrophe, so it shows as text; a plain negative number such
// as "-527.27" stays a number.
QString ExportCell(const QVariant& value);

// One CSV field: quoted when it holds a comma, a quote or a line break.
QString CsvField(const QString& text);

} // namespace mvpda::server
