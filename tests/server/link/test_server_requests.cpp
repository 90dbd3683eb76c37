/*
 * Checks the server's answers to single requests over a terminal link, its handling of malformed
 * bytes, and two terminals uploading at the same time. init builds a fresh ServerFixture for each
 * test and fills it with one item, three promotion rows dated relative to today, one slip and
 * three web price rows, and cleanup drops it. A test sends frames through a TerminalClient and
 * compares what arrived before the server's probe answer, often turned by asAnswers into lists of
 * a code followed by its fields, so an empty list means the request got no answer.
 */
#include "server/serverfixture.h"

#include "link/base/cp949.h"
#include "server/data/tables.h"

#include <QDate>
#include <QTest>

#include <memory>

using namespace mvpda;
using namespace Qt::StringLiterals;

namespace {

const QString ItemCode = QStringLiteral("8801234567897");
const QString ItemName = QStringLiteral("한우 '1++' 등심 (구이용)");
// Twenty fields; the item answer carries only the first 19 of them.
const QStringList ItemRow = {ItemCode,     ItemName, u"KG"_s,           u"1kg"_s,    u"1250000"_s,
                             u"1320000"_s, u"4"_s,   u"18.5"_s,         u"0"_s,      u"1"_s,
                             u"1"_s,       u"01"_s,  u"0101"_s,         u"010101"_s, u"3"_s,
                             u"1++"_s,     u"1"_s,   u"002112345678"_s, u"5.3"_s,    u"1"_s};
const QString SlipNumber = QStringLiteral("PR2501152100010123400001");
const QString EndedPromotionCode = QStringLiteral("8801234567880");
const QString ComingPromotionCode = QStringLiteral("8801234567873");

// Dates are relative to today so each promotion stays running, ended or still to come whatever day
// the test runs; e.g. day(-1) is yesterday.
QString day(qint64 fromToday) {
    return QDate::currentDate().addDays(fromToday).toString(u"yyyy-MM-dd"_s);
}

// An answer frame as its code followed by its fields.
using Answers = QList<QStringList>;

// Puts each frame's code in front of its split fields, so a whole answer compares as one list per
// frame.
Answers asAnswers(const QList<Frame>& frames) {
    Answers answers;
    for (const Frame& frame : frames)
        answers << QStringList{frame.code} + Fields(frame);
    return answers;
}

QByteArray frame(const char* code, const QByteArray& data) {
    return BuildFrame(code, data);
}

} // namespace

class TestServerRequests : public QObject {
    Q_OBJECT
    std::unique_ptr<ServerFixture> server;

private Q_SLOTS:
    void init() {
        server = std::make_unique<ServerFixture>();
        server->insert(QStringLiteral("mm_items"), {ItemRow});
        // Rows: the item's promotion from 14 days ago to 14 days ahead (running), one that ended
        // yesterday, and one from tomorrow to 7 days ahead with an empty end time.
        server->insert(QStringLiteral("mm_bar"), {{ItemCode, day(-14), u"00:00:00"_s, day(14),
                                                   u"23:59:59"_s, u"1190000"_s, u"1000000"_s},
                                                  {EndedPromotionCode, day(-14), u"00:00:00"_s,
                                                   day(-1), u"23:59:59"_s, u"9000"_s, u"8000"_s},
                                                  {ComingPromotionCode, day(1), u"00:00:00"_s,
                                                   day(7), u""_s, u"9000"_s, u"8000"_s}});
        server->insert(QStringLiteral("ds_prod_slip"),
                       {{SlipNumber, u"3"_s, u"210001"_s, u"한우 1++ 등심"_s, u"002112345678"_s}});
        // The region is the eleventh field and the size the twelfth: W1 has the first region with
        // size 300-500, W2 another region with 51-100, and W3 the first region with 51-100; the
        // web price filters below select from these.
        server->insert(QStringLiteral("web_price"),
                       {{u"W1"_s, u"하나로마트 양재점"_s, ItemCode, u"등심"_s, u"2026-03-02"_s,
                         u"1000"_s, u"5"_s, u"1300"_s, u"0"_s, u"0"_s, u"서울"_s, u"300-500"_s},
                        {u"W2"_s, u"우리마트 수원점"_s, ItemCode, u"등심"_s, u"2026-03-03"_s,
                         u"1100"_s, u"2"_s, u"1400"_s, u"0"_s, u"1"_s, u"경기"_s, u"51-100"_s},
                        {u"W3"_s, u"알뜰마트 방이점"_s, ItemCode, u"등심"_s, u"2026-03-04"_s,
                         u"1050"_s, u"3"_s, u"1350"_s, u"0"_s, u"0"_s, u"서울"_s, u"51-100"_s}});
    }
    void cleanup() { server.reset(); }

