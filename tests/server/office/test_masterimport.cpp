/*
 * Drives ImportMaster end to end against a ServerFixture database and reads back what it stored.
 * Helpers write bytes to a file in a temporary directory, or build a workbook through
 * WriteWorkbook, fill an ImportRequest, call ImportMaster, and put FILE in place of the temporary
 * path so messages compare as fixed text. The slots cover the file shapes offices save, merge
 * against replace, dry runs, files refused whole, files that cannot be imported, workbook cells,
 * planner statistics and a terminal asking for an imported item. Each slot makes its own fixture,
 * so tables start empty unless fillItems runs.
 */
#include "link/base/cp949.h"
#include "server/demo/demodata.h"
#include "server/office/masterimport.h"
#include "server/options.h"
#include "server/serverfixture.h"
#include "workbooks.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace mvpda;
using namespace mvpda::server;

namespace {

// These are the columns items() reads back. Other columns of mm_items are checked only where a
// slot reads them itself.
const QStringList ItemColumns = {u"item_cd"_s, u"item_nm"_s, u"sale_pp"_s};

// The item master as three rows of a store's office before each import.
void fillItems(ServerFixture& fixture) {
    // Six values per row. mergeAndReplace reads back KG or EA as unit_cd, 700, 650 or 2100 as
    // cost_pp, and 950, 900 or 2850 as sale_pp, so it can see that merges leave them alone.
    fixture.insert(
        u"mm_items"_s,
        {{u"8801000000011"_s, u"신라면 120g"_s, u"KG"_s, u"1개"_s, u"700"_s, u"950"_s},
         {u"8801000000028"_s, u"진라면 매운맛"_s, u"EA"_s, u"1개"_s, u"650"_s, u"900"_s},
         {u"8801000000035"_s, u"서울우유 1L"_s, u"EA"_s, u"1L"_s, u"2100"_s, u"2850"_s}});
}

// Writes the bytes to items.csv in its own temporary directory, which is removed along with the
// object. import() keeps one alive for the whole ImportMaster call.
class ImportFile {
public:
    // dir_ is built before the constructor body runs, so path() is usable here.
    explicit ImportFile(const QByteArray& bytes) {
        QFile file(path());
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }
    QString path() const { return dir_.filePath(u"items.csv"_s); }

private:
    QTemporaryDir dir_;
};

// Defaults to a merge that stores its result, which is how most slots import.
ImportResult import(ServerFixture& fixture, const QByteArray& bytes, const QString& table,
                    ImportMode mode = ImportMode::Merge, bool dryRun = false) {
    const ImportFile file(bytes);
    ImportRequest request;
    request.table = table;
    request.file = file.path();
    request.mode = mode;
    request.dryRun = dryRun;
    // ImportMaster reads the file by its path while file is still in scope.
    ImportResult result = ImportMaster(fixture.db(), request);
    // The errors name the file; the tests name it FILE.
    result.failure.replace(file.path(), u"FILE"_s);
    // Every error string gets the same replacement, not only the failure message.
    result.errors.replaceInStrings(file.path(), u"FILE"_s);
    return result;
}

// The price list of a store's office as its spreadsheet saves it: a memo sheet first, the
// prices on the sheet "단가표" with Korean headings, codes saved as numbers, a price computed by a
// formula, and the rows given in `rows` (code, name, price as text or number).
bool writePriceBook(const QString& file, const QList<QStringList>& rows) {
    // A memo sheet comes first, so the slots name the sheet "단가표" to reach the prices.
    return mvpda::test::WriteWorkbook(file, [&rows](lxw_workbook* workbook) {
        worksheet_write_string(workbook_add_worksheet(workbook, "메모"), 0, 0, "12월 단가",
                               nullptr);
        lxw_worksheet* sheet = workbook_add_worksheet(workbook, "단가표");
        const char* headings[] = {"상품코드", "상품명", "판매가"};
        // Headings go in row 0, so data row i lands in sheet row i + 1, which a spreadsheet shows
        // as row i + 2. The second data row's price is therefore cell C3 and its code A3.
        for (lxw_col_t column = 0; column < 3; ++column)
            worksheet_write_string(sheet, 0, column, headings[column], nullptr);
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const lxw_row_t row = lxw_row_t(i + 1);
            // The code is written as a number. 8801000000011 is below 2^53, so the double holds it
            // exactly, and importsWorkbooks expects it back as the same digits with no point or
            // exponent.
            worksheet_write_number(sheet, row, 0, rows[i][0].toDouble(), nullptr);
            worksheet_write_string(sheet, row, 1, rows[i][1].toUtf8().constData(), nullptr);
            // A price that parses as a number goes in as a formula cell; text such as 천원 goes in
            // as a string, so the importer meets a non-number.
            bool number = false;
            const double price = rows[i][2].toDouble(&number);
            if (number)
                worksheet_write_formula_num(sheet, row, 2, "=ROUND(B1*1.1,-1)", nullptr, price);
            else
                worksheet_write_string(sheet, row, 2, rows[i][2].toUtf8().constData(), nullptr);
        }
    });
}

