/*
 * Checks the CSV reading and value conversion that the office import rests on. The helper
 * records() feeds bytes through a QBuffer into CsvReader and flattens each record with the line it
 * began on, so one string list per case captures splitting, quoting, line counting and errors.
 * encodingOf() runs DetectEncoding over the same kind of buffer. The values cases find a real
 * column through ImportableTable and ImportColumns and pass text to StoredValue, which gives the
 * stored text, a null string for NULL, or nothing with a reason. Each _data slot fills the rows
 * that the slot of the same name fetches.
 */
#include "link/base/cp949.h"
#include "server/office/csvreader.h"
#include "server/office/importcolumns.h"

#include <QBuffer>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace mvpda;
using namespace mvpda::server;

namespace {

// Every record of the bytes with the line it began on, as "LINE:field|field"; a read error ends
// the list as "error".
QStringList records(const QByteArray& bytes, TextEncoding encoding) {
    // The data is set first and the buffer then opened read-only, so reading starts at the first
    // of the given bytes.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // The reader keeps its own position and line count. Each next() call fills fields with one
    // record and returns false once the bytes run out or a read fails; error() tells the two apart
    // by being non-empty.
    CsvReader reader(buffer, encoding);
    QStringList list;
    QStringList fields;
    while (reader.next(fields))
        list << u"%1:%2"_s.arg(reader.line()).arg(fields.join(u'|'));
    if (!reader.error().isEmpty())
        list << u"error"_s;
    return list;
}

// Detection reads the device itself, so the buffer is opened the same way as in records(). Every
// case in encodings_data compares the result against a set value, never against nullopt.
std::optional<TextEncoding> encodingOf(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return DetectEncoding(buffer);
}

} // namespace

