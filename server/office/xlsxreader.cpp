/*
 * Streams one worksheet of an .xlsx package as records of text fields. The constructor opens the
 * zip and reads the workbook's sheet list, date styles and shared strings in full. It then opens
 * only the chosen sheet's XML as a stream. next() walks that stream token by token and collects
 * each cell's attributes and characters into the cell members. cellText() turns a finished cell
 * into text, using the shared strings, the styles and the kinds given by setFieldKinds(). The
 * first error is kept in error_ and stops further reading.
 */
#include "xlsxreader.h"

#include "csvreader.h"
#include "xlsxvalues.h"

namespace mvpda::server {

namespace {

using namespace Qt::StringLiterals;

// The sheet's bounds as Excel has them.
constexpr qint64 MaxColumn = 16384;
constexpr qint64 MaxRow = 1048576;

// A sheet's name as a cell reference writes it: quoted when it holds more than letters,
// digits and underscores.
QString sheetReference(const QString& name) {
    // Any character other than a letter, digit or underscore forces quoting, with inner
    // apostrophes doubled, so a'b becomes 'a''b'. Letters of any script count as letters, so a
    // Hangul name stays bare.
    for (const QChar c : name)
        if (!c.isLetterOrNumber() && c != u'_')
            return u'\'' + QString(name).replace(u'\'', u"''"_s) + u'\'';
    return name;
}

// The column and row of a cell reference ("C5"); 0 for a part that is missing or out of range.
std::pair<qint64, qint64> cellPosition(QStringView reference) {
    qint64 column = 0;
    qsizetype i = 0;
    // Only ASCII letters make the column, in base 26 with A as 1, so AB gives 1*26+2 = 28. The
    // check stops as soon as the value passes the last column, so a long run of letters cannot
    // overflow.
    for (; i < reference.size() && reference[i].isLetter() && reference[i].unicode() < 128; ++i) {
        column = column * 26 + (reference[i].toUpper().unicode() - u'A' + 1);
        if (column > MaxColumn)
            return {0, 0};
    }
    bool ok = false;
    // What follows the letters must parse whole as the row. C5 gives {3, 5}, 5 alone gives column
    // 0, and C0 or C5x gives row 0.
    const qint64 row = reference.mid(i).toLongLong(&ok);
    return {column, ok && row >= 1 && row <= MaxRow ? row : 0};
}

} // namespace

QString ColumnLetters(qint64 column) {
    QString letters;
    // Subtracting 1 before each step makes 26 map to Z rather than A0. For 28, (27 % 26) = 1 gives
    // B, then (27 / 26) = 1 gives A, so the result is AB.
    for (; column > 0; column = (column - 1) / 26)
        letters.prepend(QChar(char16_t(u'A' + (column - 1) % 26)));
    return letters;
}

XlsxReader::XlsxReader(const QString& file, const QString& sheet) : zip_(file) {
    if (!zip_.isOpen())
        error_ = zip_.error();
    else
        open(sheet);
}

XlsxReader::~XlsxReader() = default;

// Only the first error is kept, so a later failure it caused cannot hide it. The function returns
// false so callers can return its result directly.
bool XlsxReader::fail(const QString& why) {
    if (error_.isEmpty())
        error_ = why;
    return false;
}

bool XlsxReader::open(const QString& sheet) {
    QString error;
    const std::optional<Workbook> workbook = ReadWorkbook(zip_, error);
    if (!workbook)
        return fail(error);
    workbook_ = *workbook;
    // ReadWorkbook gives no value for a workbook without sheets, so first() always has an element
    // here.
    const Workbook::Sheet* chosen = &workbook_.sheets.first();
    if (!sheet.isEmpty()) {
        chosen = nullptr;
        QStringList names;
        for (const Workbook::Sheet& s : workbook_.sheets) {
            names << u"\"%1\""_s.arg(s.name);
            // The first name that matches, ignoring case, wins, but the loop goes on to collect
            // every name for the message.
            if (!chosen && s.name.compare(sheet, Qt::CaseInsensitive) == 0)
                chosen = &s;
        }
        if (!chosen)
            return fail(u"the workbook has no sheet \"%1\"; its sheets are: %2"_s.arg(
                sheet, names.join(u", "_s)));
    }
    sheet_ = chosen->name;
    sheetRef_ = sheetReference(sheet_);
    // Styles and shared strings are optional: when the relationship is absent or its part is
    // missing from the zip, the sheet reads with no date formats or no shared texts. Both are read
    // whole before the sheet, because cells refer to them by index.
    if (!workbook_.stylesPart.isEmpty() && zip_.contains(workbook_.stylesPart)) {
        const std::optional<QList<DateForm>> styles =
            ReadDateStyles(zip_, workbook_.stylesPart, error);
        if (!styles)
            return fail(error);
        styles_ = *styles;
    }
    if (!workbook_.sharedStringsPart.isEmpty() && zip_.contains(workbook_.sharedStringsPart)) {
        const std::optional<QStringList> shared = ReadSharedStrings(
            zip_, workbook_.sharedStringsPart,
            {MaxSharedStrings, CsvReader::MaxFieldLength, MaxSharedCharacters}, error);
        if (!shared)
            return fail(error);
        shared_ = *shared;
    }
    // The sheet is the only part streamed, and it is created last, so isOpen() is true only when
    // every earlier step succeeded.
    sheetXml_ = std::make_unique<XmlPart>(zip_, chosen->part);
    return sheetXml_->error().isEmpty() || fail(sheetXml_->error());
}

QString XlsxReader::where(qint64 line, qsizetype field) const {
    return u"%1!%2%3"_s.arg(sheetRef_, ColumnLetters(field + 1)).arg(line);
}

qint64 XlsxReader::done() const {
    return sheetXml_ ? sheetXml_->done() : 0;
}

qint64 XlsxReader::total() const {
    return sheetXml_ ? sheetXml_->total() : 0;
}

bool XlsxReader::cellText(QString& text) {
    // A column past the kinds given, or any column when no kinds were set, is read as text.
    const ImportColumn::Kind kind = kinds_.value(column_ - 1, ImportColumn::Kind::Text);
    if (type_ == u"s") {
        bool ok = false;
        const qsizetype index = value_.toLongLong(&ok);
        if (!ok || index < 0 || index >= shared_.size())
            return fail(u"%1: the cell's shared text %2 does not exist"_s.arg(
                where(row_, column_ - 1), value_.left(20)));
        text = shared_.at(index);
    } else if (type_ == u"inlineStr" || type_ == u"str") {
        text = Unescaped(value_);
    } else if (type_ == u"b") {
        // A boolean with no value stays empty, 0 stays 0, and any other value becomes 1.
        text = value_.isEmpty() ? QString() : value_ == u"0"_s ? u"0"_s : u"1"_s;
    } else if (type_ == u"e") {
        text = value_; // "#N/A" as the cell shows it
    } else if (type_ == u"d") {
        text = IsoDateValue(value_, kind);
    } else if (value_.isEmpty()) {
        text.clear();
    } else {
        // A number is shown as a date only when its style's format is one. A style index past the
        // list, or a workbook without styles, gives the plain number.
        const DateForm form = style_ >= 0 ? styles_.value(style_, DateForm::None) : DateForm::None;
        text = form == DateForm::None ? PlainNumber(value_)
                                      : SerialValue(value_, form, kind, workbook_.date1904);
    }
    return true;
}

bool XlsxReader::next(QStringList& fields) {
    fields.clear();
    if (!isOpen())
        return false;
    bool inRow = false;
    bool inValue = false;
    bool inInline = false;
    int phonetic = 0;
    // Row numbers continue from the last row returned, so a row without r that follows row 7
    // becomes row 8, even across calls.
    qint64 row = row_;
    qint64 nextColumn = 1;
    for (;;) {
        const QXmlStreamReader::TokenType token = sheetXml_->next();
        if (token == QXmlStreamReader::Invalid)
            return fail(sheetXml_->error());
        if (token == QXmlStreamReader::EndDocument)
            return false;
        const QStringView name = sheetXml_->xml().name();
        switch (token) {
        case QXmlStreamReader::StartElement:
            if (name == u"sheetData") {
                inSheetData_ = true;
            } else if (name == u"row" && inSheetData_) {
                const QStringView number = sheetXml_->attribute(u"r");
                const qint64 previous = row;
                row = number.isNull() ? row + 1 : number.toLongLong();
                // A row number that is not greater than the one before is rejected, which covers
                // duplicates, and so is one past the sheet. A non-numeric r parses as 0 and fails
                // the same way.
                if (row <= previous || row > MaxRow)
                    return fail(u"%1: row %2 is out of order or out of the sheet"_s.arg(
                        sheet_, number.left(20).toString()));
                inRow = true;
                nextColumn = 1;
            } else if (name == u"c" && inRow) {
                const QStringView reference = sheetXml_->attribute(u"r");
                const auto [column, cellRow] = cellPosition(reference);
                // A cell without r takes the column after the previous cell. A cell with r must
                // name a valid column in the current row.
                if (!reference.isNull() && (column == 0 || cellRow != row))
                    return fail(u"%1: the cell \"%2\" is not in row %3"_s
                                    .arg(sheet_, reference.left(20).toString())
                                    .arg(row));
                column_ = reference.isNull() ? nextColumn : column;
                nextColumn = column_ + 1;
                type_ = sheetXml_->attribute(u"t").toString();
                const QStringView style = sheetXml_->attribute(u"s");
                // A missing s means the first cell style, index 0.
                style_ = style.isNull() ? 0 : style.toInt();
                value_.clear();
            } else if (name == u"v" && inRow) {
                inValue = true;
            } else if (name == u"is" && inRow) {
                inInline = true;
            } else if (name == u"rPh") {
                // Phonetic runs are counted rather than flagged, so nesting unwinds correctly, and
                // their t elements never add to the value.
                ++phonetic;
            } else if (name == u"t" && inInline && phonetic == 0) {
                inValue = true;
            }
            break;
        case QXmlStreamReader::Characters:
            if (inValue) {
                value_ += sheetXml_->xml().text();
                // The length is checked while characters arrive, so an oversized cell fails before
                // it is held whole.
                if (value_.size() > CsvReader::MaxFieldLength)
                    return fail(u"%1: the cell's text is longer than %2 characters"_s
                                    .arg(where(row, column_ - 1))
                                    .arg(CsvReader::MaxFieldLength));
            }
            break;
        case QXmlStreamReader::EndElement:
            if (name == u"v" || name == u"t") {
                inValue = false;
            } else if (name == u"is") {
                inInline = false;
            } else if (name == u"rPh") {
                --phonetic;
            } else if (name == u"c" && inRow) {
                row_ = row;
                QString text;
                if (!cellText(text))
                    return false;
                // An empty cell adds no field, so trailing empty cells are dropped and a row
                // holding only empty cells yields no record.
                if (text.isEmpty())
                    break;
                if (column_ > CsvReader::MaxRecordFields)
                    return fail(
                        u"%1: a value past column %2 (%3)"_s
                            .arg(where(row, column_ - 1), ColumnLetters(CsvReader::MaxRecordFields))
                            .arg(CsvReader::MaxRecordFields));
                // Gaps are padded with empty fields: cells in A and D give four fields with the
                // middle two empty. A repeated column overwrites its earlier value.
                while (fields.size() < column_)
                    fields << QString();
                fields[column_ - 1] = text;
            } else if (name == u"row" && inRow) {
                inRow = false;
                row_ = row;
                // A row with no value is skipped, and the loop reads on into the next row.
                if (!fields.isEmpty())
                    return true;
            } else if (name == u"sheetData") {
                inSheetData_ = false;
                return false;
            }
            break;
        default:
            break;
        }
    }
}

} // namespace mvpda::server
