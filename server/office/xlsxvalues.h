#pragma once

#include "importcolumns.h"
#include "xlsxworkbook.h"

#include <QString>
#include <QStringView>

namespace mvpda::server {

// A cell's number as the office sees it: at most 15 significant digits (0.1 + 0.2 is "0.3"),
// no exponent, no trailing zeros ("1500", "0.25"). Text that is no number stays as it is.
QString PlainNumber(QStringView number);

// A cell's serial number shown as a date, a time or both (DateForm), as a column of `kind` wants
// it: a date column "yyyy-MM-dd", a time column "HH:mm:ss", a number column the plain number,
// text as the cell shows it. Days count from 1900-01-01 as 1, with Excel's 29 February 1900 as
// 60, or from 1904-01-01 as 0. The plain number when it is no date (negative, too large).
QString SerialValue(QStringView number, DateForm form, ImportColumn::Kind kind, bool date1904);

// A cell's ISO 8601 date ("2026-12-16T09:30:00", a cell of type "d") as a column wants it.
QString IsoDateValue(QStringView text, ImportColumn::Kind kind);

} // namespace mvpda::server
