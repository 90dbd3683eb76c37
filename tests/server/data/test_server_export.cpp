/*
 * Tests how stored uploads leave the server: single CSV fields and cell texts, then workbooks
 * written by WriteTableXlsx and read back with ReadXlsx, the server program's export command, and
 * ExportUploads after a terminal has sent rows. The helpers in the anonymous namespace insert one
 * purchase row with the rest of its key filled in, write the purchase table as a workbook into a
 * temporary folder, and turn a column and row into a cell reference for lookups. Each test builds
 * its own ServerFixture, so stored rows never carry over from one test to the next.
 */
#include "server/data/export.h"
#include "server/data/statements.h"
#include "server/data/uploadkinds.h"
#include "server/data/xlsxexport.h"
#include "server/serverfixture.h"
#include "server/serverprogram.h"
#include "server/xlsxbook.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

using namespace mvpda;

namespace {

// The purchase upload's table is built once on first use and shared by every helper and test. Its
// column order decides the letter of each column's cells in the workbook.
const server::TableSpec& purchases() {
    static const server::TableSpec table = server::UploadTable(catalogue::UploadOf(u"tt_buy"_s));
    return table;
}

// A stored purchase: the columns named, the rest of its key filled in.
void storePurchase(ServerFixture& server, QHash<QString, QString> values) {
    // Defaults are used only for columns the caller left out, so a test sets just the column it
    // checks. The store defaults to empty text.
    for (const auto& [column, value] : {std::pair{u"store"_s, u""_s},
                                        {u"terminal"_s, u"127.0.0.1"_s},
                                        {u"buy_dt"_s, u"2026-12-15"_s},
                                        {u"com_cd"_s, u"C001"_s},
                                        {u"item_cd"_s, u"8801"_s},
                                        {u"received_at"_s, u"2026-12-15 09:30:00"_s}})
        if (!values.contains(column))
            values.insert(column, value);
    // Columns and bound values come from the same key list, so each value lines up with its column
    // whatever order the hash yields.
    const QStringList columns = values.keys();
    QVariantList bound;
    for (const QString& column : columns)
        bound << values.value(column);
    // The insert is built for the fixture's SQL dialect, so one helper serves both SQLite and
    // PostgreSQL. If the insert fails, the server's log is printed.
    QVERIFY2(server.db().ExecSql(server.db().QyInsert,
                                 server::sql::Insert(purchases().name, columns,
                                                     server::sql::Dialect::Of(server.db())),
                                 bound),
             qPrintable(server.log().join(u'\n')));
}

// The purchases written as a workbook into `folder` and read back.
XlsxBook purchasesWorkbook(ServerFixture& server, const QTemporaryDir& folder,
                           server::XlsxOptions options = {},
                           const std::optional<QString>& store = std::nullopt) {
    const QString file = folder.filePath(u"up_tt_buy.xlsx"_s);
    // Intermediate files go into the test's own folder, so a test can check that nothing is left
    // beside the workbook.
    options.tempFolder = folder.path();
    // On failure this returns a book marked "not written" instead of reading the file, so the
    // caller's check of the book's problem fails.
    if (!server::WriteTableXlsx(server.db(), purchases(), file, options, store))
        return {u"not written"_s, {}, 0};
    return ReadXlsx(file);
}

// Where the column's cell in that row of the purchases is: "B2".
QString referenceOf(const QString& column, int row) {
    // This handles single letters only, so it is right for the first 26 columns. For example, the
    // column at index 1 in row 2 gives "B2". Row 1 holds the headings and row 2 the first stored
    // row.
    const int index = int(purchases().columns.indexOf(column));
    return QChar(u'A' + index) + QString::number(row);
}

// A cell absent from the sheet comes back default-constructed, as QHash::value gives it, so it
// reads as an empty cell.
XlsxCell cellOf(const XlsxSheet& sheet, const QString& column, int row) {
    return sheet.cells.value(referenceOf(column, row));
}

// This gives the spreadsheet serial day: the number of days since 1899-12-30, the base of Excel's
// 1900 date system. For example, 1900-01-01 gives 2.
double excelDay(const QDate& date) {
    return double(QDate(1899, 12, 30).daysTo(date));
}

} // namespace

