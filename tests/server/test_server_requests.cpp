/*
 * Drives the terminal protocol end to end against a live server. Before every test, init seeds a
 * fresh fixture with one item, its promotion, a production slip and three web price rows; cleanup
 * destroys it afterwards. Each test connects TerminalClient instances, sends frames and compares
 * every frame received before the probe answer, which marks the end of the server's reply.
 * Malformed-input tests also wait for a log line, showing that the server records the fault and
 * still answers later frames. A last test interleaves two terminals' uploads to check that each
 * connection's count and rows stay separate.
 */
#include "serverfixture.h"

#include "link/base/cp949.h"
#include "server/tables.h"

#include <QTest>

#include <memory>

using namespace mvpda;

namespace {

const QString ItemCode = QStringLiteral("8801234567897");
// The name mixes Korean with quotes, pluses and parentheses, so the answer shows both the CP949
// encoding and that the punctuation travels as it is.
const QString ItemName = QStringLiteral("한우 '1++' 등심 (구이용)");
// Twenty fields in the items table's layout. The x35 answer carries only the first 19 of them, so
// the last field is stored but never sent.
const QStringList ItemRow = {
    ItemCode, ItemName, "KG",   "1kg",    "1250000", "1320000", "4", "18.5",         "0",   "1",
    "1",      "01",     "0101", "010101", "3",       "1++",     "1", "002112345678", "5.3", "1"};
const QString SlipNumber = QStringLiteral("PR2501152100010123400001");

// An answer frame as its code followed by its fields.
using Answers = QList<QStringList>;

// Turns each frame into its code followed by its split fields, so a whole reply compares as one
// list of string lists.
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
    // Runs before each test function, so every test starts from a new server that holds only these
    // rows.
    void init() {
        server = std::make_unique<ServerFixture>();
        server->insert(server::table::Items, {ItemRow});
        server->insert(
            server::table::Promotions,
            {{ItemCode, "2026-03-01", "00:00:00", "2026-03-15", "23:59:59", "1190000", "1000000"}});
        server->insert(server::table::ProductionSlips,
                       {{SlipNumber, "3", "210001", "한우 1++ 등심", "002112345678"}});
        // The three shops differ in area and size class. W1 and W3 share an area and W2 and W3
        // share a size class, so filtering on either field or on both picks a different subset.
        server->insert(server::table::WebPrices,
                       {{"W1", "하나로마트 양재점", ItemCode, "등심", "2026-03-02", "1000", "5",
                         "1300", "0", "0", "서울", "300-500"},
                        {"W2", "우리마트 수원점", ItemCode, "등심", "2026-03-03", "1100", "2",
                         "1400", "0", "1", "경기", "51-100"},
                        {"W3", "알뜰마트 방이점", ItemCode, "등심", "2026-03-04", "1050", "3",
                         "1350", "0", "0", "서울", "51-100"}});
    }
    void cleanup() { server.reset(); }