    void singleRequests_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("data");
        QTest::addColumn<Answers>("answers");
        QTest::newRow("known item, 19 fields")
            << u"x35"_s << ItemCode << Answers{QStringList{u"x35"_s} + ItemRow.mid(0, 19)};
        // An unknown barcode gets no frame at all before the probe answer.
        QTest::newRow("unknown item gets no answer") << "x35"
                                                     << "8800000000000" << Answers{};
        QTest::newRow("running promotion")
            << u"x57"_s << ItemCode
            << Answers{{u"x57"_s, ItemCode, day(-14), u"00:00:00"_s, day(14), u"23:59:59"_s,
                        u"1190000"_s, u"1000000"_s}};
        QTest::newRow("promotion to come")
            << u"x57"_s << ComingPromotionCode
            << Answers{{u"x57"_s, ComingPromotionCode, day(1), u"00:00:00"_s, day(7), u""_s,
                        u"9000"_s, u"8000"_s}};
        QTest::newRow("ended promotion gets no answer")
            << u"x57"_s << EndedPromotionCode << Answers{};
        QTest::newRow("unknown promotion gets no answer") << "x57"
                                                          << "8800000000000" << Answers{};
        QTest::newRow("known slip")
            << "xxx36" << SlipNumber
            << Answers{{u"xxx36"_s, u"3"_s, u"210001"_s, u"한우 1++ 등심"_s, u"002112345678"_s}};
        // An unknown slip still gets an answer, with box count 0 and three empty fields.
        QTest::newRow("unknown slip: box count 0")
            << "xxx36" << u"PR2501152100030098700007"_s
            << Answers{{u"xxx36"_s, u"0"_s, u""_s, u""_s, u""_s}};
    }
    void singleRequests() {
        QFETCH(QString, code);
        QFETCH(QString, data);
        QFETCH(Answers, answers);
        TerminalClient terminal(server->port());
        terminal.send(code, data);
        QCOMPARE(asAnswers(terminal.framesBeforeProbeAnswer()), answers);
    }

    void probe() {
        TerminalClient terminal(server->port());
        terminal.send(u"x56"_s, u"x56"_s);
        QVERIFY(terminal.waitForFrames(1));
        // The probe comes back as its code and data with byte 0x01 between them, framed by STX and
        // ETX.
        QCOMPARE(terminal.received(), QByteArray("\x02x56\x01x56\x03"));
    }

    void koreanTextTravelsInCp949() {
        TerminalClient terminal(server->port());
        terminal.send(u"x35"_s, ItemCode);
        QVERIFY(terminal.waitForFrames(1));
        // The item name must travel as CP949 bytes and not as UTF-8.
        QVERIFY(terminal.received().contains(ToCp949(ItemName)));
        QVERIFY(!terminal.received().contains(ItemName.toUtf8()));
    }

    void webPrices_data() {
        QTest::addColumn<QString>("data");
        QTest::addColumn<QStringList>("shops");
        QTest::addColumn<QString>("endData");
        // EOT separates barcode, size and region; an empty field applies no filter.
        const QString eot{QLatin1Char(EOT)};
        QTest::newRow("all sizes and areas")
            << ItemCode + eot + eot + eot << QStringList{u"W1"_s, u"W2"_s, u"W3"_s} << u"ok"_s;
        QTest::newRow("one area") << ItemCode + eot + eot + u"서울"_s + eot
                                  << QStringList{u"W1"_s, u"W3"_s} << "ok";
        QTest::newRow("one size") << ItemCode + eot + u"51-100"_s + eot + eot
                                  << QStringList{u"W2"_s, u"W3"_s} << u"ok"_s;
        QTest::newRow("size and area") << ItemCode + eot + u"51-100"_s + eot + u"서울"_s + eot
                                       << QStringList{u"W3"_s} << u"ok"_s;
        // The fields come in the order barcode, size, region; a region where the size belongs
        // is no size.
        QTest::newRow("region where the size belongs")
            << ItemCode + eot + u"서울"_s + eot + u"51-100"_s + eot << QStringList{} << u"xx"_s;
        // No row has this region, so only the start frame and the end frame with xx arrive.
        QTest::newRow("nothing in the area")
            << ItemCode + eot + eot + u"부산"_s + eot << QStringList{} << u"xx"_s;
        QTest::newRow("unknown item")
            << u"8800000000000"_s + eot + eot + eot << QStringList{} << u"xx"_s;
    }
    void webPrices() {
        QFETCH(QString, data);
        QFETCH(QStringList, shops);
        QFETCH(QString, endData);
        TerminalClient terminal(server->port());
        terminal.send(u"x66"_s, data);
        const QList<Frame> frames = terminal.framesBeforeProbeAnswer();
        // The start frame, one frame per matching shop, then the end frame.
        QCOMPARE(frames.size(), shops.size() + 2);
        QCOMPARE(frames.first().code, u"x68"_s);
        QCOMPARE(frames.first().data, u"x68"_s);
        QStringList seen;
        // Each row has 12 fields with the shop id first and the barcode third; shop order must
        // match the expected list.
        for (const Frame& row : frames.mid(1, shops.size())) {
            QCOMPARE(row.code, u"x66"_s);
            QCOMPARE(Fields(row).size(), 12);
            QCOMPARE(Fields(row).at(2), ItemCode);
            seen << Fields(row).first();
        }
        QCOMPARE(seen, shops);
        QCOMPARE(frames.last().code, u"x67"_s);
        QCOMPARE(frames.last().data, endData);
    }

    void malformedInputIsLoggedAndLaterFramesAnswered_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("answerCodes");
        QTest::addColumn<QString>("logged");
        QTest::newRow("count is not a number")
            << frame("x26", "abc") << QStringList{} << "count frame without a row count";
        QTest::newRow("unknown code")
            << frame("x99", "x99") << QStringList{} << "unknown code \"x99\"";
        // The 4 bytes before STX are skipped and logged, and the frame after them is still
        // answered.
        QTest::newRow("garbage before STX") << QByteArray("junk") + frame("xxx36", "PR1")
                                            << QStringList{u"xxx36"_s} << u"4 bytes before STX"_s;
        QTest::newRow("no STX") << QByteArray("junk\x03") << QStringList{} << "no frame in";
        QTest::newRow("empty body") << QByteArray("\x02\x03") << QStringList{} << "no frame in";
        // The 5 bytes of the frame without its ETX are counted as bytes before the next STX, so
        // the frame that follows is still answered.
        QTest::newRow("frame that lost its ETX")
            << QByteArray("\x02x35\x01") + frame("xxx36", "PR1") << QStringList{u"xxx36"_s}
            << "5 bytes before STX";
        // 1100 KiB with no ETX goes past the 1 MiB limit that the log line names.
        QTest::newRow("partial frame that never ends")
            << QByteArray("\x02x04\x01") + QByteArray(1100 * 1024, 'a') << QStringList{}
            << "more than 1 MiB";
        // An end frame that follows no count frame is logged but still answered with its own code.
        QTest::newRow("end frame without a start")
            << frame("x77", "x77") << QStringList{u"x77"_s} << u"end frame without a count frame"_s;
    }
    void malformedInputIsLoggedAndLaterFramesAnswered() {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, answerCodes);
        QFETCH(QString, logged);
        TerminalClient terminal(server->port());
        terminal.sendRaw(bytes);
        // Waits up to 20 s for the log line; on timeout the whole log is printed to show what was
        // logged instead.
        QVERIFY2(QTest::qWaitFor([&] { return server->logHas(logged); }, 20000),
                 qPrintable(server->log().join(u'\n')));
        QStringList codes;
        for (const Frame& answer : terminal.framesBeforeProbeAnswer())
            codes << answer.code;
        QCOMPARE(codes, answerCodes);
    }

    void twoTerminalsUploadAtOnce() {
        TerminalClient first(server->port());
        TerminalClient second(server->port());
        // The first terminal announces 2 rows and the second 1, and their rows interleave on the
        // server.
        first.send(u"x76"_s, u"2"_s);
        first.sendRow(u"x78"_s, {u"2026-03-02"_s, u"10:00:00"_s, u"200101"_s, u"A-1"_s,
                                 u"002112345678"_s, u"냉장"_s});
        second.send(u"x76"_s, u"1"_s);
        second.sendRow(u"x78"_s, {u"2026-03-02"_s, u"10:01:00"_s, u"200102"_s, u"B-1"_s,
                                  u"002112345685"_s, u"냉동"_s});
        first.sendRow(u"x78"_s, {u"2026-03-02"_s, u"10:02:00"_s, u"200101"_s, u"A-2"_s,
                                 u"002112345678"_s, u"냉장"_s});
        // The second terminal ends first; each must get its own single acknowledgement.
        second.send(u"x77"_s, u"x77"_s);
        first.send(u"x77"_s, u"x77"_s);
        QCOMPARE(asAnswers(second.framesBeforeProbeAnswer()), (Answers{{u"x77"_s, u"x77"_s}}));
        QCOMPARE(asAnswers(first.framesBeforeProbeAnswer()), (Answers{{u"x77"_s, u"x77"_s}}));
        // Three rows in total, and the two log lines show each connection's upload was counted on
        // its own, 2 rows and 1 row.
        QCOMPARE(server->count(u"up_co_buy_ex"_s), 3);
        QVERIFY(server->logHas(u"stored meat purchases: 2 rows"_s));
        QVERIFY(server->logHas(u"stored meat purchases: 1 row"_s));
    }
};

QTEST_GUILESS_MAIN(TestServerRequests)
#include "test_server_requests.moc"
