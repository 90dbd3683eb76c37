#pragma once

#include "importcolumns.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace mvpda::server {

// The records of an office's file, one at a time: the lines of a CSV file or the rows of a
// workbook's sheet. The import reads every kind of file through it.
class RecordSource {
public:
    virtual ~RecordSource() = default;

    // The next record into `fields`; false at the end of the file, or when it cannot be read
    // further, which error() then tells.
    virtual bool next(QStringList& fields) = 0;
    // The line (a sheet's row) the last record began on, from 1.
    virtual qint64 line() const = 0;
    // Where a field of the record on `line` is, as the messages name it after the file name:
    // "12" for a CSV line, "단가표!C12" for a sheet's cell.
    virtual QString where(qint64 line, qsizetype field) const = 0;
    virtual QString error() const = 0;
    // How far the reading is, and of how much, in the same unit.
    virtual qint64 done() const = 0;
    virtual qint64 total() const = 0;
    // How each field is stored, for a source whose cells hold typed values (a workbook's dates
    // become a date or a time as the column wants it). Text sources have nothing to do.
    virtual void setFieldKinds(const QList<ImportColumn::Kind>& kinds) { Q_UNUSED(kinds); }
};

} // namespace mvpda::server