    void singleRequests_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("data");
        QTest::addColumn<Answers>("answers");
        QTest::newRow("known item, 19 fields")
            << "x35" << ItemCode << Answers{QStringList{"x35"} + ItemRow.mid(0, 19)};
        // An unknown item or promotion draws no frame at all.
        QTest::newRow("unknown item gets no answer") << "x35"
                                                     << "8800000000000" << Answers{};
        QTest::newRow("known promotion")
            << "x57" << ItemCode
            << Answers{{"x57", ItemCode, "2026-03-01", "00:00:00", "2026-03-15", "23:59:59",
                        "1190000", "1000000"}};
        QTest::newRow("unknown promotion gets no answer") << "x57"
                                                          << "8800000000000" << Answers{};
        QTest::newRow("known slip")
            << "xxx36" << SlipNumber
            << Answers{{"xxx36", "3", "210001", "한우 1++ 등심", "002112345678"}};
        // An unknown slip is still answered, with a box count of zero and the other three fields
        // empty.
        QTest::newRow("unknown slip: box count 0")
            << "xxx36"
            << "PR2501152100030098700007" << Answers{{"xxx36", "0", "", "", ""}};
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
        // The probe is answered by echoing its code as the data, framed by STX and ETX with a 0x01
        // byte between code and data. framesBeforeProbeAnswer relies on this reply as its stopping
        // point.
        terminal.send("x56", "x56");
        QVERIFY(terminal.waitForFrames(1));
        QCOMPARE(terminal.received(), QByteArray("\x02x56\x01x56\x03"));
    }

    void koreanTextTravelsInCp949() {
        TerminalClient terminal(server->port());
        terminal.send("x35", ItemCode);
        QVERIFY(terminal.waitForFrames(1));
        // Korean text must reach the terminal as CP949 bytes; the UTF-8 bytes of the same name
        // must not appear anywhere in the reply.
        QVERIFY(terminal.received().contains(ToCp949(ItemName)));
        QVERIFY(!terminal.received().contains(ItemName.toUtf8()));
    }

    void webPrices_data() {
        QTest::addColumn<QString>("data");
        QTest::addColumn<QStringList>("shops");
        QTest::addColumn<QString>("endData");
        // A web price request is the item code followed by a size filter and an area filter, each
        // ended by EOT. An empty filter matches every row.
        const QString eot{QLatin1Char(EOT)};
        QTest::newRow("all sizes and areas")
            << ItemCode + eot + eot + eot << QStringList{"W1", "W2", "W3"} << "ok";
        QTest::newRow("one area") << ItemCode + eot + eot + "서울" + eot << QStringList{"W1", "W3"}
                                  << "ok";
        QTest::newRow("one size") << ItemCode + eot + "51-100" + eot + eot
                                  << QStringList{"W2", "W3"} << "ok";
        QTest::newRow("size and area")
            << ItemCode + eot + "51-100" + eot + "서울" + eot << QStringList{"W3"} << "ok";
        // Giving the area first still yields W3 alone, just like size-then-area, so the server
        // tells the two filters apart by their values rather than by their position.
        QTest::newRow("area before size")
            << ItemCode + eot + "서울" + eot + "51-100" + eot << QStringList{"W3"} << "ok";
        // When nothing matches, whether from the filter or an unknown item, the end frame carries
        // xx instead of ok.
        QTest::newRow("nothing in the area")
            << ItemCode + eot + eot + "부산" + eot << QStringList{} << "xx";
        QTest::newRow("unknown item") << "8800000000000" + eot + eot + eot << QStringList{} << "xx";
    }
    void webPrices() {
        QFETCH(QString, data);
        QFETCH(QStringList, shops);
        QFETCH(QString, endData);
        TerminalClient terminal(server->port());
        terminal.send("x66", data);
        const QList<Frame> frames = terminal.framesBeforeProbeAnswer();
        // A reply is one x68 start frame, one x66 frame per matching shop and one x67 end frame,
        // hence two more frames than shops.
        QCOMPARE(frames.size(), shops.size() + 2);
        QCOMPARE(frames.first().code, "x68");
        QCOMPARE(frames.first().data, "x68");
        QStringList seen;
        for (const Frame& row : frames.mid(1, shops.size())) {
            QCOMPARE(row.code, "x66");
            QCOMPARE(Fields(row).size(), 12);
            QCOMPARE(Fields(row).at(2), ItemCode);
            // The first field is the shop id. The ids must match the expected list in order, so W1
            // comes before W3.
            seen << Fields(row).first();
        }
        QCOMPARE(seen, shops);
        QCOMPARE(frames.last().code, "x67");
        QCOMPARE(frames.last().data, endData);
    }

    void malformedInputIsLoggedAndLaterFramesAnswered_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("answerCodes");
        QTest::addColumn<QString>("logged");
        // A count frame whose data is not a number only produces a log line and no answer.
        QTest::newRow("count is not a number")
            << frame("x26", "abc") << QStringList{} << "count frame without a row count";
        QTest::newRow("unknown code")
            << frame("x99", "x99") << QStringList{} << "unknown code \"x99\"";
        // Bytes ahead of STX are skipped and their count is logged, four here; the frame that
        // follows is answered normally.
        QTest::newRow("garbage before STX") << QByteArray("junk") + frame("xxx36", "PR1")
                                            << QStringList{"xxx36"} << "4 bytes before STX";
        QTest::newRow("no STX") << QByteArray("junk\x03") << QStringList{} << "no frame in";
        QTest::newRow("empty body") << QByteArray("\x02\x03") << QStringList{} << "no frame in";
        // A frame cut off before its ETX is dropped when the next STX arrives. Its five bytes are
        // STX, the three-character code and the 0x01 separator, and they are logged as skipped.
        QTest::newRow("frame that lost its ETX")
            << QByteArray("\x02x35\x01") + frame("xxx36", "PR1") << QStringList{"xxx36"}
            << "5 bytes before STX";
        // 1100 * 1024 bytes is more than 1 MiB (1048576 bytes) without an ETX. The server logs
        // that it passed the limit rather than buffering without end.
        QTest::newRow("partial frame that never ends")
            << QByteArray("\x02x04\x01") + QByteArray(1100 * 1024, 'a') << QStringList{}
            << "more than 1 MiB";
        // An end frame with no count frame before it is logged, yet still answered with x77.
        QTest::newRow("end frame without a start")
            << frame("x77", "x77") << QStringList{"x77"} << "end frame without a count frame";
    }
    void malformedInputIsLoggedAndLaterFramesAnswered() {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, answerCodes);
        QFETCH(QString, logged);
        TerminalClient terminal(server->port());
        terminal.sendRaw(bytes);
        // Waits up to 20 seconds for the expected log line. On timeout it prints the whole log so
        // a failure shows what was recorded instead.
        QVERIFY2(QTest::qWaitFor([&] { return server->logHas(logged); }, 20000),
                 qPrintable(server->log().join('\n')));
        QStringList codes;
        for (const Frame& answer : terminal.framesBeforeProbeAnswer())
            codes << answer.code;
        QCOMPARE(codes, answerCodes);
    }

    // The count and its rows are tracked per connection. The first terminal announces two rows and
    // the second one row, and their frames interleave.
    void twoTerminalsUploadAtOnce() {
        TerminalClient first(server->port());
        TerminalClient second(server->port());
        first.send("x76", "2");
        first.sendRow("x78", {"2026-03-02", "10:00:00", "200101", "A-1", "002112345678", "냉장"});
        second.send("x76", "1");
        second.sendRow("x78", {"2026-03-02", "10:01:00", "200102", "B-1", "002112345685", "냉동"});
        first.sendRow("x78", {"2026-03-02", "10:02:00", "200101", "A-2", "002112345678", "냉장"});
        second.send("x77", "x77");
        first.send("x77", "x77");
        // Each terminal gets a single x77 answer, and the log shows separate stores of 2 rows and
        // 1 row, so the two uploads did not mix.
        QCOMPARE(asAnswers(second.framesBeforeProbeAnswer()), (Answers{{"x77", "x77"}}));
        QCOMPARE(asAnswers(first.framesBeforeProbeAnswer()), (Answers{{"x77", "x77"}}));
        // All three rows from both terminals end up in the table.
        QCOMPARE(server->count("up_co_buy_ex"), 3);
        QVERIFY(server->logHas("stored meat purchases: 2 rows"));
        QVERIFY(server->logHas("stored meat purchases: 1 row"));
    }
};

QTEST_GUILESS_MAIN(TestServerRequests)
#include "test_server_requests.moc"