class TestCsvReader : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void records_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("expected");
        // Each expected list uses the LINE:field|field form of records(), and every row is read as
        // UTF-8.
        QTest::newRow("comma") << "a,b\n1,2\n"_ba << QStringList{u"1:a|b"_s, u"2:1|2"_s};
        // The delimiter is chosen from the text. Here the semicolon wins, so 1,5 stays one value
        // instead of splitting.
        QTest::newRow("semicolon, a comma inside a value")
            << "a;b\n1,5;2\n"_ba << QStringList{u"1:a|b"_s, u"2:1,5|2"_s};
        // The last record has no line end and still comes out.
        QTest::newRow("tab") << "a\tb\n1\t2"_ba << QStringList{u"1:a|b"_s, u"2:1|2"_s};
        // A doubled quote inside quotes gives one quote, and the comma inside the quoted field
        // does not split it. The Korean text puts multi-byte UTF-8 inside a quoted field.
        QTest::newRow("quotes, doubled quotes, delimiters inside")
            << "a,b\n\"3\"\" 캔, 6개\",\"x\"\n"_ba << QStringList{u"1:a|b"_s, u"2:3\" 캔, 6개|x"_s};
        QTest::newRow("line break inside quotes counts its line")
            << "a,b\r\n\"one\r\ntwo\",x\r\n3,4\r\n"_ba
            << QStringList{u"1:a|b"_s, u"2:one\r\ntwo|x"_s, u"4:3|4"_s};
        // A lone CR ends a record just as LF and CRLF do.
        QTest::newRow("old Mac line ends")
            << "a,b\r1,2\r"_ba << QStringList{u"1:a|b"_s, u"2:1|2"_s};
        QTest::newRow("empty lines skipped, empty fields kept")
            << "a,b\n\n,\n\n1,\n"_ba << QStringList{u"1:a|b"_s, u"3:|"_s, u"5:1|"_s};
        // Records need not match the field count of the heading: one, two or four fields after a
        // three-field heading all come back as read.
        QTest::newRow("records longer and shorter than the one before")
            << "a,b,c\n1,2,3\nlong value\n,\"x\"\n5,6,7,8\n"_ba
            << QStringList{u"1:a|b|c"_s, u"2:1|2|3"_s, u"3:long value"_s, u"4:|x"_s,
                           u"5:5|6|7|8"_s};
        // The byte order mark is dropped, so the first heading reads item_cd and not the mark
        // followed by item_cd.
        QTest::newRow("byte order mark")
            << "\xEF\xBB\xBFitem_cd,item_nm\n"_ba << QStringList{u"1:item_cd|item_nm"_s};
        QTest::newRow("quote never closed")
            << "a,b\n\"1,2\n"_ba << QStringList{u"1:a|b"_s, u"error"_s};
        // MaxFieldLength + 1 bytes of x with no line end. Being one byte over the limit is enough
        // to end reading with an error after the heading.
        QTest::newRow("a field past the limit")
            << "a\n"_ba + QByteArray(CsvReader::MaxFieldLength + 1, 'x')
            << QStringList{u"1:a"_s, u"error"_s};
        // Semicolons inside the quoted first field are not counted when the delimiter is chosen,
        // so the comma splits the line into a;b;c and d.
        QTest::newRow("first line quoted semicolons do not count")
            << "\"a;b;c\",d\n1,2\n"_ba << QStringList{u"1:a;b;c|d"_s, u"2:1|2"_s};
    }
    void records() {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, expected);
        // The leading :: picks the helper in the anonymous namespace rather than this slot, which
        // has the same name.
        QCOMPARE(::records(bytes, TextEncoding::Utf8), expected);
    }

    // A file of many pieces: records, quoted fields and Korean characters of two or three bytes
    // cross the pieces' edges and come out whole, in both encodings.
    void recordsAcrossPieces_data() {
        // Runs once per encoding, so both decoders are driven across the edges of the pieces.
        QTest::addColumn<bool>("utf8");
        QTest::newRow("UTF-8") << true;
        QTest::newRow("CP949") << false;
    }
    void recordsAcrossPieces() {
        QFETCH(bool, utf8);
        QString text;
        QStringList expected;
        for (int i = 0; i < 6000; ++i) {
            const QString name = u"한우 등심 %1호"_s.arg(i);
            text +=
                u"%1,\"%2, \"\"1++\"\"\",%3\r\n"_s.arg(8800000000000LL + i).arg(name).arg(i % 7);
            // There is no heading and each record is one line, so record i sits on line i + 1. The
            // doubled quotes around 1++ come back as single quotes.
            expected << u"%1:%2|%3, \"1++\"|%4"_s.arg(i + 1)
                            .arg(8800000000000LL + i)
                            .arg(name)
                            .arg(i % 7);
        }
        const QByteArray bytes = utf8 ? text.toUtf8() : ToCp949(text);
        // 4 × 64 × 1024 is 262144 bytes. The check keeps the case meaningful in both encodings,
        // since a shorter file would not cross several pieces; CP949 Hangul takes two bytes
        // instead of three, so its file is the smaller one.
        QVERIFY(bytes.size() > 4 * 64 * 1024);
        QCOMPARE(::records(bytes, utf8 ? TextEncoding::Utf8 : TextEncoding::Cp949), expected);
    }

    void cp949Text() {
        // ToCp949 gives the Korean text as CP949 bytes. Detection has to tell them from UTF-8
        // before the reader decodes them.
        const QByteArray bytes = ToCp949(u"상품코드,상품명\n8801,한우 등심\n"_s);
        QCOMPARE(encodingOf(bytes), std::optional(TextEncoding::Cp949));
        QCOMPARE(::records(bytes, TextEncoding::Cp949),
                 (QStringList{u"1:상품코드|상품명"_s, u"2:8801|한우 등심"_s}));
    }

    void encodings_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("utf8");
        // ASCII alone counts as UTF-8.
        QTest::newRow("plain ASCII") << "a,b\n1,2\n"_ba << true;
        QTest::newRow("Korean in UTF-8") << u"상품명\n등심\n"_s.toUtf8() << true;
        QTest::newRow("byte order mark") << "\xEF\xBB\xBF" + u"상품명"_s.toUtf8() << true;
        QTest::newRow("Korean in CP949") << ToCp949(u"상품명\n등심\n"_s) << false;
        // A character cut in two by the piece the detection reads at a time is still UTF-8.
        QTest::newRow("UTF-8 across a piece boundary")
            << QByteArray(64 * 1024 - 1, 'a') + u"등심"_s.toUtf8() << true;
        // 200 KiB of ASCII comes before the first CP949 bytes, so detection has to read past the
        // first pieces instead of deciding from the start of the file.
        QTest::newRow("CP949 far into the file")
            << QByteArray(200 * 1024, 'a') + ToCp949(u"등심"_s) << false;
        // left(2) keeps two of the three UTF-8 bytes of one Hangul syllable. An incomplete
        // sequence at the end is not taken as UTF-8, so the bytes count as CP949.
        QTest::newRow("UTF-8 cut off at the end") << u"등"_s.toUtf8().left(2) << false;
    }
    void encodings() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, utf8);
        QCOMPARE(encodingOf(bytes), std::optional(utf8 ? TextEncoding::Utf8 : TextEncoding::Cp949));
    }

    void values_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stored"); // "<null>" for NULL, "refused" for an error
        const QString refused = u"refused"_s;
        const QString null = u"<null>"_s;
        // Numbers are trimmed and their comma groups dropped: " 1,250,000 " is stored as 1250000.
        QTest::newRow("number with grouping") << "mm_items"
                                              << "sale_pp"
                                              << " 1,250,000 "
                                              << "1250000";
        QTest::newRow("negative decimal") << "mm_items"
                                          << "profit_rto"
                                          << "-3.5"
                                          << "-3.5";
        // A plus sign is dropped; the minus sign in the case before is kept.
        QTest::newRow("plus sign") << "mm_items"
                                   << "sale_pp"
                                   << "+12"
                                   << "12";
        // Groups after the first must have three digits. 1,25 has a group of two, and 12,345,67
        // below fails the same way.
        QTest::newRow("wrong grouping") << "mm_items"
                                        << "sale_pp"
                                        << "1,25" << refused;
        QTest::newRow("word for a number") << "mm_items"
                                           << "sale_pp"
                                           << "천원" << refused;
        QTest::newRow("exponent") << "mm_items"
                                  << "sale_pp"
                                  << "1e5" << refused;
        QTest::newRow("lone sign") << "mm_items"
                                   << "sale_pp"
                                   << "-" << refused;
        // sale_pp takes at most fifteen integer digits. 1000000000000000 has sixteen and is
        // refused, while 999,999,999,999,999 below is accepted.
        QTest::newRow("number too large") << "mm_items"
                                          << "sale_pp"
                                          << "1000000000000000" << refused;
        // +.5 is stored as .5: the sign goes, and the missing integer part is not filled in.
        QTest::newRow("fraction only") << "mm_items"
                                       << "sale_pp"
                                       << "+.5"
                                       << ".5";
        QTest::newRow("grouped with a fraction") << "mm_items"
                                                 << "sale_pp"
                                                 << "1,234.50"
                                                 << "1234.50";
        QTest::newRow("fifteen digits") << "mm_items"
                                        << "sale_pp"
                                        << "999,999,999,999,999"
                                        << "999999999999999";
        // Seventeen characters pass as written because the limit counts the value's digits and not
        // leading zeros, and the text is kept as given.
        QTest::newRow("leading zeros") << "mm_items"
                                       << "sale_pp"
                                       << "00000000000000001"
                                       << "00000000000000001";
        // 999999999999999.99 has fifteen integer digits, but rounding its fraction carries to
        // 1000000000000000, which is past the limit.
        QTest::newRow("fifteen digits rounding to too large") << "mm_items"
                                                              << "sale_pp"
                                                              << "999999999999999.99" << refused;
        QTest::newRow("a group too short") << "mm_items"
                                           << "sale_pp"
                                           << "12,345,67" << refused;
        QTest::newRow("two points") << "mm_items"
                                    << "sale_pp"
                                    << "1.5.2" << refused;
        QTest::newRow("a point alone") << "mm_items"
                                       << "sale_pp"
                                       << "-." << refused;
        // Only ASCII digits count, so full-width digits are refused.
        QTest::newRow("full-width digits") << "mm_items"
                                           << "sale_pp"
                                           << "１２" << refused;
        // Text columns accept what CP949 can encode. ※ is one such symbol, while the emoji in the
        // next row is refused.
        QTest::newRow("Hangul, ASCII and a symbol CP949 has") << "mm_items"
                                                              << "item_nm"
                                                              << "국산 한우 1++ ※"
                                                              << "국산 한우 1++ ※";
        QTest::newRow("a character CP949 lacks") << "mm_items"
                                                 << "item_nm"
                                                 << "라면 😀" << refused;
        // An empty number is stored as NULL, shown here as <null>. Empty text in the last row
        // stays an empty, non-null string.
        QTest::newRow("empty number") << "mm_items"
                                      << "sale_pp"
                                      << "" << null;
        QTest::newRow("date") << "mm_cust"
                              << "visit_dt"
                              << "2026-12-16"
                              << "2026-12-16";
        // Slashes and a one-digit month and day are accepted and stored zero-padded: 2026/1/5
        // becomes 2026-01-05.
        QTest::newRow("date with slashes") << "mm_cust"
                                           << "visit_dt"
                                           << "2026/1/5"
                                           << "2026-01-05";
        // Eight digits are read as year, month and day. 2024 is a leap year, so February 29
        // passes, while 2025-02-29 in the next row is refused.
        QTest::newRow("date packed") << "ds_id_mst"
                                     << "birth_dt"
                                     << "20240229"
                                     << "2024-02-29";
        QTest::newRow("no such day") << "ds_id_mst"
                                     << "birth_dt"
                                     << "2025-02-29" << refused;
        // The hour may have one digit and the seconds may be left out: 9:30 is stored as 09:30:00.
        QTest::newRow("time") << "mm_bar"
                              << "ev_f_time"
                              << "9:30"
                              << "09:30:00";
        QTest::newRow("time packed") << "mm_bar"
                                     << "ev_t_time"
                                     << "235959"
                                     << "23:59:59";
        // 24:00 is refused because hours run from 0 to 23.
        QTest::newRow("no such time") << "mm_bar"
                                      << "ev_t_time"
                                      << "24:00" << refused;
        QTest::newRow("text trimmed") << "mm_items"
                                      << "item_nm"
                                      << " 한우 등심 "
                                      << "한우 등심";
        // item_cd holds 14 characters, and 15 is refused.
        QTest::newRow("text at its length") << "mm_items"
                                            << "item_cd" << QString(14, u'9') << QString(14, u'9');
        QTest::newRow("text past its length") << "mm_items"
                                              << "item_cd" << QString(15, u'9') << refused;
        // Control characters, and in the next row the right-to-left override U+202E, are refused
        // in text.
        QTest::newRow("control character") << "mm_items"
                                           << "item_nm"
                                           << "등심\x01" << refused;
        QTest::newRow("direction control") << "mm_items"
                                           << "item_nm" << u"등심\u202E"_s << refused;
        QTest::newRow("character CP949 lacks") << "mm_items"
                                               << "item_nm" << u"등심 🥩"_s << refused;
        // A key column left blank after trimming is refused, while a blank non-key text in the
        // next row is stored empty.
        QTest::newRow("empty key") << "mm_items"
                                   << "item_cd"
                                   << " " << refused;
        QTest::newRow("empty text") << "mm_items"
                                    << "item_nm"
                                    << ""
                                    << "";
    }
    void values() {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, text);
        QFETCH(QString, stored);
        // The column comes from the real list of importable tables, so a renamed table or column
        // fails the QVERIFY instead of testing nothing.
        const std::optional<TableSpec> spec = ImportableTable(table);
        QVERIFY(spec);
        const QList<ImportColumn> columns = ImportColumns(*spec);
        const auto found = std::find_if(columns.begin(), columns.end(),
                                        [&](const ImportColumn& c) { return c.name == column; });
        QVERIFY(found != columns.end());
        QString reason;
        const std::optional<QString> value = StoredValue(*found, text, reason);
        // Three outcomes fold into one string: nullopt means refused, a null QString means NULL,
        // and anything else is the stored text. Empty text and NULL therefore compare differently.
        QCOMPARE(value ? (value->isNull() ? u"<null>"_s : *value) : u"refused"_s, stored);
        // A reason is given exactly when no value comes back.
        QCOMPARE(reason.isEmpty(), bool(value));
    }

    // Every master the terminals download can be imported, and its columns have Korean headings.
    void everyMasterIsImportable() {
        QStringList names;
        // Gathers the names of every importable table so that each master in the list below can be
        // looked up.
        for (const TableSpec& table : ImportableTables())
            names << table.name;
        for (const char* master :
             {"mm_items", "mm_com", "mm_cust", "ds_id_mst", "ds_part", "ds_big", "ds_yuk", "ds_sex",
              "mm_bar", "ds_prod_slip", "web_price"})
            QVERIFY2(names.contains(QLatin1StringView(master)), master);
        // Every column of every importable table needs a caption; the import's error messages
        // print it after the column name.
        for (const TableSpec& table : ImportableTables())
            for (const ImportColumn& column : ImportColumns(table))
                QVERIFY2(!column.caption.isEmpty(), qPrintable(table.name + u'.' + column.name));
    }
};

QTEST_GUILESS_MAIN(TestCsvReader)
#include "test_csvreader.moc"