// Imports an existing path into mm_items. The sheet and encoding are left to ImportMaster when
// they are not given.
ImportResult importFile(ServerFixture& fixture, const QString& path, const QString& sheet = {},
                        std::optional<TextEncoding> encoding = {}) {
    ImportRequest request;
    request.table = u"mm_items"_s;
    request.file = path;
    request.sheet = sheet;
    request.encoding = encoding;
    ImportResult result = ImportMaster(fixture.db(), request);
    result.failure.replace(path, u"FILE"_s);
    result.errors.replaceInStrings(path, u"FILE"_s);
    return result;
}

QList<QStringList> items(ServerFixture& fixture) {
    // Rows come back as strings with NULL shown as <null>, which is the form the comparisons below
    // expect.
    return fixture.rows(u"mm_items"_s, ItemColumns);
}

// The rows PostgreSQL's planner takes the table to hold; -1 before its statistics were gathered.
double plannedRows(ServerFixture& fixture, const QString& table) {
    // cast(? as regclass) turns the table name into the oid that pg_class is keyed by, and
    // reltuples holds the planner's row estimate.
    const auto records = fixture.db().SelectRecords(
        u"select reltuples from pg_class where oid = cast(? as regclass)"_s, {table});
    // -2 marks a query that failed or did not give exactly one row, so it compares unequal both to
    // any real estimate and to -1.
    return records && records->size() == 1 ? records->first().value(0).toDouble() : -2;
}

} // namespace

