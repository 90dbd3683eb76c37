#pragma once

#include "export.h"
#include "server/base/serverlog.h"
#include "tables.h"

#include <QString>

#include <optional>

namespace mvpda {
class Database;
}

namespace mvpda::server {

// How a table is written as an Excel workbook.
struct XlsxOptions {
    QString title;      // the name of the first sheet; the table's name when empty
    QString tempFolder; // where the rows wait until the workbook is put together
    ServerLog log;      // told of values cut to fit a cell
    // Excel's limits; the tests make them small.
    qint64 sheetRows = 1048576; // the heading row included
    qsizetype cellText = 32767; // UTF-16 code units
};

// Writes one table as an Excel workbook (.xlsx) to `file`, rows in the order they were stored
// (that store's only when `store` is given). The file is replaced only once the workbook is
// complete, so a reader of the last one keeps reading it. The heading row names the columns in
// Korean where they have a caption, in bold, frozen and with an autofilter. Number columns hold
// numbers, date columns dates, the moment received a date and time; every other value, and one
// that does not read as its column's kind, is a text cell, never a formula. Rows past a sheet's
// last go on to another sheet headed alike ("매입 (2)"); text longer than a cell holds is cut,
// with a line in the log. Memory stays that of a row: rows wait in temporary files in
// `tempFolder`. False when the table cannot be read or the file cannot be written.
bool WriteTableXlsx(Database& db, const TableSpec& table, const QString& file,
                    const XlsxOptions& options, const std::optional<QString>& store = std::nullopt);

// Writes the selection's rows as WriteTableXlsx writes a table's, headed by the selection's
// headings where it has them; its title names the sheet unless the options name one.
bool WriteSelectionXlsx(Database& db, const ExportSelection& selection, const QString& file,
                        const XlsxOptions& options);

} // namespace mvpda::server
