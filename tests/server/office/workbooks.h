#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <xlsxwriter.h>

#include <functional>
#include <utility>

namespace mvpda::test {

using ZipParts = QList<std::pair<QString, QByteArray>>;

// A workbook as the office's spreadsheet saves it, written by libxlsxwriter: `fill` adds the
// sheets and their cells. False when it cannot be written.
bool WriteWorkbook(const QString& file, const std::function<void(lxw_workbook*)>& fill);

// A workbook as an office keeps its vendors: a sheet of notes first, then the sheet "거래처 목록"
// with the headings 거래처코드 and 거래처명 and one vendor, 900001 "엑셀 상사" (the code a number).
bool WriteVendorWorkbook(const QString& file);

// A zip file of the parts as they are given, for the workbooks libxlsxwriter does not write
// (inline texts, the 1904 days, damaged ones).
bool WriteZip(const QString& file, const ZipParts& parts);

// The parts of a workbook of one sheet "Sheet1" with the rows `sheetData` (<row> elements), and
// optionally the shared texts' and the styles' XML and the workbook's <workbookPr>.
ZipParts HandMadeWorkbook(const QByteArray& sheetData, const QByteArray& sharedStrings = {},
                          const QByteArray& styles = {}, const QByteArray& workbookPr = {});

} // namespace mvpda::test
