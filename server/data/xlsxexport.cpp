/*
 * Streams the rows of a table or a selection into an .xlsx workbook through libxlsxwriter in
 * constant-memory mode. WriteSelectionXlsx reserves a uniquely named part file beside the target
 * and opens the query. It feeds each row to a Workbook, which adds sheets, typed cells, widths and
 * autofilters in strict row order. It then closes the library workbook and renames the part over
 * the target only when the read, every write and the close succeeded. Workbook keeps only the
 * first library error, and the caller must call finish before workbook_close.
 */
#include "xlsxexport.h"

#include "captions.h"
#include "core/database.h"
#include "export.h"
#include "fieldtext.h"

#include <QDate>
#include <QDir>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlError>
#include <QTime>

#include <xlsxwriter.h>

#include <cmath>
#include <cstdio>

namespace mvpda::server {

namespace {

using namespace Qt::StringLiterals;

// Cap in display places, used both when measuring cells and when setting a column's width.
constexpr int WidestColumn = 50;

enum class CellKind { Number, Date, Text };

// A column is numeric only when its type is "double"; otherwise a date column or, failing that,
// text.
CellKind kindOf(const QString& column) {
    if (ColumnType(column) == u"double"_s)
        return CellKind::Number;
    return ColumnHoldsDate(column) ? CellKind::Date : CellKind::Text;
}

// Numeric variants convert directly. Any other value must read as a plain decimal: an optional
// leading minus, digits and an optional fraction. So "-12.50" gives -12.5, while "1e3", "+5" and
// ".5" stay text. NaN and infinities are refused, so they are written as text instead.
std::optional<double> numberOf(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: {
        const double number = value.toDouble();
        return std::isfinite(number) ? std::optional(number) : std::nullopt;
    }
    default:
        break;
    }
    static const QRegularExpression plainNumber(
        QRegularExpression::anchoredPattern(u"-?[0-9]+(\\.[0-9]+)?"_s));
    const QString text = value.toString();
    if (!plainNumber.match(text).hasMatch())
        return std::nullopt;
    const double number = text.toDouble();
    return std::isfinite(number) ? std::optional(number) : std::nullopt;
}

struct Moment {
    lxw_datetime excel;
    bool withTime;
};

// "yyyy-MM-dd", packed "yyyyMMdd" or "yyyy-MM-dd hh:mm:ss", within the years Excel counts.
std::optional<Moment> momentOf(const QString& text) {
    static const QRegularExpression shape(QRegularExpression::anchoredPattern(
        u"([0-9]{4})-([0-9]{2})-([0-9]{2})(?: ([0-9]{2}):([0-9]{2}):([0-9]{2}))?"
        u"|([0-9]{4})([0-9]{2})([0-9]{2})"_s));
    const QRegularExpressionMatch match = shape.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    // The packed form fills groups 7 to 9 and the dashed form fills groups 1 to 3, so the date
    // parts are read from whichever set matched.
    const int first = match.hasCaptured(7) ? 7 : 1;
    const QDate date(match.captured(first).toInt(), match.captured(first + 1).toInt(),
                     match.captured(first + 2).toInt());
    const bool withTime = match.hasCaptured(4);
    const QTime time = withTime ? QTime(match.captured(4).toInt(), match.captured(5).toInt(),
                                        match.captured(6).toInt())
                                : QTime(0, 0);
    // QDate and QTime reject impossible values such as month 13 or hour 24. The value then falls
    // back to a text cell.
    if (!date.isValid() || date.year() < 1900 || !time.isValid())
        return std::nullopt;
    // lxw_datetime holds seconds as a double; midnight stands in for the time of a bare date.
    return Moment{
        {date.year(), date.month(), date.day(), time.hour(), time.minute(), double(time.second())},
        withTime};
}

// A text as a cell's XML holds it. The library writes a control character as "_x0001_", which
// Excel reads back as the character, but leaves such a sequence in the text itself as it is, and
// would cut the text at a NUL: the text's own "_x" before four hex digits and "_" is written as
// "_x005F_x", and a NUL as "_x0000_".
QString escaped(QString text) {
    // The lookahead matches only the underscore. "_x0041_" therefore becomes "_x005F_x0041_", and
    // a lone "_x" or one with fewer than four hex digits is left alone.
    static const QRegularExpression escapeLike(u"_(?=x[0-9A-Fa-f]{4}_)"_s);
    text.replace(escapeLike, u"_x005F_"_s);
    // NULs are replaced after the escape pass. Otherwise the inserted "_x0000_" would itself be
    // escaped into "_x005F_x0000_".
    text.replace(QChar(0), u"_x0000_"_s);
    return text;
}

// How wide a text shows: Korean and other wide letters take two places.
int shownWidth(const QString& text) {
    int width = 0;
    for (const QChar letter : text) {
        // Counts UTF-16 units, and every unit at or above U+1100 counts two, whatever script it
        // belongs to.
        width += letter.unicode() >= 0x1100 ? 2 : 1;
        // Stops early so a long text costs at most the cap's worth of letters. The result can pass
        // the cap by one when the last letter is wide.
        if (width >= WidestColumn)
            break;
    }
    return width;
}

// The workbook as it is being written: its sheets one after another, the rows of each in order,
// as constant memory asks.
class Workbook {
public:
    // Headings come by position from the selection's own headings, then the column's caption, then
    // the bare column name. The three formats are made once and shared by every sheet.
    Workbook(lxw_workbook* book, const ExportSelection& table, const XlsxOptions& options)
        : book_(book), table_(table), options_(options) {
        for (qsizetype i = 0; i < table.columns.size(); ++i) {
            const QString& column = table.columns[i];
            kinds_ << kindOf(column);
            const QString caption =
                i < table.headings.size() ? table.headings[i] : ColumnCaption(column);
            headings_ << (caption.isEmpty() ? column : caption);
        }
        bold_ = workbook_add_format(book_);
        format_set_bold(bold_);
        date_ = workbook_add_format(book_);
        format_set_num_format(date_, "yyyy-mm-dd");
        dateTime_ = workbook_add_format(book_);
        format_set_num_format(dateTime_, "yyyy-mm-dd hh:mm:ss");
    }