class TestMasterImport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void importsFilesAsOfficesSaveThem_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<TextEncoding>("encoding");
        QTest::addColumn<QChar>("delimiter");
        // Quoted fields hold a comma and a grouped price; "45,000" is stored as 45000.
        QTest::newRow("UTF-8 with byte order mark, comma, column names")
            << "\xEF\xBB\xBF"_ba + u"item_cd,item_nm,sale_pp\n8801,\"한우 등심, 1++\",\"45,000\"\n"
                                   u"8802,돼지 삼겹살,\"2,380\"\n"_s.toUtf8()
            << TextEncoding::Utf8 << QChar(u',');
        // CRLF line ends and semicolons, with Korean headings standing for the column names.
        QTest::newRow("CP949 with Korean headings, as a Korean spreadsheet saves it")
            << ToCp949(u"상품코드;상품명;판매가\r\n8801;한우 등심, 1++;45000\r\n"
                       u"8802;돼지 삼겹살;2380\r\n"_s)
            << TextEncoding::Cp949 << QChar(u';');
        // Headings match column names without regard to case, and columns are placed by their
        // heading, not by their position.
        QTest::newRow("tab, headings in capitals, columns in another order")
            << u"SALE_PP\tITEM_CD\tItem_Nm\n45000\t8801\t한우 등심, 1++\n2380\t8802\t돼지 삼겹살\n"_s
                   .toUtf8()
            << TextEncoding::Utf8 << QChar(u'\t');
    }
    void importsFilesAsOfficesSaveThem() {
        QFETCH(QByteArray, bytes);
        QFETCH(TextEncoding, encoding);
        QFETCH(QChar, delimiter);
        ServerFixture fixture;
        // A merge into an empty fixture, so both rows count as added.
        const ImportResult result = import(fixture, bytes, u"mm_items"_s);
        QVERIFY2(result.ok(), qPrintable(result.failure + result.errors.join(u'\n')));
        QVERIFY(result.stored);
        // The request leaves encoding and delimiter open, so the result reports what was detected.
        QCOMPARE(result.encoding, encoding);
        QCOMPARE(result.delimiter, delimiter);
        QCOMPARE(result.rows, 2);
        QCOMPARE(result.added, 2);
        QCOMPARE(items(fixture), (QList<QStringList>{{u"8801"_s, u"한우 등심, 1++"_s, u"45000"_s},
                                                     {u"8802"_s, u"돼지 삼겹살"_s, u"2380"_s}}));
    }

    // A merge adds and updates rows by their key and leaves the columns the file lacks as they
    // were; a replace makes the table the file.
    void mergeAndReplace() {
        ServerFixture fixture;
        fillItems(fixture);
        // Compared with fillItems, 8801000000011 changes from 950 to 990, 8801000000028 keeps 900,
        // 8809999999999 is new, and 8801000000035 is missing from the file.
        const QByteArray prices = "item_cd,sale_pp\n8801000000011,990\n8801000000028,900\n"
                                  "8809999999999,1500\n"_ba;
        ImportResult merged = import(fixture, prices, u"mm_items"_s, ImportMode::Merge);
        QVERIFY2(merged.ok(), qPrintable(merged.failure));
        // That gives one added, one changed and one unchanged. A merge removes nothing, so
        // 8801000000035 stays.
        QCOMPARE((QList<qint64>{merged.added, merged.changed, merged.unchanged, merged.removed}),
                 (QList<qint64>{1, 1, 1, 0}));
        // unit_cd and cost_pp keep the values from fillItems, and the new row has NULL in every
        // column the file lacks.
        QCOMPARE(fixture.rows(u"mm_items"_s, {u"item_cd"_s, u"item_nm"_s, u"unit_cd"_s,
                                              u"cost_pp"_s, u"sale_pp"_s}),
                 (QList<QStringList>{
                     {u"8801000000011"_s, u"신라면 120g"_s, u"KG"_s, u"700"_s, u"990"_s},
                     {u"8801000000028"_s, u"진라면 매운맛"_s, u"EA"_s, u"650"_s, u"900"_s},
                     {u"8801000000035"_s, u"서울우유 1L"_s, u"EA"_s, u"2100"_s, u"2850"_s},
                     {u"8809999999999"_s, u"<null>"_s, u"<null>"_s, u"<null>"_s, u"1500"_s}}));

        // Korean headings again. 8801000000035 keeps its name, 8801000000042 is new, and the other
        // three rows are left out.
        const ImportResult replaced =
            import(fixture, "상품코드,상품명\n8801000000035,서울우유 1L\n8801000000042,두부\n"_ba,
                   u"mm_items"_s, ImportMode::Replace);
        QVERIFY2(replaced.ok(), qPrintable(replaced.failure));
        // 8801000000035 counts as unchanged because its given columns match, yet after the replace
        // its price reads NULL: the file has no sale_pp, and the table becomes the file.
        QCOMPARE(
            (QList<qint64>{replaced.added, replaced.changed, replaced.unchanged, replaced.removed}),
            (QList<qint64>{1, 0, 1, 3}));
        QCOMPARE(items(fixture),
                 (QList<QStringList>{{u"8801000000035"_s, u"서울우유 1L"_s, u"<null>"_s},
                                     {u"8801000000042"_s, u"두부"_s, u"<null>"_s}}));
    }

    // A master filled at once comes with the planner's statistics on PostgreSQL: without them
    // the planner takes it for a small table, and every page of a download read and sorted all
    // of its rows until autovacuum gathered them a minute or more later.
    void mastersFilledAtOnceComeWithPlannerStatistics_data() {
        QTest::addColumn<bool>("demo");
        QTest::newRow("imported") << false;
        QTest::newRow("the demo") << true;
    }
    void mastersFilledAtOnceComeWithPlannerStatistics() {
        QFETCH(bool, demo);
        ServerFixture fixture;
        // Only PostgreSQL keeps reltuples; the same test binary also runs against SQLite.
        if (!fixture.onPostgres())
            QSKIP("SQLite plans without statistics; CTest runs this as "
                  "test_masterimport_postgresql too");
        if (demo) {
            // The case expects this demo load to leave 2000 rows in mm_items, matching the
            // imported case.
            QCOMPARE(LoadDemoData(fixture.db(), 2000, QDate::currentDate()), DemoLoad::Loaded);
        } else {
            QByteArray file = "item_cd,item_nm,sale_pp\n"_ba;
            // 2000 distinct codes from 8801000000000 upward, all going into an empty table.
            for (int i = 0; i < 2000; ++i)
                file += QByteArray::number(8801000000000 + i) + ",상품,1000\n"_ba;
            const ImportResult result = import(fixture, file, u"mm_items"_s);
            QVERIFY2(result.ok(), qPrintable(result.failure));
        }
        // reltuples must be exactly 2000 straight after the import, with no wait for autovacuum.
        QCOMPARE(plannedRows(fixture, u"mm_items"_s), 2000.0);
    }

    void dryRunStoresNothing() {
        ServerFixture fixture;
        fillItems(fixture);
        const QList<QStringList> before = items(fixture);
        // A replace in a dry run. Against fillItems, 8801000000011 changes, 8809999999999 is added
        // and the other two rows would be removed, which gives 1, 1, 0 and 2.
        const ImportResult result =
            import(fixture, "item_cd,sale_pp\n8801000000011,990\n8809999999999,1500\n"_ba,
                   u"mm_items"_s, ImportMode::Replace, true);
        QVERIFY2(result.ok(), qPrintable(result.failure));
        QVERIFY(!result.stored);
        QCOMPARE((QList<qint64>{result.added, result.changed, result.unchanged, result.removed}),
                 (QList<qint64>{1, 1, 0, 2}));
        // The counts are worked out, but the table reads back row for row as before.
        QCOMPARE(items(fixture), before);
    }

    // A file with errors is refused whole: every error is named with its line, column and value,
    // and the table stays as it was.
    void errorsRefuseTheWholeFile_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("errors");
        QTest::addColumn<qint64>("refused");
        QTest::newRow("values")
            << u"mm_items"_s
            << "item_cd,item_nm,sale_pp\n"
               "8801,good,100\n"
               "8802,bad price,천원\n"
               "880212345678901,code too long,100\n"
               ",no code,\n"
               "8803,\"two errors\x01\",1,5\n"
               "8804,one too many,100,extra\n"_ba
            << QStringList{u"FILE:3: sale_pp (판매가) \"천원\": 숫자가 아닙니다"_s,
                           u"FILE:4: item_cd (상품코드) \"880212345678901\": 14자를 넘습니다"_s,
                           u"FILE:5: item_cd (상품코드) \"\": 비어 있습니다"_s,
                           u"FILE:6: 4번째 열 \"5\": 제목이 없는 열에 값이 있습니다"_s,
                           u"FILE:6: item_nm (상품명) \"two errors\x01\": 제어 문자가 들어 있습니다"_s,
                           u"FILE:7: 4번째 열 \"extra\": 제목이 없는 열에 값이 있습니다"_s}
            << qint64(5);
        // mm_cust with Korean headings. A month 13 and a word are both refused, and the message
        // gives an example date.
        QTest::newRow("dates")
            << u"mm_cust"_s
            << "회원코드,회원명,최근방문일\n200101,가,2026-13-01\n200102,나,어제\n"_ba
            << QStringList{u"FILE:2: visit_dt (최근방문일) \"2026-13-01\": 날짜가 아닙니다 (예: 2026-12-16)"_s,
                           u"FILE:3: visit_dt (최근방문일) \"어제\": 날짜가 아닙니다 (예: 2026-12-16)"_s}
            << qint64(2);
        QTest::newRow("a key twice")
            << u"mm_items"_s << "item_cd,item_nm\n8801,a\n8802,b\n8801,c\n8801,d\n"_ba
            << QStringList{u"FILE:4: item_cd (상품코드) \"8801\": 2번째 줄과 같은 키입니다"_s,
                           u"FILE:5: item_cd (상품코드) \"8801\": 2번째 줄과 같은 키입니다"_s}
            << qint64(2);
    }
    void errorsRefuseTheWholeFile() {
        QFETCH(QString, table);
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, errors);
        QFETCH(qint64, refused);
        ServerFixture fixture;
        fillItems(fixture);
        const QList<QStringList> before = items(fixture);
        // Uses replace mode, which would change the most, and still nothing is stored.
        const ImportResult result = import(fixture, bytes, table, ImportMode::Replace);
        // Value errors leave failure empty; failure is for files that cannot be imported at all.
        QVERIFY(result.failure.isEmpty());
        QVERIFY(!result.stored);
        QCOMPARE(result.errors, errors);
        QCOMPARE(result.errorCount, errors.size());
        QCOMPARE(result.refused, refused);
        QCOMPARE(items(fixture), before);
        // For the dates row, mm_cust starts empty and must stay empty.
        QCOMPARE(fixture.count(u"mm_cust"_s), 0);
    }

    // An empty table takes the rows the fast way until a key comes twice; then the file is read
    // again to name both lines, and nothing is stored.
    void aKeyTwiceIntoAnEmptyTable() {
        ServerFixture fixture;
        // Only the first repeat of 8801 is named and refused. The file has four rows, and 8803
        // after the repeat is not an error.
        const ImportResult result =
            import(fixture, "item_cd,item_nm\n8801,a\n8802,b\n8801,c\n8803,d\n"_ba, u"mm_items"_s);
        QCOMPARE(result.errors,
                 (QStringList{u"FILE:4: item_cd (상품코드) \"8801\": 2번째 줄과 같은 키입니다"_s}));
        QCOMPARE((QList<qint64>{result.rows, result.refused}), (QList<qint64>{4, 1}));
        QVERIFY(!result.stored);
        QCOMPARE(fixture.count(u"mm_items"_s), 0);
    }

    // Straight into an empty table or through the stage, empty values are stored alike: empty
    // text as empty text, an empty number as NULL.
    void emptyValuesAreStoredAlike() {
        ServerFixture fixture;
        const QByteArray bytes = "item_cd,item_nm,sale_pp\n8801,,\n"_ba;
        // The first import goes straight into the empty table. The second finds the row already
        // there, goes through the stage and must report it unchanged.
        const ImportResult direct = import(fixture, bytes, u"mm_items"_s);
        QVERIFY2(direct.ok(), qPrintable(direct.failure));
        const QList<QStringList> expected{{u"8801"_s, u""_s, u"<null>"_s}};
        QCOMPARE(items(fixture), expected);
        const ImportResult staged = import(fixture, bytes, u"mm_items"_s);
        QVERIFY2(staged.ok(), qPrintable(staged.failure));
        QCOMPARE(staged.unchanged, 1);
        QCOMPARE(items(fixture), expected);
    }

    void errorsPastTheLimitAreCounted() {
        ServerFixture fixture;
        QByteArray bytes = "item_cd,sale_pp\n"_ba;
        // Keys 0 to 249 are distinct, each with x as its price, so every line has exactly one
        // error.
        for (int i = 0; i < 250; ++i)
            bytes += QByteArray::number(i) + ",x\n";
        const ImportResult result = import(fixture, bytes, u"mm_items"_s);
        // Only the first 100 errors are listed, but all 250 are counted and refused.
        QCOMPARE(result.errors.size(), 100);
        QCOMPARE(result.errorCount, 250);
        QCOMPARE(result.refused, 250);
        QCOMPARE(fixture.count(u"mm_items"_s), 0);
    }

    void filesThatCannotBeImported_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("failure");
        const int merge = int(ImportMode::Merge);
        // Both unknown headings are quoted, followed by every column of mm_com with its Korean
        // caption.
        QTest::newRow("unknown headings")
            << u"mm_com"_s << merge << "거래처코드,상호,Phone\n1,a,b\n"_ba
            << u"FILE: unknown heading(s) \"상호\", \"Phone\"; the columns of mm_com are: com_cd "
               u"(거래처코드), com_nm (거래처명), biz_no (사업자번호), biz_tel (전화번호), ceo_nm "
               u"(대표자), ceo_tel (대표자전화)"_s;
        QTest::newRow("no key column") << u"mm_com"_s << merge << "거래처명\na\n"_ba
                                       << u"FILE: the key column(s) com_cd (거래처코드) of mm_com "
                                          u"are missing"_s;
        // com_cd and 거래처코드 name the same column, so the second heading counts as a repeat.
        QTest::newRow("a heading twice") << u"mm_com"_s << merge << "com_cd,거래처코드\n1,1\n"_ba
                                         << u"FILE: heading(s) given twice: \"거래처코드\""_s;
        QTest::newRow("empty file")
            << u"mm_com"_s << merge << ""_ba << u"FILE is empty; it needs a heading row"_s;
        // The message goes on to list the masters, so the slot compares by prefix.
        QTest::newRow("not a master") << u"tt_buy"_s << merge << "a\n1\n"_ba
                                      << u"\"tt_buy\" is not a master the terminals download; "
                                         u"one of: "_s;
        // web_price has no key, so only a replace can load it.
        QTest::newRow("merge without a key")
            << u"web_price"_s << merge << "item_cd\n1\n"_ba
            << u"web_price has no key to merge by; import it with --mode replace"_s;
    }
    void filesThatCannotBeImported() {
        QFETCH(QString, table);
        QFETCH(int, mode);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, failure);
        ServerFixture fixture;
        const ImportResult result = import(fixture, bytes, table, ImportMode(mode));
        QVERIFY2(result.failure.startsWith(failure), qPrintable(result.failure));
        QVERIFY(!result.stored);
        // None of the refusals may touch mm_com, the table most of the cases name.
        QCOMPARE(fixture.count(u"mm_com"_s), 0);
    }

    // A workbook's sheet is imported as a CSV file is, by the same checks, on both engines.
    void importsWorkbooks() {
        ServerFixture fixture;
        fillItems(fixture);
        QTemporaryDir dir;
        const QString file = dir.filePath(u"단가표.xlsx"_s);
        // 8801000000011 is in the table from fillItems at 950 and now costs 990; 8801234500001 is
        // new.
        QVERIFY(writePriceBook(file, {{u"8801000000011"_s, u"신라면 120g"_s, u"990"_s},
                                      {u"8801234500001"_s, u"국내산 한우 불고기"_s, u"32000"_s}}));
        // As the command line asks for it.
        QString error;
        // ReadOptions parses the arguments as the command line would, sheet and file included.
        // options->import is the request built from them.
        const std::optional<ServerOptions> options =
            ReadOptions({u"mvpda-server"_s, u"import"_s, u"--table"_s, u"mm_items"_s, u"--sheet"_s,
                         u"단가표"_s, file},
                        error);
        QVERIFY2(options && options->import, qPrintable(error));
        const ImportResult result = ImportMaster(fixture.db(), *options->import);
        QVERIFY2(result.ok(), qPrintable(result.failure + result.errors.join(u'\n')));
        QVERIFY(result.stored);
        QCOMPARE(result.sheet, u"단가표"_s);
        // Two rows are read: one added and one changed in price. The rows that are not in the
        // workbook are kept by the merge.
        QCOMPARE((QList<qint64>{result.rows, result.added, result.changed, result.unchanged}),
                 (QList<qint64>{2, 1, 1, 0}));
        QCOMPARE(items(fixture),
                 (QList<QStringList>{{u"8801000000011"_s, u"신라면 120g"_s, u"990"_s},
                                     {u"8801000000028"_s, u"진라면 매운맛"_s, u"900"_s},
                                     {u"8801000000035"_s, u"서울우유 1L"_s, u"2850"_s},
                                     {u"8801234500001"_s, u"국내산 한우 불고기"_s, u"32000"_s}}));
    }

    // The errors of a workbook name the sheet's cell instead of the line.
    void workbookErrorsNameTheCell() {
        ServerFixture fixture;
        QTemporaryDir dir;
        const QString file = dir.filePath(u"단가표.xlsx"_s);
        // The second row's price 천원 sits in C3 and the third row repeats 8801 in A4. Only the
        // price error is listed; the repeat is named once the prices are valid, as the next run
        // shows.
        QVERIFY(writePriceBook(file, {{u"8801"_s, u"a"_s, u"100"_s},
                                      {u"8802"_s, u"b"_s, u"천원"_s},
                                      {u"8801"_s, u"c"_s, u"100"_s}}));
        ImportResult result = importFile(fixture, file, u"단가표"_s);
        QCOMPARE(result.errors,
                 (QStringList{u"FILE:단가표!C3: sale_pp (판매가) \"천원\": 숫자가 아닙니다"_s}));
        QVERIFY(!result.stored);

        // The same file is rewritten with valid prices, so the repeated key now appears, named by
        // cell A4.
        QVERIFY(writePriceBook(file, {{u"8801"_s, u"a"_s, u"100"_s},
                                      {u"8802"_s, u"b"_s, u"200"_s},
                                      {u"8801"_s, u"c"_s, u"100"_s}}));
        result = importFile(fixture, file, u"단가표"_s);
        QCOMPARE(result.errors, (QStringList{u"FILE:단가표!A4: item_cd (상품코드) \"8801\": "
                                             u"2번째 줄과 같은 키입니다"_s}));
        // mm_items started empty, and neither run stored anything.
        QCOMPARE(fixture.count(u"mm_items"_s), 0);
    }

    // A file is read as what its first bytes say, whatever its name; what cannot be read so is
    // refused with the reason.
    void filesOfTheWrongKind_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes"); // empty: a workbook
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<bool>("encoding");
        QTest::addColumn<QString>("failure"); // empty: imported
        // A real workbook under a .csv name imports, because the content decides and not the name.
        QTest::newRow("workbook named .csv") << u"items.csv"_s << ""_ba << u""_s << false << u""_s;
        QTest::newRow("CSV named .xlsx")
            << u"items.xlsx"_s << "item_cd\n8801\n"_ba << u""_s << false
            << u"FILE is named as an .xlsx workbook but is not one"_s;
        // Bytes that the case calls an older .xls. The message points to saving the file as .xlsx
        // or as CSV.
        QTest::newRow("old .xls") << u"items.xls"_s << "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\0\0"_ba
                                  << u""_s << false
                                  << u"FILE is an .xls workbook of an older Excel, or a "
                                     u"workbook with a password; save it as .xlsx without a "
                                     u"password, or as CSV"_s;
        QTest::newRow("--sheet with CSV")
            << u"items.csv"_s << "item_cd\n8801\n"_ba << u"단가표"_s << false
            << u"FILE is a CSV file; --sheet is for .xlsx workbooks"_s;
        QTest::newRow("--encoding with a workbook")
            << u"items.xlsx"_s << ""_ba << u""_s << true
            << u"FILE is an .xlsx workbook; --encoding is for CSV files"_s;
        // The workbook written below has a single sheet, items, which the message lists.
        QTest::newRow("unknown sheet") << u"items.xlsx"_s << ""_ba << u"Sheet1"_s << false
                                       << u"FILE: the workbook has no sheet \"Sheet1\"; its "
                                          u"sheets are: \"items\""_s;
        // Eight bytes that the case calls a damaged zip, cut short.
        QTest::newRow("damaged zip")
            << u"items.xlsx"_s << "PK\x03\x04\x14\0\0\0"_ba << u""_s << false
            << u"FILE: it is not a zip file that can be read (damaged or "
               u"cut short)"_s;
    }
    void filesOfTheWrongKind() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, sheet);
        QFETCH(bool, encoding);
        QFETCH(QString, failure);
        ServerFixture fixture;
        QTemporaryDir dir;
        const QString file = dir.filePath(name);
        // Empty bytes stand for a workbook: one sheet named items, holding item_cd and 8801.
        if (bytes.isEmpty()) {
            QVERIFY(mvpda::test::WriteWorkbook(file, [](lxw_workbook* workbook) {
                lxw_worksheet* items = workbook_add_worksheet(workbook, "items");
                worksheet_write_string(items, 0, 0, "item_cd", nullptr);
                worksheet_write_string(items, 1, 0, "8801", nullptr);
            }));
        } else {
            QFile out(file);
            // Both the open and a complete write are checked, so a short write fails the test
            // here.
            QVERIFY(out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size());
        }
        const ImportResult result = importFile(
            fixture, file, sheet, encoding ? std::optional(TextEncoding::Utf8) : std::nullopt);
        QCOMPARE(result.failure, failure);
        // The import stores its result exactly when no failure is expected.
        QCOMPARE(result.stored, failure.isEmpty());
    }

    // Other shops' prices have no key: a shop's price of an item may be there twice.
    void aTableWithoutKeyIsReplaced() {
        ServerFixture fixture;
        // One old row that holds only a shop code and a name.
        fixture.insert(u"web_price"_s, {{u"S1"_s, u"old shop"_s}});
        // Both identical rows are stored, since there is no key that makes them equal, and the old
        // row is removed.
        const ImportResult result =
            import(fixture, "매장코드,상품코드,구매가\nS2,8801,1000\nS2,8801,1000\n"_ba,
                   u"web_price"_s, ImportMode::Replace);
        QVERIFY2(result.ok(), qPrintable(result.failure));
        QCOMPARE((QList<qint64>{result.added, result.removed}), (QList<qint64>{2, 1}));
        QCOMPARE(
            fixture.rows(u"web_price"_s, {u"shop_cd"_s, u"item_cd"_s, u"buy_pp"_s}),
            (QList<QStringList>{{u"S2"_s, u"8801"_s, u"1000"_s}, {u"S2"_s, u"8801"_s, u"1000"_s}}));
    }

    // What an office imported is what the terminals are answered next.
    void terminalsAreAnsweredFromTheImportedMaster() {
        ServerFixture fixture;
        const ImportResult result = import(
            fixture, u"상품코드,상품명,판매가\n8801234500001,국내산 한우 불고기,32000\n"_s.toUtf8(),
            u"mm_items"_s);
        QVERIFY2(result.ok(), qPrintable(result.failure));
        // A terminal connects to the fixture's server port and sends x35 with the code that was
        // just imported.
        TerminalClient terminal(fixture.port());
        terminal.send(u"x35"_s, u"8801234500001"_s);
        const QList<Frame> answers = terminal.framesBeforeProbeAnswer();
        // Exactly one frame comes before the probe's answer, and it carries the item.
        QCOMPARE(answers.size(), 1);
        const QStringList fields = Fields(answers.first());
        // Fields 0 and 1 hold the code and the name and field 5 holds the price, as the import
        // stored them.
        QCOMPARE(fields.mid(0, 2), (QStringList{u"8801234500001"_s, u"국내산 한우 불고기"_s}));
        QCOMPARE(fields.value(5), u"32000"_s);
    }
};

QTEST_GUILESS_MAIN(TestMasterImport)
#include "test_masterimport.moc"