// Each test function builds its own fixture and folders. Each row of a _data function runs the
// function of the same name once.
class TestServerExport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A field is quoted only when it holds a comma, a quote or a line break, and an inner quote is
    // doubled. For example, 3" 캔 becomes "3"" 캔".
    void csvFields_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("field");
        QTest::newRow("plain") << "한우 등심"
                               << "한우 등심";
        QTest::newRow("comma") << "1,250"
                               << "\"1,250\"";
        QTest::newRow("quote") << "3\" 캔"
                               << "\"3\"\" 캔\"";
        QTest::newRow("line break") << "a\nb"
                                    << "\"a\nb\"";
    }
    void csvFields() {
        QFETCH(QString, text);
        QFETCH(QString, field);
        QCOMPARE(server::CsvField(text), field);
    }

    // Numbers are written in full without an exponent, so 1e20 becomes 21 digits. Text keeps its
    // leading zeros, and null and empty values give nothing. Text starting with =, +, -, @, a tab
    // or a carriage return gets a leading apostrophe so a spreadsheet cannot read it as a formula.
    // The exception is text that is a plain number, such as -527.27; -1e5 does not count as one
    // and is prefixed.
    void cells_data() {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("cell");
        const auto number = [](double value) { return QVariant(value); };
        QTest::newRow("a million") << number(1000000) << "1000000";
        QTest::newRow("decimals") << number(1234567.891) << "1234567.891";
        QTest::newRow("16 digits") << number(123456789012.3456) << "123456789012.3456";
        // Written with 15 significant digits, this value would round up to 1000000000000, so all
        // 16 must be kept.
        QTest::newRow("past four exact decimals")
            << number(999999999999.9999) << "999999999999.9999";
        QTest::newRow("past the fixed range") << number(1e20) << "100000000000000000000";
        QTest::newRow("negative number") << number(-527.27) << "-527.27";
        QTest::newRow("negative number as text") << QVariant(u"-527.27"_s) << "-527.27";
        QTest::newRow("code with leading zeros") << QVariant(u"000101"_s) << "000101";
        QTest::newRow("korean text") << QVariant(u"한우 =등심"_s) << "한우 =등심";
        QTest::newRow("empty") << QVariant(u""_s) << "";
        QTest::newRow("null") << QVariant() << "";
        QTest::newRow("formula") << QVariant(u"=HYPERLINK(\"http://x\",\"y\")"_s)
                                 << "'=HYPERLINK(\"http://x\",\"y\")";
        QTest::newRow("plus") << QVariant(u"+1+2"_s) << "'+1+2";
        QTest::newRow("minus formula") << QVariant(u"-2+3"_s) << "'-2+3";
        QTest::newRow("minus with exponent") << QVariant(u"-1e5"_s) << "'-1e5";
        QTest::newRow("lone minus") << QVariant(u"-"_s) << "'-";
        QTest::newRow("at") << QVariant(u"@SUM(A1)"_s) << "'@SUM(A1)";
        QTest::newRow("tab") << QVariant(u"\t=1"_s) << "'\t=1";
        QTest::newRow("carriage return") << QVariant(u"\r=1"_s) << "'\r=1";
    }
    // ExportCell gives the text before CSV quoting. uploadedNumbersAndFormulasAsCells sees both
    // steps together.
    void cells() {
        QFETCH(QVariant, stored);
        QFETCH(QString, cell);
        QCOMPARE(server::ExportCell(stored), cell);
    }

    // Numbers as numbers, dates as dates, everything else as text and never a formula.
    void workbookCells_data() {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("type");   // "n" a number, "inlineStr" text, "" no cell
        QTest::addColumn<QVariant>("value"); // a double for a number, else the text
        QTest::addColumn<QString>("format");
        const QString text = u"inlineStr"_s;
        const QString date = u"yyyy-mm-dd"_s;
        // This is the serial day of the date storePurchase stores by default, shared by every date
        // row below.
        const double day = excelDay(QDate(2026, 12, 15));
        QTest::newRow("price") << "buy_pp"
                               << "1000"
                               << "n" << QVariant(1000.0) << "";
        QTest::newRow("decimals") << "buy_pp"
                                  << "272.73"
                                  << "n" << QVariant(272.73) << "";
        QTest::newRow("negative") << "tax_amt"
                                  << "-527.27"
                                  << "n" << QVariant(-527.27) << "";
        QTest::newRow("16 digits") << "buy_amt"
                                   << "123456789012.3456"
                                   << "n" << QVariant(123456789012.3456) << "";
        QTest::newRow("code of digits") << "item_cd"
                                        << "000101" << text << QVariant(u"000101"_s) << "";
        QTest::newRow("korean") << "com_cd"
                                << "한우 등심" << text << QVariant(u"한우 등심"_s) << "";
        QTest::newRow("formula") << "com_cd"
                                 << "=HYPERLINK(\"http://x\",\"y\")" << text
                                 << QVariant(u"=HYPERLINK(\"http://x\",\"y\")"_s) << "";
        QTest::newRow("plus") << "com_cd"
                              << "+1+2" << text << QVariant(u"+1+2"_s) << "";
        QTest::newRow("minus") << "com_cd"
                               << "-2+3" << text << QVariant(u"-2+3"_s) << "";
        QTest::newRow("at") << "com_cd"
                            << "@SUM(A1)" << text << QVariant(u"@SUM(A1)"_s) << "";
        // Markup characters must be escaped in the sheet's XML and come back unchanged.
        QTest::newRow("xml") << "com_cd"
                             << "<b>&amp;</b>" << text << QVariant(u"<b>&amp;</b>"_s) << "";
        // XML 1.0 allows no such control characters, nor NUL, so the writer has to encode them for
        // the text to read back as stored.
        QTest::newRow("control character")
            << "com_cd"
            << "a\x01b\x1f" << text << QVariant(u"a\x01b\x1f"_s) << "";
        QTest::newRow("nul") << "com_cd" << u"a"_s + QChar(0) + u"b"_s << text
                             << QVariant(u"a"_s + QChar(0) + u"b"_s) << "";
        // Text that already looks like the workbook's _xHHHH_ escape must read back literally, not
        // as the character it names.
        QTest::newRow("escape-like text")
            << "com_cd"
            << "a_x0041_b_X00e9_" << text << QVariant(u"a_x0041_b_X00e9_"_s) << "";
        // A value that is not set means the sheet has no cell at all for it.
        QTest::newRow("empty") << "com_cd"
                               << ""
                               << "" << QVariant() << "";
        // Both the dashed and the packed form of a real day become a number with a date format.
        QTest::newRow("date") << "buy_dt"
                              << "2026-12-15"
                              << "n" << QVariant(day) << date;
        QTest::newRow("packed date") << "buy_dt"
                                     << "20261215"
                                     << "n" << QVariant(day) << date;
        // A day the calendar lacks, a different separator, or words all stay text.
        QTest::newRow("no such day") << "buy_dt"
                                     << "2026-02-30" << text << QVariant(u"2026-02-30"_s) << "";
        QTest::newRow("date with slashes")
            << "buy_dt"
            << "2026/12/15" << text << QVariant(u"2026/12/15"_s) << "";
        QTest::newRow("date in words") << "buy_dt"
                                       << "어제" << text << QVariant(u"어제"_s) << "";
        // A time in a date column adds the fraction of the day: 23:59:59 is 86399 of 86400
        // seconds. The format then gains the time.
        QTest::newRow("date and time in a date column")
            << "buy_dt"
            << "2026-12-15 23:59:59"
            << "n" << QVariant(day + (86399.0 / 86400)) << "yyyy-mm-dd hh:mm:ss";
        // 09:30 is 9.5 hours, about 0.396 of a day, added to the serial day.
        QTest::newRow("moment received")
            << "received_at"
            << "2026-12-15 09:30:00"
            << "n" << QVariant(day + 9.5 / 24) << "yyyy-mm-dd hh:mm:ss";
        // 24:00:00 is no valid time of day, so the value stays text rather than rolling over to
        // the next day.
        QTest::newRow("hour past the day")
            << "received_at"
            << "2026-12-15 24:00:00" << text << QVariant(u"2026-12-15 24:00:00"_s) << "";
    }
    void workbookCells() {
        QFETCH(QString, column);
        QFETCH(QString, stored);
        QFETCH(QString, type);
        QFETCH(QVariant, value);
        QFETCH(QString, format);
        ServerFixture server;
        // Rows holding NUL are skipped only on PostgreSQL.
        if (stored.contains(QChar(0)) && server.onPostgres())
            QSKIP("PostgreSQL's text holds no NUL");
        // Only the tested column is set; the other key columns take storePurchase's defaults.
        storePurchase(server, {{column, stored}});
        QTemporaryDir folder;
        const XlsxBook book = purchasesWorkbook(server, folder);
        QVERIFY2(book.problem.isEmpty(), qPrintable(book.problem));
        // No stored text, formula-like or not, may become a formula in the workbook.
        QCOMPARE(book.formulas, 0);
        const XlsxSheet& sheet = book.sheets.value(0);
        const QString reference = referenceOf(column, 2);
        // Row 2 is the stored row under the headings. An empty expected type means the cell must
        // be absent.
        QCOMPARE(sheet.cells.contains(reference), !type.isEmpty());
        const XlsxCell cell = sheet.cells.value(reference);
        // A cell without a type attribute is a number by the XLSX default, so an empty type is
        // compared as "n".
        QCOMPARE(cell.type.isEmpty() ? u"n"_s : cell.type, type.isEmpty() ? u"n"_s : type);
        // Doubles are compared within 1e-6, since the text read back for a serial day or fraction
        // may differ in its last digits.
        if (value.typeId() == QMetaType::Double)
            QVERIFY2(qAbs(cell.value.toDouble() - value.toDouble()) < 1e-6, qPrintable(cell.value));
        else
            QCOMPARE(cell.value, value.toString());
        QCOMPARE(cell.format, format);
    }

    // Text that a number column of SQLite kept; PostgreSQL stores no such value.
    void textInANumberColumnStaysText() {
        ServerFixture server;
        if (server.onPostgres())
            QSKIP("a number column of PostgreSQL holds numbers only");
        // SQLite keeps text it cannot convert in a number column. The cell type therefore follows
        // the value, not the column: this one must come out as text while a numeric buy_pp comes
        // out as a number.
        storePurchase(server, {{u"buy_pp"_s, u"1,000원"_s}});
        QTemporaryDir folder;
        const XlsxBook book = purchasesWorkbook(server, folder);
        const XlsxCell cell = cellOf(book.sheets.value(0), u"buy_pp"_s, 2);
        QCOMPARE(cell.type, u"inlineStr"_s);
        QCOMPARE(cell.value, u"1,000원"_s);
    }

    void workbookHeadings() {
        ServerFixture server;
        // A 200-character code pushes com_cd's width up to its cap.
        storePurchase(server, {{u"com_cd"_s, QString(200, u'가')}});
        QTemporaryDir folder;
        // The options name the sheet; purchasesWorkbook sets the temporary folder.
        const XlsxBook book = purchasesWorkbook(server, folder, {u"매입"_s, {}, {}});
        QVERIFY2(book.problem.isEmpty(), qPrintable(book.problem));
        QCOMPARE(book.sheets.size(), 1);
        const XlsxSheet& sheet = book.sheets[0];
        QCOMPARE(sheet.name, u"매입"_s);
        QStringList headings;
        for (const QString& column : purchases().columns) {
            const XlsxCell heading = cellOf(sheet, column, 1);
            // Every heading is written as bold text.
            QVERIFY2(heading.bold && heading.type == u"inlineStr"_s, qPrintable(column));
            headings << heading.value;
        }
        // In Korean where the column has a caption.
        QCOMPARE(headings.mid(0, 7),
                 (QStringList{u"terminal"_s, u"매입일자"_s, u"거래처코드"_s, u"상품코드"_s,
                              u"back_fg"_s, u"구매가"_s, u"매입수량"_s}));
        // The heading row is frozen, with the panes split above A2.
        QCOMPARE(sheet.frozenAt, u"A2"_s);
        // The filter spans from A1 to the last column's cell in row 2, the one stored row.
        QCOMPARE(sheet.autoFilter, u"A1:"_s + referenceOf(purchases().columns.last(), 2));
        // By the headings and the values, the long ones capped.
        QCOMPARE(sheet.widths.size(), purchases().columns.size());
        const auto width = [&](const QString& column) {
            return sheet.widths.value(int(purchases().columns.indexOf(column)));
        };
        // The store column holds an empty value, so its width rests on the heading alone and stays
        // below that of the date column.
        QVERIFY2(width(u"store"_s) < width(u"buy_dt"_s),
                 qPrintable(QString::number(width(u"buy_dt"_s))));
        // "2026-12-15" is 10 characters long.
        QVERIFY(width(u"buy_dt"_s) >= 10 && width(u"buy_dt"_s) < 20);
        // The 200 characters are capped somewhere between 40 and 60.
        QVERIFY2(width(u"com_cd"_s) > 40 && width(u"com_cd"_s) < 60,
                 qPrintable(QString::number(width(u"com_cd"_s))));
        // The 19 characters of the stored moment fit whole.
        QVERIFY(width(u"received_at"_s) >= 19);
    }

    // Past a sheet's last row the rows go on on another sheet with the same headings, none lost.
    void rowsPastASheetGoOnAnother_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QList<int>>("sheetRows"); // data rows on each sheet
        QTest::newRow("none: the headings") << 0 << QList<int>{0};
        QTest::newRow("one sheet full") << 2 << QList<int>{2};
        QTest::newRow("two sheets full") << 4 << QList<int>{2, 2};
        QTest::newRow("a row on a third") << 5 << QList<int>{2, 2, 1};
    }
    void rowsPastASheetGoOnAnother() {
        QFETCH(int, rows);
        QFETCH(QList<int>, sheetRows);
        ServerFixture server;
        // Item codes 881, 882 and so on keep the rows apart, since item_cd is part of the key.
        for (int row = 1; row <= rows; ++row)
            storePurchase(server, {{u"item_cd"_s, u"88%1"_s.arg(row)}});
        QTemporaryDir folder;
        server::XlsxOptions options{u"매입"_s, {}, {}};
        // sheetRows counts the heading row, so each sheet holds two data rows. Five rows give
        // sheets of 2, 2 and 1; zero rows still give one sheet with only headings.
        options.sheetRows = 3;
        const XlsxBook book = purchasesWorkbook(server, folder, options);
        QVERIFY2(book.problem.isEmpty(), qPrintable(book.problem));
        QCOMPARE(book.sheets.size(), sheetRows.size());
        QStringList items;
        for (int at = 0; at < book.sheets.size(); ++at) {
            const XlsxSheet& sheet = book.sheets[at];
            // Later sheets get the first sheet's name with their number in brackets, "(2)", "(3)"
            // and so on.
            QCOMPARE(sheet.name, at == 0 ? u"매입"_s : u"매입 (%1)"_s.arg(at + 1));
            QCOMPARE(cellOf(sheet, u"buy_dt"_s, 1).value, u"매입일자"_s);
            // The sheet's row count includes the heading row.
            QCOMPARE(sheet.rows, sheetRows[at] + 1);
            QCOMPARE(sheet.frozenAt, u"A2"_s);
            // Each sheet's filter ends at its own last row.
            QVERIFY2(sheet.autoFilter.endsWith(QString::number(sheetRows[at] + 1)),
                     qPrintable(sheet.autoFilter));
            for (int row = 2; row <= sheet.rows; ++row)
                items << cellOf(sheet, u"item_cd"_s, row).value;
        }
        QStringList stored;
        for (int row = 1; row <= rows; ++row)
            stored << u"88%1"_s.arg(row);
        // Read across the sheets, the codes come out in storing order with none lost or doubled;
        // for these codes that is also sorted order.
        QCOMPARE(items, stored);
    }

    // Excel's cell holds 32,767 characters: a longer text is cut there, with a log line.
    void longTextIsCutToACell_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("cell");
        QTest::newRow("past Excel's cell")
            << QString(40000, u'가') << 32767 << QString(32767, u'가');
        QTest::newRow("fits") << QString(32767, u'x') << 32767 << QString(32767, u'x');
        // Each of its 4,681 escapes is written six characters longer ("_x005F_x0041_"): the text
        // is cut to what then fits.
        const QString escapes = u"_x0041_"_s.repeated(5000);
        QTest::newRow("escapes past Excel's cell") << escapes << 32767 << escapes.left(4681);
        // A letter of two UTF-16 units is not cut in half.
        QTest::newRow("at a letter of two units") << u"abcd😀e"_s << 5 << u"abcd"_s;
    }
    // In the last row, the emoji takes UTF-16 units 4 and 5. A cut at 5 would split it, so the cut
    // falls back to 4 and gives "abcd".
    void longTextIsCutToACell() {
        QFETCH(QString, stored);
        QFETCH(int, limit);
        QFETCH(QString, cell);
        ServerFixture server;
        storePurchase(server, {{u"terminal"_s, u"T"_s}, {u"com_cd"_s, stored}});
        QTemporaryDir folder;
        QStringList log;
        // The log callback gathers every line the writer reports about this workbook.
        server::XlsxOptions options{{}, {}, [&log](const QString& line) { log << line; }};
        options.cellText = limit;
        const XlsxBook book = purchasesWorkbook(server, folder, options);
        QVERIFY2(book.problem.isEmpty(), qPrintable(book.problem));
        QCOMPARE(cellOf(book.sheets.value(0), u"com_cd"_s, 2).value, cell);
        // An uncut value must log nothing. A cut one logs exactly one line naming the column, the
        // sheet row and the stored length, for example 40000 for the first data row.
        if (cell == stored) {
            QVERIFY(log.isEmpty());
        } else {
            QCOMPARE(log.size(), 1);
            QVERIFY2(log[0].contains(u"com_cd"_s) && log[0].contains(u"row 2"_s) &&
                         log[0].contains(QString::number(stored.size())),
                     qPrintable(log[0]));
        }
    }

    // Only the named store's rows are written, in storing order: two of three rows plus headings
    // make 3. Without a store, all three rows plus headings make 4, written over the same file.
    void workbookOfOneStore() {
        ServerFixture server;
        storePurchase(server, {{u"store"_s, u"0001"_s}, {u"item_cd"_s, u"880001"_s}});
        storePurchase(server, {{u"store"_s, u"0002"_s}, {u"item_cd"_s, u"990001"_s}});
        storePurchase(server, {{u"store"_s, u"0001"_s}, {u"item_cd"_s, u"880002"_s}});
        QTemporaryDir folder;
        const XlsxBook book = purchasesWorkbook(server, folder, {}, u"0001"_s);
        QVERIFY2(book.problem.isEmpty(), qPrintable(book.problem));
        const XlsxSheet& sheet = book.sheets.value(0);
        QCOMPARE(sheet.rows, 3);
        QCOMPARE(cellOf(sheet, u"item_cd"_s, 2).value, u"880001"_s);
        QCOMPARE(cellOf(sheet, u"item_cd"_s, 3).value, u"880002"_s);
        QCOMPARE(purchasesWorkbook(server, folder).sheets.value(0).rows, 4);
    }

    // The file appears whole or not at all; nothing of the writing is left behind.
    void workbookNotWrittenLeavesNothing() {
        ServerFixture server;
        storePurchase(server, {});
        QTemporaryDir folder;
        const QString file = folder.filePath(u"up_tt_buy.xlsx"_s);
        // A copy of the table spec that names a table the database lacks makes writing fail.
        server::TableSpec missing = purchases();
        missing.name = u"up_no_such_table"_s;
        QVERIFY(!server::WriteTableXlsx(server.db(), missing, file, {{}, folder.path(), {}}));
        // Hidden entries are counted too, so neither a partial workbook nor a temporary file may
        // remain.
        QVERIFY(
            QDir(folder.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
        QVERIFY(server::WriteTableXlsx(server.db(), purchases(), file, {{}, folder.path(), {}}));
        // A successful write leaves only the workbook in the folder.
        QCOMPARE(
            QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList{u"up_tt_buy.xlsx"_s});
    }

    // The export command of the server program writes the workbooks beside the CSV files.
    void exportCommandWritesWorkbooks() {
        ServerFixture server;
        storePurchase(server, {{u"com_cd"_s, u"=1+2"_s}, {u"buy_pp"_s, u"1000"_s}});
        QTemporaryDir out;
        QProcess program;
        // MVPDA_SERVER_EXECUTABLE is a build-time macro holding the server program's path.
        program.start(QStringLiteral(MVPDA_SERVER_EXECUTABLE),
                      {u"export"_s, u"--db"_s, server.databaseArgument(), u"--out"_s, out.path()});
        QVERIFY(program.waitForFinished(60000));
        QVERIFY2(program.exitCode() == 0, program.readAllStandardError().constData());
        QVERIFY(program.readAllStandardOutput().contains("uploads written to"));
        const XlsxBook book = ReadXlsx(out.filePath(u"up_tt_buy.xlsx"_s));
        QVERIFY2(book.problem.isEmpty(), qPrintable(book.problem));
        QCOMPARE(book.formulas, 0);
        QCOMPARE(book.sheets.value(0).name, u"매입"_s);
        // Unlike the CSV, the workbook keeps =1+2 without an apostrophe, because an inline string
        // is not evaluated; the formula count above stays 0.
        QCOMPARE(cellOf(book.sheets.value(0), u"com_cd"_s, 2).value, u"=1+2"_s);
        // The cell has no type attribute, so buy_pp was written as a number.
        QCOMPARE(cellOf(book.sheets.value(0), u"buy_pp"_s, 2).type, u""_s);
    }

    void uploadedNumbersAndFormulasAsCells() {
        ServerFixture server;
        TerminalClient terminal(server.port());
        QTRY_VERIFY(terminal.isConnected());
        terminal.send(QStringLiteral("x53"), QStringLiteral("1"));
        terminal.sendRow(QStringLiteral("x55"),
                         {u"8801"_s, u"=HYPERLINK(\"http://x.example\",\"클릭\")"_s, u"000101"_s,
                          u"1000000"_s, u"123456789012.3456"_s, u"-527.27"_s});
        terminal.send(QStringLiteral("x54"), QStringLiteral("x54"));
        // The test waits until the sent row is stored before exporting.
        QTRY_COMPARE(server.count(QStringLiteral("up_mm_new_items")), 1);

        QTemporaryDir out;
        QString error;
        QVERIFY2(server::ExportUploads(server.db(), out.path(), error), qPrintable(error));
        QFile newItems(QDir(out.path()).filePath(QStringLiteral("up_mm_new_items.csv")));
        QVERIFY(newItems.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(newItems.readAll());
        // The formula first gains its apostrophe, then the field is quoted with doubled inner
        // quotes because it holds commas and quotes. The code keeps its leading zeros and the
        // numbers stay in full.
        QVERIFY2(text.contains(
                     QStringLiteral("8801,\"'=HYPERLINK(\"\"http://x.example\"\",\"\"클릭\"\")\","
                                    "000101,1000000,123456789012.3456,-527.27,")),
                 qPrintable(text));
    }

    void everyReceivedKindBecomesAFile() {
        ServerFixture server;
        TerminalClient terminal(server.port());
        QTRY_VERIFY(terminal.isConnected());
        terminal.send(QStringLiteral("x26"), QStringLiteral("1"));
        terminal.sendRow(QStringLiteral("x28"),
                         {u"2026-12-15"_s, u"000101"_s, u"8801043001014"_s, u"0"_s, u"1000"_s,
                          u"3"_s, u"3000"_s, u"272.73"_s, u"1000"_s, u"1330"_s, u"0"_s, u"0"_s});
        terminal.send(QStringLiteral("x27"), QStringLiteral("x27"));
        QVERIFY(terminal.framesBeforeProbeAnswer().isEmpty());

        QTemporaryDir out;
        QString error;
        QVERIFY2(server::ExportUploads(server.db(), out.path(), error), qPrintable(error));
        QStringList written;
        // Each upload table yields a CSV file and a workbook with the same base name.
        for (const server::TableSpec& table : server::UploadTables()) {
            written << table.name + u".csv"_s << table.name + u".xlsx"_s;
            // Whoever may read the CSV file may read the workbook.
            const QDir folder(out.path());
            QCOMPARE(QFileInfo(folder.filePath(written.last())).permissions(),
                     QFileInfo(folder.filePath(table.name + u".csv"_s)).permissions());
        }
        written.sort();
        // Nothing else: no file the workbooks were made of is left behind.
        QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), written);
        const XlsxBook book = ReadXlsx(QDir(out.path()).filePath(u"up_tt_buy.xlsx"_s));
        QVERIFY2(book.problem.isEmpty(), qPrintable(book.problem));
        QCOMPARE(book.sheets.value(0).name, u"매입"_s);
        // Two rows: the headings plus the one row the terminal sent.
        QCOMPARE(book.sheets.value(0).rows, 2);
        // With the column order the CSV header shows, C2 is com_cd and G2 is buy_cnt; the code
        // keeps its zeros as text.
        QCOMPARE(book.sheets.value(0).cells.value(u"C2"_s).value, u"000101"_s);
        QCOMPARE(book.sheets.value(0).cells.value(u"G2"_s).value, u"3"_s);
        QFile purchases(QDir(out.path()).filePath(QStringLiteral("up_tt_buy.csv")));
        QVERIFY(purchases.open(QIODevice::ReadOnly));
        // CSV lines end in CRLF.
        const QStringList lines = QString::fromUtf8(purchases.readAll())
                                      .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        // The terminal a row came from leads it.
        QVERIFY(lines[0].startsWith(
            QStringLiteral("terminal,buy_dt,com_cd,item_cd,back_fg,buy_pp,buy_cnt")));
        // The terminal column holds the address the test terminal connected from, followed by the
        // sent values in order.
        QVERIFY(lines[1].startsWith(QStringLiteral(
            "127.0.0.1,2026-12-15,000101,8801043001014,0,1000,3,3000,272.73,1000,1330,0,0,")));
    }
};

QTEST_GUILESS_MAIN(TestServerExport)
#include "test_server_export.moc"
