#pragma once

#include "csvreader.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace mvpda {
class Database;
}

namespace mvpda::server {

enum class ImportMode {
    Merge,   // rows added or updated by their key; rows not in the file stay
    Replace, // the table becomes the file
};

struct ImportRequest {
    QString table; // as the terminals name it: "mm_items"
    QString file;  // CSV or an .xlsx workbook, with a heading row
    QString sheet; // a workbook's sheet; empty: its first
    ImportMode mode = ImportMode::Merge;
    bool dryRun = false;                  // check and count, store nothing
    std::optional<TextEncoding> encoding; // no value: told from the file
    int errorLimit = 100;                 // errors listed; the rest are counted
};

struct ImportResult {
    QString failure; // why nothing could be imported; empty when the file was read to its end
    bool stored = false;
    qint64 rows = 0; // data lines (a sheet's rows) read
    qint64 added = 0;
    qint64 changed = 0;
    qint64 unchanged = 0;
    qint64 removed = 0; // Replace: rows the table held that the file does not
    qint64 refused = 0; // lines with an error; any refuses the whole file
    // "FILE:LINE: COLUMN \"VALUE\": REASON", in a workbook "FILE:SHEET!C5: …"; at most errorLimit
    QStringList errors;
    qint64 errorCount = 0;
    TextEncoding encoding = TextEncoding::Utf8; // a CSV file's
    QChar delimiter;                            // a CSV file's
    QString sheet;                              // a workbook's sheet read; empty for CSV

    bool ok() const { return failure.isEmpty() && errorCount == 0; }
};

// Bytes of the file read so far, of its size.
using ImportProgress = std::function<void(qint64 done, qint64 total)>;

// Imports a master from an office's CSV file or .xlsx workbook (told by its first bytes) in one
// transaction: every value checked against its
// column first, and nothing stored when any is refused (or on a dry run). Headings are the
// columns' names or their Korean captions; the key columns must be there. Columns the file does
// not have keep their stored values on a merge and are empty on a replace. Memory holds a batch
// of rows, never the file.
ImportResult ImportMaster(Database& db, const ImportRequest& request,
                          const ImportProgress& progress = {});

} // namespace mvpda::server