    // Only the first library error is held, so ok stays false once any write has failed.
    bool ok() const { return error_ == LXW_NO_ERROR; }
    QString error() const { return QString::fromUtf8(lxw_strerror(error_)); }

    // A sheet is started for the first row and whenever the current one already holds sheetRows
    // rows, heading included. After an error the remaining cells are skipped, but the row still
    // counts.
    void addRow(const QSqlQuery& row) {
        if (!sheet_ || rows_ >= options_.sheetRows)
            startSheet();
        for (int column = 0; ok() && column < kinds_.size(); ++column)
            addCell(column, row.value(column));
        ++rows_;
    }

    // Ends the last sheet; a table without rows still gets its heading row.
    void finish() {
        // Without this, a table with no rows would produce a workbook with no sheet at all.
        if (!sheet_)
            startSheet();
        finishSheet();
    }

private:
    // A later success never clears an earlier error, so error() reports the first failure.
    void check(lxw_error result) {
        if (error_ == LXW_NO_ERROR)
            error_ = result;
    }

    void startSheet() {
        if (sheet_)
            finishSheet();
        ++sheets_;
        // The sheet title comes from the options, then the selection's title, then the table's
        // name.
        const QString title = !options_.title.isEmpty() ? options_.title
                              : !table_.title.isEmpty() ? table_.title
                                                        : table_.name;
        // The first sheet takes the bare title, and later ones get a number, e.g. "title (2)".
        QByteArray name = (sheets_ == 1 ? title : u"%1 (%2)"_s.arg(title).arg(sheets_)).toUtf8();
        // When the library refuses the name (for example too long or holding forbidden
        // characters), the table's name with the sheet number is used instead. That fallback
        // applies to the first sheet too, giving "name (1)".
        if (workbook_validate_sheet_name(book_, name.constData()) != LXW_NO_ERROR)
            name = u"%1 (%2)"_s.arg(table_.name).arg(sheets_).toUtf8();
        sheet_ = workbook_add_worksheet(book_, name.constData());
        // With no sheet, check records the failure, and the row loop in WriteSelectionXlsx stops
        // on the next ok() test.
        if (!sheet_) {
            check(LXW_ERROR_MEMORY_MALLOC_FAILED);
            return;
        }
        // Widths and the row count start afresh with each sheet.
        rows_ = 0;
        widths_.clear();
        for (int column = 0; column < headings_.size(); ++column) {
            // Room for the autofilter's button.
            widths_ << shownWidth(headings_[column]) + 2;
            check(worksheet_write_string(sheet_, 0, column, headings_[column].toUtf8().constData(),
                                         bold_));
        }
        // Keeps the heading row in view while scrolling.
        worksheet_freeze_panes(sheet_, 1, 0);
        // Data rows start on row 1, below the heading.
        rows_ = 1;
    }

