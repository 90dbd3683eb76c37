/*
 * Checks the workbook reader end to end. Each test writes an .xlsx into a temporary directory,
 * either through libxlsxwriter or as hand-made zip parts, then reads it back with readAll, which
 * drains one XlsxReader row by row. The column kinds given to setFieldKinds decide whether a
 * number cell with a date or time format comes out as a date, a time or a plain number, so most
 * rows pair a written cell with a kind and the text expected. Damaged, truncated and oversized
 * workbooks must end with a non-empty error. PlainNumber and FormatDateForm are also checked on
 * their own.
 */
#include "server/office/csvreader.h"
#include "server/office/xlsxreader.h"
#include "server/office/xlsxvalues.h"
#include "workbooks.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace mvpda;
using namespace mvpda::server;
using namespace mvpda::test;
using Kind = ImportColumn::Kind;

// Lets QTest data columns hold Kind values.
Q_DECLARE_METATYPE(Kind)

namespace {

// Everything one pass over a sheet yields: records and lines grow in step, one entry per record,
// and error is what the reader reports after its last row.
struct Read {
    QList<QStringList> records;
    // The sheet's own row number of each record, not its index among the records: skipped rows
    // leave gaps, as 1, 5, 6 below.
    QList<qint64> lines;
    QString error;
};

// Kinds are set before the first next() so they apply from the first row on. The loop stops at the
// first false from next(), at the sheet's end or on an error alike, so only an empty error tells a
// complete read; an empty sheet name reads the first sheet.
Read readAll(const QString& file, const QList<Kind>& kinds = {}, const QString& sheet = {}) {
    Read read;
    XlsxReader reader(file, sheet);
    reader.setFieldKinds(kinds);
    QStringList fields;
    while (reader.next(fields)) {
        read.records << fields;
        read.lines << reader.line();
    }
    read.error = reader.error();
    return read;
}

// Days of Excel's 1900 system.
double serial(const QDate& date) {
    // Day 0 is 1899-12-30, so 2026-12-16 is 46372 and 1900-03-01 is 61; before 1900-03-01 this
    // count is one day behind the 1900 system, which holds a 1900-02-29 (see the rows for 59 to
    // 61).
    return double(QDate(1899, 12, 30).daysTo(date));
}

} // namespace

