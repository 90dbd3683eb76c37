#pragma once

#include "recordsource.h"
#include "xlsxworkbook.h"
#include "xmlpart.h"
#include "ziparchive.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace mvpda::server {

// The rows of a sheet of an .xlsx workbook, one at a time, however long the sheet: each row's
// cells by their column (a missing cell is empty), shared and inline texts, numbers without
// float noise, booleans as 1 and 0, a formula's last computed value (never computed here), and
// numbers formatted as dates as the column wants them. Rows without any value are skipped.
// Everything read is bounded: the parts' sizes, the shared texts, the columns and a cell's text.
class XlsxReader final : public RecordSource {
public:
    static constexpr qsizetype MaxSharedStrings = 2'000'000;
    static constexpr qsizetype MaxSharedCharacters = 64 * 1024 * 1024;

    // Opens the workbook `file` at its sheet named `sheet` (in any case), or at its first sheet
    // when `sheet` is empty; isOpen() is false, and error() tells why, when it cannot.
    XlsxReader(const QString& file, const QString& sheet);
    ~XlsxReader() override;

    bool isOpen() const { return sheetXml_ != nullptr && error_.isEmpty(); }
    // The sheet read.
    QString sheet() const { return sheet_; }

    bool next(QStringList& fields) override;
    // The sheet's row.
    qint64 line() const override { return row_; }
    // The cell: "Sheet1!C5".
    QString where(qint64 line, qsizetype field) const override;
    QString error() const override { return error_; }
    // The sheet's bytes read, of its size.
    qint64 done() const override;
    qint64 total() const override;
    void setFieldKinds(const QList<ImportColumn::Kind>& kinds) override { kinds_ = kinds; }

private:
    bool open(const QString& sheet);
    bool fail(const QString& why);
    // The text of the cell just read; false on an error.
    bool cellText(QString& text);

    ZipArchive zip_;
    Workbook workbook_;
    QList<DateForm> styles_;
    QStringList shared_;
    std::unique_ptr<XmlPart> sheetXml_;
    QList<ImportColumn::Kind> kinds_;
    QString sheet_;
    QString sheetRef_; // the sheet as a cell reference names it, quoted when it needs to be
    QString error_;
    qint64 row_ = 0;
    bool inSheetData_ = false;

    // The cell being read.
    qint64 column_ = 0;
    QString type_;
    int style_ = 0;
    QString value_;
};

// "A" for the first column, "AB" for the 28th.
QString ColumnLetters(qint64 column);

} // namespace mvpda::server