    // Column widths and the filter are only set once a sheet's rows are all known, because
    // constant-memory mode needs the cells written in row order and the filter must span the
    // finished rows.
    void finishSheet() {
        if (!sheet_)
            return;
        for (int column = 0; column < widths_.size(); ++column)
            check(worksheet_set_column(sheet_, column, column,
                                       std::min(widths_[column], WidestColumn) + 1, nullptr));
        // Since rows_ counts the heading, rows_ - 1 is the last written row. On a sheet with no
        // data rows the filter covers only the heading.
        check(worksheet_autofilter(sheet_, 0, 0, lxw_row_t(rows_ - 1),
                                   lxw_col_t(headings_.size() - 1)));
    }

    // A null value leaves the cell blank. A number or date that does not parse falls through to a
    // text cell, so nothing is lost.
    void addCell(int column, const QVariant& value) {
        if (value.isNull())
            return;
        const lxw_row_t row = lxw_row_t(rows_);
        const lxw_col_t col = lxw_col_t(column);
        if (kinds_[column] == CellKind::Number) {
            if (const std::optional<double> number = numberOf(value)) {
                // The width is measured from NumberText's rendering of the value.
                widen(column, NumberText(*number).size());
                check(worksheet_write_number(sheet_, row, col, *number, nullptr));
                return;
            }
        }
        QString text = FieldText(value);
        if (kinds_[column] == CellKind::Date) {
            if (std::optional<Moment> moment = momentOf(text)) {
                // 19 and 10 are the lengths of "yyyy-mm-dd hh:mm:ss" and "yyyy-mm-dd" as the
                // formats show them.
                widen(column, moment->withTime ? 19 : 10);
                check(worksheet_write_datetime(sheet_, row, col, &moment->excel,
                                               moment->withTime ? dateTime_ : date_));
                return;
            }
        }
        // Empty text writes no cell, the same as null.
        if (text.isEmpty())
            return;
        QString cell = escaped(text);
        // The limit applies to the escaped form, which can be longer than the text. The width
        // below still measures the unescaped text a reader sees.
        if (cell.size() > options_.cellText)
            cell = fitted(text, column);
        widen(column, shownWidth(text));
        check(worksheet_write_string(sheet_, row, col, cell.toUtf8().constData(), nullptr));
    }

    // The longest start of the text whose escaped form a cell holds, never half a letter of two
    // UTF-16 units; said in the log.
    QString fitted(const QString& text, int column) const {
        // Each pass shortens the text by as many units as the escaped form overshoots. With
        // cellText 10 and a text beginning "_x0041_", left(10) escapes to 16 units. Overshooting
        // by 6 leaves length 4, giving "_x00", which no longer escapes and fits.
        qsizetype length = std::min(text.size(), options_.cellText);
        QString cell;
        for (;;) {
            // Dropping a trailing high surrogate keeps the cut from splitting a surrogate pair.
            if (length > 0 && text[length - 1].isHighSurrogate())
                --length;
            cell = escaped(text.left(length));
            if (cell.size() <= options_.cellText)
                break;
            length -= cell.size() - options_.cellText;
        }
        // rows_ is the zero-based index of the row being written, so rows_ + 1 is the row number
        // Excel shows. length is the number of units kept.
        if (options_.log)
            options_.log(u"xlsx %1: a value of %2 in row %3 of sheet %4 has %5 characters; "
                         u"cut to the %6 a cell holds"_s.arg(table_.name, table_.columns[column])
                             .arg(rows_ + 1)
                             .arg(sheets_)
                             .arg(text.size())
                             .arg(length));
        return cell;
    }

    void widen(int column, qsizetype width) {
        // Widths only grow and never pass WidestColumn.
        widths_[column] = std::max(widths_[column], int(std::min<qsizetype>(width, WidestColumn)));
    }

