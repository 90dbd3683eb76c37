#pragma once

#include "ziparchive.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace mvpda::server {

// How a cell's number format shows its number: as itself, or as a date, a time of day or both.
enum class DateForm { None, Date, Time, DateTime };

// What a workbook says about its sheets, before any sheet is read.
struct Workbook {
    struct Sheet {
        QString name;
        QString part; // "xl/worksheets/sheet1.xml"
    };
    QList<Sheet> sheets; // in the workbook's order
    bool date1904 = false;
    QString stylesPart;        // empty: none
    QString sharedStringsPart; // empty: none
};

// The workbook's sheets and parts from xl/workbook.xml and its relationships; no value, and
// why in `error`, when they cannot be read or point outside the workbook.
std::optional<Workbook> ReadWorkbook(ZipArchive& zip, QString& error);

// For each cell style (a cell's "s"), the date form of its number format.
std::optional<QList<DateForm>> ReadDateStyles(ZipArchive& zip, const QString& part, QString& error);
// The date form of a number format's code: dates and times by their letters outside quotes,
// brackets and escapes.
DateForm FormatDateForm(QStringView code);

// Bounds of a workbook's shared strings: how many, the characters of one, of all.
struct TextBounds {
    qsizetype count = 0;
    qsizetype length = 0;
    qsizetype total = 0;
};

// The workbook's shared strings in their order, rich text runs joined, within `bounds`.
std::optional<QStringList> ReadSharedStrings(ZipArchive& zip, const QString& part,
                                             const TextBounds& bounds, QString& error);

// A workbook's text with its "_xHHHH_" escapes (control characters) turned back into characters.
QString Unescaped(const QString& text);

} // namespace mvpda::server
