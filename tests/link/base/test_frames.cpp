#include "core/database.h"
#include "link/base/cp949.h"
#include "link/base/frame.h"

#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>

using namespace mvpda;
using namespace Qt::StringLiterals;

namespace {

// Feeds the chunks one by one and returns every frame cut out of them, decoded from CP949.
QList<Frame> cutAll(FrameCutter& cutter, const QList<QByteArray>& chunks) {
    QList<Frame> frames;
    for (const QByteArray& chunk : chunks) {
        cutter.append(chunk);
        while (const auto piece = cutter.CutFrame())
            if (const auto frame = ParseFrame(*piece, &FromCp949))
                frames << *frame;
    }
    return frames;
}

} // namespace

class TestFrames : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void buildsFrames() {
        QCOMPARE(BuildFrame("x56", "x56"), QByteArray("\x02x56\x01x56\x03"));
        QCOMPARE(RowData({u"a"_s, u""_s, u"c"_s}), QStringLiteral("a\x04\x04"
                                                                  "c\x04"));
        QCOMPARE(BuildFrame("x26", "3"), QByteArray("\x02x26\x01"
                                                    "3\x03"));
    }

    void cutsTheStream_data() {
        QTest::addColumn<QList<QByteArray>>("chunks");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QByteArray>("pending");
        QTest::newRow("probe split after x5")
            << QList<QByteArray>{"\x02x5", "6\x01x56\x03"} << QStringList{u"x56"_s} << QByteArray();
        QTest::newRow("three frames in one chunk")
            << QList<QByteArray>{"\x02x56\x01x56\x03\x02x23\x01\x03\x02x54\x01x54\x03"}
            << QStringList{u"x56"_s, u"x23"_s, u"x54"_s} << QByteArray();
        QTest::newRow("chunk ends mid-frame") << QList<QByteArray>{"\x02x56\x01x56\x03\x02x3"}
                                              << QStringList{u"x56"_s} << QByteArray("\x02x3");
        QTest::newRow("text before STX") << QList<QByteArray>{"garbage\x02x73\x01x73\x03"}
                                         << QStringList{u"x73"_s} << QByteArray();
        QTest::newRow("empty body is skipped") << QList<QByteArray>{"\x02\x03\x02x77\x01\x03"}
                                               << QStringList{u"x77"_s} << QByteArray();
    }
    void cutsTheStream() {
        QFETCH(QList<QByteArray>, chunks);
        QFETCH(QStringList, codes);
        QFETCH(QByteArray, pending);
        FrameCutter cutter;
        QStringList seen;
        for (const Frame& frame : cutAll(cutter, chunks))
            seen << frame.code;
        QCOMPARE(seen, codes);
        QCOMPARE(cutter.pending(), pending);
    }

    void rowFieldsWithAndWithoutFinalEot() {
        FrameCutter cutter;
        const auto frames = cutAll(cutter, {"\x02x40\x01"
                                            "01\x04\xbc\xd2\x04\x03",
                                            "\x02x40\x01"
                                            "01\x04\xbc\xd2\x03"});
        QCOMPARE(frames.size(), 2);
        for (const Frame& frame : frames) {
            QCOMPARE(FrameField(frame.data, 1), QStringLiteral("01"));
            QCOMPARE(FrameField(frame.data, 2), QStringLiteral("소"));
            QCOMPARE(FrameField(frame.data, 3), QString());
        }
    }

    // An empty field that arrived is stored as empty text, a field that did not arrive as NULL.
    // The data is written with '|' for EOT.
    void fieldsOfARow_data() {
        QTest::addColumn<QString>("data");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QList<bool>>("missing");
        QTest::newRow("final EOT") << u"a||c|"_s << 3 << QStringList{u"a"_s, u""_s, u"c"_s}
                                   << QList<bool>{false, false, false};
        QTest::newRow("without final EOT") << u"a||c"_s << 3 << QStringList{u"a"_s, u""_s, u"c"_s}
                                           << QList<bool>{false, false, false};
        QTest::newRow("fewer fields")
            << u"a|"_s << 3 << QStringList{u"a"_s, u""_s, u""_s} << QList<bool>{false, false, true};
        QTest::newRow("fewer fields without final EOT")
            << u"a"_s << 3 << QStringList{u"a"_s, u""_s, u""_s} << QList<bool>{false, true, true};
        QTest::newRow("more fields")
            << u"a|b|c|"_s << 2 << QStringList{u"a"_s, u"b"_s} << QList<bool>{false, false};
        QTest::newRow("empty last field")
            << u"a||"_s << 2 << QStringList{u"a"_s, u""_s} << QList<bool>{false, false};
    }
    void fieldsOfARow() {
        QFETCH(QString, data);
        QFETCH(int, count);
        QFETCH(QStringList, fields);
        QFETCH(QList<bool>, missing);
        data.replace(u'|', QLatin1Char(EOT));
        const QStringList copies = FrameFields(data, count);
        QList<QStringView> views{u"left from the row before"};
        FrameFieldViews(data, count, views);
        QCOMPARE(copies, fields);
        QCOMPARE(views.size(), fields.size());
        for (qsizetype i = 0; i < fields.size(); ++i) {
            QCOMPARE(views[i].toString(), fields[i]);
            QCOMPARE(copies[i].isNull(), missing[i]);
            QCOMPARE(views[i].isNull(), missing[i]);
        }
    }

    void runawayPartialFrameIsDropped() {
        FrameCutter cutter(16);
        QVERIFY(cutter.append("\x02x04\x01"
                              "0123456"));
        QVERIFY(!cutter.append("789abcdef0123"));
        QVERIFY(cutter.pending().isEmpty());
        const auto frames = cutAll(cutter, {"\x02x56\x01x56\x03"});
        QCOMPARE(frames.size(), 1);
    }

    void frameAfterARunawayInTheSameChunkSurvives() {
        FrameCutter cutter(16);
        QVERIFY(cutter.append("\x02x04\x01"
                              "0123456"));
        QVERIFY(!cutter.append("789abcdef0123\x02x56\x01x56\x03"));
        const auto piece = cutter.CutFrame();
        QVERIFY(piece);
        QCOMPARE(*piece, QByteArray("\x02x56\x01x56\x03"));
    }

    void windowsCodePage949() {
        QCOMPARE(ToCp949(QStringLiteral("가·똠")), QByteArray("\xb0\xa1\xa1\xa4\x8c\x63"));
        QCOMPARE(FromCp949("\x8c\x63\xbc\xd2"), QStringLiteral("똠소"));
    }

    // The rows' text is read through a table of the code page's pairs; it reads every text as
    // the converter does, bytes it does not map included.
    void codePage949ReadsAsTheConverter_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("ASCII") << QByteArray("8801043001014\x04"
                                             "1200\x04");
        QTest::newRow("Hangul among ASCII") << QByteArray("\xc7\xd1\xbf\xec 1++ \xb5\xee\xbd\xc9");
        QTest::newRow("outside KS X 1001") << QByteArray("\x8c\x63\xbc\xd2");
        QTest::newRow("a lead byte at the end") << QByteArray("abc\xb0");
        QTest::newRow("a lead byte before ASCII") << QByteArray("\xb0"
                                                                "abc");
        QTest::newRow("a lead byte before a break") << QByteArray("\xb0\n\xb0\xa1");
        QTest::newRow("bytes 80 and FF") << QByteArray("\x80\xb0\xa1\xff");
        QTest::newRow("a pair the code page leaves empty") << QByteArray("\xc9\xa1\xb0\xa1");
        QTest::newRow("a trail byte alone") << QByteArray("\xa1"
                                                          "a");
    }
    void codePage949ReadsAsTheConverter() {
        QFETCH(QByteArray, bytes);
        QStringDecoder converter("windows-949");
        QCOMPARE(FromCp949(bytes), converter.decode(bytes));
    }
    void everyPairOfTheCodePageReadsAsTheConverter() {
        QStringDecoder converter("windows-949");
        for (int lead = 0x80; lead <= 0xff; ++lead)
            for (int trail = 0x40; trail <= 0xff; ++trail) {
                const QByteArray pair = QByteArray(1, char(lead)) + char(trail) + 'a';
                converter.resetState();
                const QString expected = converter.decode(pair);
                if (FromCp949(pair) != expected)
                    QFAIL(qPrintable(QString::fromLatin1(pair.toHex())));
            }
    }

    void cp949FieldWithQuoteIsStoredIntact() {
        const QString name = QStringLiteral("한우 '1++' 등심");
        const QByteArray wire =
            BuildFrame("x04", ToCp949(RowData({QStringLiteral("8801234567890"), name})));
        FrameCutter cutter;
        const auto frames = cutAll(cutter, {wire});
        QCOMPARE(frames.size(), 1);
        QCOMPARE(FrameField(frames[0].data, 2), name);

        QTemporaryDir dir;
        Database db(QStringLiteral("frames"), nullptr);
        db.setFile(dir.filePath(QStringLiteral("t.db")));
        QVERIFY(db.ExecSql(
            db.QyInsert,
            QStringLiteral("create table mm_items (item_cd varchar(14), item_nm varchar(50))")));
        QVERIFY(db.ExecSql(db.QyInsert, QStringLiteral("insert into mm_items values (?, ?)"),
                           {FrameField(frames[0].data, 1), FrameField(frames[0].data, 2)}));
        QVERIFY(db.OpenQuery(db.QySelect, QStringLiteral("select item_nm from mm_items")));
        QVERIFY(db.QySelect.next());
        QCOMPARE(db.QySelect.value(0).toString(), name);
    }
};

QTEST_GUILESS_MAIN(TestFrames)
#include "test_frames.moc"