    lxw_workbook* book_;
    // Held by reference, so the selection and options must outlive the Workbook, as they do inside
    // WriteSelectionXlsx.
    const ExportSelection& table_;
    const XlsxOptions& options_;
    QList<CellKind> kinds_;
    QStringList headings_;
    lxw_format* bold_ = nullptr;
    lxw_format* date_ = nullptr;
    lxw_format* dateTime_ = nullptr;
    lxw_worksheet* sheet_ = nullptr;
    int sheets_ = 0;
    qint64 rows_ = 0; // of the current sheet, the heading row included
    QList<int> widths_;
    lxw_error error_ = LXW_NO_ERROR;
};

// A new file beside `file` for the workbook to be written into, a name of its own so that two
// requests at once never write into one file; created as any new file is, so that the umask
// decides who may read it. Empty when none can be made.
QString newPartBeside(const QString& file) {
    // Read and write for everyone is asked for, so that only the umask narrows it.
    constexpr QFile::Permissions anyone = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                          QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
    // A name that already exists makes open fail while the file exists, so another random name is
    // tried. A failure with no file, such as a missing or unwritable folder, would fail again and
    // ends the loop.
    for (int attempt = 0; attempt < 10; ++attempt) {
        // The random 32-bit value is padded to eight hex digits, e.g. "out.xlsx.0000abcd.part".
        QFile part(u"%1.%2.part"_s.arg(file).arg(QRandomGenerator::global()->generate(), 8, 16,
                                                 QChar(u'0')));
        // The QFile closes when it leaves scope. The empty file stays behind and reserves the name
        // until the library overwrites it.
        if (part.open(QIODevice::WriteOnly | QIODevice::NewOnly, anyone))
            return part.fileName();
        if (!part.exists())
            break;
    }
    return {};
}

void logFailure(const XlsxOptions& options, const QString& line) {
    if (options.log)
        options.log(line);
}

} // namespace

bool WriteTableXlsx(Database& db, const TableSpec& table, const QString& file,
                    const XlsxOptions& options, const std::optional<QString>& store) {
    // TableSelection turns the table spec and optional store into the statement, values and
    // columns the writer reads.
    return WriteSelectionXlsx(db, TableSelection(db, table, store), file, options);
}

bool WriteSelectionXlsx(Database& db, const ExportSelection& table, const QString& file,
                        const XlsxOptions& options) {
    const QString part = newPartBeside(file);
    if (part.isEmpty())
        return false;
    // Every return before dismiss() deletes the part, so a failed export never leaves it behind.
    auto removePart = qScopeGuard([&part] { QFile::remove(part); });
    const QByteArray partName = QFile::encodeName(part);
    // Kept in a named QByteArray because the options hold a pointer into its data until the
    // workbook is closed. Empty means the library's default temporary folder.
    QByteArray tempFolder = QFile::encodeName(options.tempFolder);
    // Constant memory writes each row out as it is completed, which is why Workbook writes cells
    // strictly row by row and sheet by sheet.
    lxw_workbook_options bookOptions{.constant_memory = LXW_TRUE,
                                     .tmpdir = tempFolder.isEmpty() ? nullptr : tempFolder.data(),
                                     .use_zip64 = LXW_FALSE};
    lxw_workbook* book = workbook_new_opt(partName.constData(), &bookOptions);
    if (!book)
        return false;
    // The Workbook is built and finished even when the query cannot be opened, so the library
    // workbook is always completed and closed. The result is still false.
    bool read = db.OpenQuery(db.QySelect, table.statement, table.values);
    Workbook workbook(book, table, options);
    while (read && workbook.ok() && db.QySelect.next())
        workbook.addRow(db.QySelect);
    // next() also returns false on a read error, so the query's error is checked to tell an error
    // apart from the end of the rows.
    read = read && db.QySelect.lastError().type() == QSqlError::NoError;
    db.QySelect.finish();
    workbook.finish();
    const bool built = workbook.ok();
    // Closing is needed in every case, both to free the library workbook and to assemble the file
    // from its temporary parts.
    const lxw_error closed = workbook_close(book);
    // Only library failures are logged. The build error is preferred, because the close error
    // often follows from it.
    if (!built || closed != LXW_NO_ERROR)
        logFailure(options,
                   u"xlsx %1: %2"_s.arg(table.name, built ? QString::fromUtf8(lxw_strerror(closed))
                                                          : workbook.error()));
    // std::rename puts the finished part in place of the target. If the rename fails, the guard
    // removes the part and the old file is left as it was.
    if (!read || !built || closed != LXW_NO_ERROR ||
        std::rename(partName.constData(), QFile::encodeName(file).constData()) != 0)
        return false;
    removePart.dismiss();
    return true;
}

} // namespace mvpda::server