class TestXlsxReader : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // One cell as the office's spreadsheet writes it, read for a column of each kind.
    void readsCellValues_data() {
        // write picks the libxlsxwriter call, value is its argument, format is a number format
        // code or #n for built-in format n, and kind is the one column kind the reader is given.
        QTest::addColumn<QString>("write");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("format");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("expected");
        // Serial 46372, shared by the date rows and by the row that reads it for a number column.
        const QString day = QString::number(serial(QDate(2026, 12, 16)));
        QTest::newRow("whole number")
            << u"number"_s << u"1500"_s << u""_s << Kind::Number << u"1500"_s;
        // The reader must print the short form 0.3, not the round-trip digits of the double.
        QTest::newRow("float noise rounded")
            << u"number"_s << u"0.30000000000000004"_s << u""_s << Kind::Number << u"0.3"_s;
        QTest::newRow("negative fraction")
            << u"number"_s << u"-1234.25"_s << u""_s << Kind::Number << u"-1234.25"_s;
        // A 13-digit barcode stored as a number must come back with every digit and no exponent
        // when its column is text.
        QTest::newRow("code saved as a number")
            << u"number"_s << u"8801234567890"_s << u""_s << Kind::Text << u"8801234567890"_s;
        // 1e20 must be spelled out as 21 digits, never with an exponent.
        QTest::newRow("large, no exponent")
            << u"number"_s << u"1e20"_s << u""_s << Kind::Number << u"100000000000000000000"_s;
        QTest::newRow("shared Korean text") << u"string"_s << u"국내산 한우 등심 1++"_s << u""_s
                                            << Kind::Text << u"국내산 한우 등심 1++"_s;
        // The value is split at | into two runs, the second bold; the reader joins the runs' texts
        // with nothing between.
        QTest::newRow("rich text runs joined")
            << u"rich"_s << u"한우|등심"_s << u""_s << Kind::Text << u"한우등심"_s;
        QTest::newRow("true") << u"boolean"_s << u"1"_s << u""_s << Kind::Number << u"1"_s;
        QTest::newRow("false") << u"boolean"_s << u"0"_s << u""_s << Kind::Number << u"0"_s;
        // The formula =2000+380 is written with 2380 as its cached result, and that cached value
        // is what the reader gives.
        QTest::newRow("formula's cached value")
            << u"formula"_s << u"2380"_s << u""_s << Kind::Number << u"2380"_s;
        QTest::newRow("date format, date column")
            << u"number"_s << day << u"yyyy-mm-dd"_s << Kind::Date << u"2026-12-16"_s;
        // Set by index only: the date must be recognised from the built-in number 14, not from a
        // format code.
        QTest::newRow("built-in date 14, date column")
            << u"number"_s << day << u"#14"_s << Kind::Date << u"2026-12-16"_s;
        // Quoted text in the format does not hide its date codes, and a date-format number read
        // for a text column comes out as an ISO date.
        QTest::newRow("Korean date format, text column")
            << u"number"_s << day << u"yyyy\"년\" mm\"월\" dd\"일\""_s << Kind::Text
            << u"2026-12-16"_s;
        QTest::newRow("date and time, time column")
            << u"datetime"_s << u"2026-12-16T09:30:00"_s << u"yyyy-mm-dd hh:mm"_s << Kind::Time
            << u"09:30:00"_s;
        // 23:59:59 stays on its own day: the time part is dropped, not rounded into the next date.
        QTest::newRow("date and time, date column")
            << u"datetime"_s << u"2026-12-16T23:59:59"_s << u"yyyy-mm-dd hh:mm:ss"_s << Kind::Date
            << u"2026-12-16"_s;
        // A text column gets both date and time, with seconds, from built-in format 22.
        QTest::newRow("date and time, text column")
            << u"datetime"_s << u"2026-12-16T09:30:00"_s << u"#22"_s << Kind::Text
            << u"2026-12-16 09:30:00"_s;
        // 0.5 is half a day, so the time is 12:00:00.
        QTest::newRow("time format, time column")
            << u"number"_s << u"0.5"_s << u"h:mm"_s << Kind::Time << u"12:00:00"_s;
        // A number column ignores the date format and gives the serial itself, 46372.
        QTest::newRow("date format, number column")
            << u"number"_s << day << u"yyyy-mm-dd"_s << Kind::Number << day;
        // The d inside quotes is literal text, so 0"days" is no date format and 3 stays 3.
        QTest::newRow("letters in quotes are no date")
            << u"number"_s << u"3"_s << u"0\"days\""_s << Kind::Text << u"3"_s;
        // Brackets hold a colour, so the d of Red is not a day code.
        QTest::newRow("colour in brackets is no date")
            << u"number"_s << u"3"_s << u"[Red]0.00"_s << Kind::Text << u"3"_s;
        // serial() would put 59 on 1900-02-27; the 1900 system counts a 1900-02-29 as day 60, so
        // 59 is 1900-02-28 and 61 is 1900-03-01.
        QTest::newRow("1900-02-28")
            << u"number"_s << u"59"_s << u"#14"_s << Kind::Date << u"1900-02-28"_s;
        // Day 60 names a date that never was, so even a date column keeps the number 60.
        QTest::newRow("Excel's 1900-02-29 is no date")
            << u"number"_s << u"60"_s << u"#14"_s << Kind::Date << u"60"_s;
        QTest::newRow("1900-03-01")
            << u"number"_s << u"61"_s << u"#14"_s << Kind::Date << u"1900-03-01"_s;
    }
    void readsCellValues() {
        QFETCH(QString, write);
        QFETCH(QString, value);
        QFETCH(QString, format);
        QFETCH(Kind, kind);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const QString file = dir.filePath(u"book.xlsx"_s);
        // The value's UTF-8 bytes, used by the string branch and split into runs by the rich-text
        // branch.
        const QByteArray text = value.toUtf8();
        QVERIFY(WriteWorkbook(file, [&](lxw_workbook* workbook) {
            lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);
            lxw_format* style = nullptr;
            if (!format.isEmpty()) {
                style = workbook_add_format(workbook);
                // #n selects a built-in format by its index n; anything else is written as a
                // format code.
                if (format.startsWith(u'#'))
                    format_set_num_format_index(style, uint8_t(format.mid(1).toInt()));
                else
                    format_set_num_format(style, format.toUtf8().constData());
            }
            // Row 0 holds a header, so the cell under test is the second record read.
            worksheet_write_string(sheet, 0, 0, "value", nullptr);
            if (write == u"number") {
                worksheet_write_number(sheet, 1, 0, value.toDouble(), style);
            } else if (write == u"string") {
                worksheet_write_string(sheet, 1, 0, text.constData(), style);
            } else if (write == u"boolean") {
                worksheet_write_boolean(sheet, 1, 0, value.toInt(), style);
            } else if (write == u"formula") {
                worksheet_write_formula_num(sheet, 1, 0, "=2000+380", style, value.toDouble());
            } else if (write == u"rich") {
                const QList<QByteArray> runs = text.split('|');
                lxw_format* bold = workbook_add_format(workbook);
                format_set_bold(bold);
                // libxlsxwriter's tuple takes a non-const char*, hence the const_cast; the tuple
                // list must end with nullptr.
                lxw_rich_string_tuple first{nullptr, const_cast<char*>(runs[0].constData())};
                lxw_rich_string_tuple second{bold, const_cast<char*>(runs[1].constData())};
                lxw_rich_string_tuple* tuples[] = {&first, &second, nullptr};
                worksheet_write_rich_string(sheet, 1, 0, tuples, style);
            } else if (write == u"datetime") {
                const QDateTime moment = QDateTime::fromString(value, Qt::ISODate);
                // The seconds field is a double; the ISO strings here hold whole seconds only.
                lxw_datetime when{moment.date().year(),   moment.date().month(),
                                  moment.date().day(),    moment.time().hour(),
                                  moment.time().minute(), double(moment.time().second())};
                worksheet_write_datetime(sheet, 1, 0, &when, style);
            }
        }));
        // Only column 0 gets a kind, the one column written.
        const Read read = readAll(file, {kind});
        QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
        // The header comes back too, as an ordinary first record.
        QCOMPARE(read.records, (QList<QStringList>{{u"value"_s}, {expected}}));
    }

    // Cells by their place: a missing cell is empty, a row without values is skipped, a cell
    // without a place follows the one before; inline texts, the 1904 days.
    void readsHandMadeSheets_data() {
        QTest::addColumn<QByteArray>("rows");
        QTest::addColumn<QByteArray>("shared");
        QTest::addColumn<QByteArray>("styles");
        QTest::addColumn<QByteArray>("workbookPr");
        QTest::addColumn<QList<Kind>>("kinds");
        QTest::addColumn<QList<QStringList>>("records");
        QTest::addColumn<QList<qint64>>("lines");
        // Style 1 of cellXfs uses custom format 164, a date code; style 0 is General in cellXfs
        // but date format 14 in cellStyleXfs, so an unstyled cell read as a plain number shows the
        // cell's format is taken from cellXfs.
        const QByteArray dateStyles =
            "<numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"yyyy/mm/dd\"/></numFmts>"
            "<cellStyleXfs count=\"1\"><xf numFmtId=\"14\"/></cellStyleXfs>"
            "<cellXfs count=\"2\"><xf numFmtId=\"0\"/><xf numFmtId=\"164\"/></cellXfs>";
        // Row 1 has A and C, so B is an empty field; row 2's only cell has a style and no value,
        // so the row is skipped; row 5 starts at C and gets two empty fields; in row 6 the cell
        // without r follows A6 as B6, and C6 is empty before D6. Each record is as long as its
        // row's last cell, three fields or four.
        QTest::newRow("missing cells and skipped rows")
            << "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"C1\" t=\"s\"><v>1</v></c></row>"
               "<row r=\"2\"><c r=\"B2\" s=\"1\"/></row>"
               "<row r=\"5\"><c r=\"C5\"><v>7</v></c></row>"
               "<row r=\"6\"><c r=\"A6\"><v>1</v></c><c><v>2</v></c><c r=\"D6\"><v>4</v></c></row>"_ba
            << "<si><t>item_cd</t></si><si><t>sale_pp</t></si>"_ba
            << ""_ba
            << ""_ba << QList<Kind>{}
            << QList<QStringList>{{u"item_cd"_s, u""_s, u"sale_pp"_s},
                                  {u""_s, u""_s, u"7"_s},
                                  {u"1"_s, u"2"_s, u""_s, u"4"_s}}
            << QList<qint64>{1, 5, 6};
        // Runs inside <is> are joined, the phonetic rPh text is left out, the preserved trailing
        // space is kept, _x0009_ becomes a tab, and a t="str" formula cell gives its cached <v>,
        // not its <f>. A row without r counts as row 1.
        QTest::newRow("inline texts, runs, phonetic runs left out, escapes")
            << "<row><c t=\"inlineStr\"><is><t>한우</t></is></c>"
               "<c t=\"inlineStr\"><is><r><t>등</t></r><r><t xml:space=\"preserve\">심 </t></r>"
               "<rPh sb=\"0\" eb=\"1\"><t>とう</t></rPh></is></c>"
               "<c t=\"inlineStr\"><is><t>a_x0009_b</t></is></c>"
               "<c t=\"str\"><f>A1&amp;B1</f><v>한우등심</v></c></row>"_ba
            << ""_ba
            << ""_ba
            << ""_ba << QList<Kind>{}
            << QList<QStringList>{{u"한우"_s, u"등심 "_s, u"a\tb"_s, u"한우등심"_s}}
            << QList<qint64>{1};
        // With date1904 serial 0 is 1904-01-01 and 44984 is 2027-02-28; C1 has no style, so even
        // in a date column it stays 44984.
        QTest::newRow("1904 days")
            << "<row r=\"1\"><c r=\"A1\" s=\"1\"><v>0</v></c><c r=\"B1\" s=\"1\"><v>44984</v></c>"
               "<c r=\"C1\"><v>44984</v></c></row>"_ba
            << ""_ba << dateStyles << "<workbookPr date1904=\"1\"/>"_ba
            << QList<Kind>{Kind::Date, Kind::Date, Kind::Date}
            << QList<QStringList>{{u"1904-01-01"_s, u"2027-02-28"_s, u"44984"_s}}
            << QList<qint64>{1};
        // A t="d" cell holds an ISO date-time as text and its date column keeps only the date; an
        // error cell gives its code as text, with no kind on its column.
        QTest::newRow("a date cell of type d, an error cell")
            << "<row><c t=\"d\"><v>2026-12-16T09:30:00</v></c><c t=\"e\"><v>#N/A</v></c></row>"_ba
            << ""_ba
            << ""_ba
            << ""_ba << QList<Kind>{Kind::Date} << QList<QStringList>{{u"2026-12-16"_s, u"#N/A"_s}}
            << QList<qint64>{1};
    }
    void readsHandMadeSheets() {
        QFETCH(QByteArray, rows);
        QFETCH(QByteArray, shared);
        QFETCH(QByteArray, styles);
        QFETCH(QByteArray, workbookPr);
        QFETCH(QList<Kind>, kinds);
        QFETCH(QList<QStringList>, records);
        QFETCH(QList<qint64>, lines);
        QTemporaryDir dir;
        const QString file = dir.filePath(u"book.xlsx"_s);
        // HandMadeWorkbook leaves out any part given empty, so rows without shared texts or styles
        // get neither part.
        QVERIFY(WriteZip(file, HandMadeWorkbook(rows, shared, styles, workbookPr)));
        const Read read = readAll(file, kinds);
        QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
        QCOMPARE(read.records, records);
        QCOMPARE(read.lines, lines);
    }

    void choosesTheSheet() {
        QTemporaryDir dir;
        const QString file = dir.filePath(u"book.xlsx"_s);
        QVERIFY(WriteWorkbook(file, [](lxw_workbook* workbook) {
            worksheet_write_string(workbook_add_worksheet(workbook, "메모"), 0, 0, "memo", nullptr);
            worksheet_write_string(workbook_add_worksheet(workbook, "단가표"), 0, 0, "prices",
                                   nullptr);
        }));
        // With no sheet name the first sheet in workbook order is read.
        QCOMPARE(readAll(file).records, (QList<QStringList>{{u"memo"_s}}));
        QCOMPARE(readAll(file, {}, u"단가표"_s).records, (QList<QStringList>{{u"prices"_s}}));
        // An unknown name leaves the reader closed before any next(), and the error quotes every
        // sheet name in workbook order.
        XlsxReader reader(file, u"Sheet9"_s);
        QVERIFY(!reader.isOpen());
        QCOMPARE(reader.error(),
                 u"the workbook has no sheet \"Sheet9\"; its sheets are: \"메모\", \"단가표\""_s);
        XlsxReader prices(file, u"단가표"_s);
        // where takes the sheet row as it is and a zero-based column: (5, 2) is C5 on the chosen
        // sheet.
        QCOMPARE(prices.where(5, 2), u"단가표!C5"_s);
        XlsxReader quoted(file, {});
        // Without a name, where uses the first sheet; column 27 is AB, since 0 to 25 are A to Z
        // and 26 is AA.
        QCOMPARE(quoted.where(12, 27), u"메모!AB12"_s);
    }

    // A damaged or hostile workbook ends with one clear error, never a crash or the memory full.
    void refusesDamagedWorkbooks_data() {
        QTest::addColumn<QByteArray>("bytes"); // empty: the hand-made parts
        QTest::addColumn<QByteArray>("rows");
        QTest::addColumn<QByteArray>("shared");
        QTest::addColumn<QString>("error");
        // Plain CSV bytes are written as the file itself, not as zip parts.
        QTest::newRow("not a zip") << "item_cd\n8801\n"_ba
                                   << ""_ba
                                   << ""_ba << u"it is not a zip file that can be read"_s;
        // The DOCTYPE declares an entity inside the shared texts part; the reader must refuse it
        // rather than expand it.
        QTest::newRow("a DTD") << ""_ba
                               << ""_ba
                               << "<!DOCTYPE sst [<!ENTITY a \"aaaaaaaaaa\">]>"_ba
                               << u"a DTD or an entity is not allowed"_s;
        // Index 5 points past the one shared text, index 0; the error names the sheet and the
        // cell.
        QTest::newRow("shared text that does not exist")
            << ""_ba
            << "<row r=\"3\"><c r=\"B3\" t=\"s\"><v>5</v></c></row>"_ba
            << "<si><t>a</t></si>"_ba << u"Sheet1!B3: the cell's shared text 5 does not exist"_s;
        // ALL is column 1000 (1×676 + 12×26 + 12), so ALM is 1001, one past the limit the message
        // names.
        QTest::newRow("a value past the last column")
            << ""_ba
            << "<row r=\"1\"><c r=\"ALM1\"><v>1</v></c></row>"_ba
            << ""_ba << u"Sheet1!ALM1: a value past column ALL (1000)"_s;
        // Row numbers must rise; row 1 after row 2 is refused.
        QTest::newRow("rows out of order")
            << ""_ba
            << "<row r=\"2\"><c><v>1</v></c></row><row r=\"1\"><c><v>1</v></c></row>"_ba
            << ""_ba << u"Sheet1: row 1 is out of order"_s;
        QTest::newRow("a cell of another row")
            << ""_ba
            << "<row r=\"2\"><c r=\"A7\"><v>1</v></c></row>"_ba
            << ""_ba << u"Sheet1: the cell \"A7\" is not in row 2"_s;
        // The <c> is never closed before </row>, so the XML cannot be parsed.
        QTest::newRow("damaged XML") << ""_ba
                                     << "<row><c><v>1</v></row>"_ba
                                     << ""_ba << u"xl/worksheets/sheet1.xml: the XML is damaged"_s;
        // The text's length comes from CsvReader::MaxFieldLength while the expected message has
        // 65536 written out, so the two must change together.
        QTest::newRow("a text past the field length")
            << ""_ba
            << ""_ba
            << "<si><t>"_ba + QByteArray(CsvReader::MaxFieldLength + 1, 'a') + "</t></si>"_ba
            << u"xl/sharedStrings.xml: a text is longer than 65536 characters"_s;
    }
    void refusesDamagedWorkbooks() {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, rows);
        QFETCH(QByteArray, shared);
        QFETCH(QString, error);
        QTemporaryDir dir;
        const QString file = dir.filePath(u"book.xlsx"_s);
        // Raw bytes when the row gives them, else a zip of the hand-made parts.
        if (bytes.isEmpty()) {
            QVERIFY(WriteZip(file, HandMadeWorkbook(rows, shared)));
        } else {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size());
        }
        const Read read = readAll(file);
        // Only the expected piece has to appear in the reader's error, which may add more around
        // it.
        QVERIFY2(read.error.contains(error), qPrintable(read.error));
    }

    // A workbook cut short anywhere (a copy that stopped) is an error, whichever part it hits.
    void refusesTruncatedWorkbooks() {
        QTemporaryDir dir;
        const QString whole = dir.filePath(u"whole.xlsx"_s);
        QVERIFY(WriteWorkbook(whole, [](lxw_workbook* workbook) {
            lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);
            // 2000 distinct texts (row × 7919) make the file large enough that a quarter, a half
            // and all but 30 bytes fall at clearly different places in it.
            for (int row = 0; row < 2000; ++row)
                worksheet_write_string(sheet, lxw_row_t(row), 0,
                                       QByteArray::number(row * 7919).constData(), nullptr);
        }));
        QFile in(whole);
        QVERIFY(in.open(QIODevice::ReadOnly));
        const QByteArray bytes = in.readAll();
        // The last cut keeps all but 30 bytes, which still takes away the zip's
        // end-of-central-directory record, at least 22 bytes at the file's end.
        for (const qsizetype length : {bytes.size() / 4, bytes.size() / 2, bytes.size() - 30}) {
            const QString cut = dir.filePath(u"cut.xlsx"_s);
            QFile out(cut);
            // Truncate clears whatever the previous cut wrote to the same path.
            QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write(bytes.left(length));
            out.close();
            const Read read = readAll(cut);
            // The failure message is the cut's length, telling which of the three cuts was read
            // without error.
            QVERIFY2(!read.error.isEmpty(), qPrintable(QString::number(length)));
        }
    }

    // A part that inflates far more than any sheet does is refused before it is inflated.
    void refusesZipBombs() {
        QTemporaryDir dir;
        const QString file = dir.filePath(u"bomb.xlsx"_s);
        // HandMadeWorkbook appends the worksheet last, so parts.last() is sheet1.xml.
        ZipParts parts = HandMadeWorkbook("<row><c><v>1</v></c></row>"_ba);
        // Four MiB of spaces deflate to very little, so the part's inflated size is far out of
        // proportion to its stored size while the sheet still holds one ordinary cell.
        parts.last().second.replace("<sheetData>",
                                    "<sheetData>" + QByteArray(4 * 1024 * 1024, ' '));
        QVERIFY(WriteZip(file, parts));
        const Read read = readAll(file);
        QVERIFY2(read.error.contains(u"refused as a zip bomb"_s), qPrintable(read.error));
    }

    void plainNumbers_data() {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("plain");
        QTest::newRow("integer") << u"1500"_s << u"1500"_s;
        // Rounding noise in the last digit goes away, 1.5E-5 is written without an exponent, -0
        // loses its sign, and text that is no number passes through unchanged.
        QTest::newRow("noise") << u"1.1000000000000001"_s << u"1.1"_s;
        QTest::newRow("exponent") << u"1.5E-5"_s << u"0.000015"_s;
        QTest::newRow("negative zero") << u"-0"_s << u"0"_s;
        QTest::newRow("no number") << u"abc"_s << u"abc"_s;
    }
    void plainNumbers() {
        QFETCH(QString, number);
        QFETCH(QString, plain);
        QCOMPARE(PlainNumber(number), plain);
    }

    void dateFormats_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("form");
        QTest::newRow("General") << u"General"_s << int(DateForm::None);
        // Quotes and brackets hide letters, so the money format has no date codes, and the E of
        // the scientific format is no date code either.
        QTest::newRow("money") << u"#,##0\"원\";[Red]-#,##0"_s << int(DateForm::None);
        QTest::newRow("scientific") << u"0.00E+00"_s << int(DateForm::None);
        QTest::newRow("date") << u"yyyy-mm-dd"_s << int(DateForm::Date);
        // m with no hour beside it is a month, so mmm alone is a date.
        QTest::newRow("month name") << u"mmm"_s << int(DateForm::Date);
        // The [$-412] locale prefix is skipped while the y, m and d codes after it still count.
        QTest::newRow("locale and date")
            << u"[$-412]yyyy\"년\" m\"월\" d\"일\""_s << int(DateForm::Date);
        // m after h is minutes, and AM/PM adds no date.
        QTest::newRow("time") << u"h:mm AM/PM"_s << int(DateForm::Time);
        // [h] in brackets is elapsed hours, still a time, unlike the colour brackets.
        QTest::newRow("elapsed") << u"[h]:mm"_s << int(DateForm::Time);
        QTest::newRow("both") << u"yyyy-mm-dd hh:mm:ss"_s << int(DateForm::DateTime);
        // The backslash makes the d literal.
        QTest::newRow("escaped letters") << u"0\\d"_s << int(DateForm::None);
    }
    void dateFormats() {
        QFETCH(QString, code);
        QFETCH(int, form);
        // The enum is compared as int because the data column holds int.
        QCOMPARE(int(FormatDateForm(code)), form);
    }
};

QTEST_GUILESS_MAIN(TestXlsxReader)
#include "test_xlsxreader.moc"
