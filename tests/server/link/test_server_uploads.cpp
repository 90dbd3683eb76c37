/*
 * Drives a server through its terminal protocol and checks what each kind of upload leaves in its
 * table. Every upload is a start frame carrying the row count, one frame per row and an end frame.
 * Answers are read up to the probe answer, so storing is finished before any table is queried. A
 * fresh ServerFixture is made before each test and dropped after it, so no rows carry over between
 * tests. Table-driven cases cover storing, acknowledging and re-sending; the other tests cover
 * acknowledgement order, the item master merge, key clashes between terminals, malformed or
 * unfinished uploads, the row bound, a failing store and the demo day.
 */
#include "server/demo/demoday.h"
#include "server/link/uploadstore.h"
#include "server/serverfixture.h"

#include <QTest>

#include <algorithm>
#include <memory>

using namespace mvpda;
using namespace Qt::StringLiterals;

namespace {

using Rows = QList<QStringList>;

// One upload as a terminal sends it. start is the code of the frame whose data is the row count,
// row is the code of each row frame, and end and endData are the code and data of the closing
// frame. endData differs from end only in the slip-shipment case from the upload screen: there the
// end code is cx03 but the data, and so the acknowledgement, is x23.
struct Upload {
    QString start;
    QString row;
    QString end;
    QString endData;
    Rows rows;
};

// Sends the start frame with the number of rows as text, then each row, then the end frame. It
// does not wait for answers, so callers read them afterwards.
void send(TerminalClient& terminal, const Upload& upload) {
    terminal.send(upload.start, QString::number(upload.rows.size()));
    for (const QStringList& row : upload.rows)
        terminal.sendRow(upload.row, row);
    terminal.send(upload.end, upload.endData);
}

// Flattens answers to "code|data" so that a whole exchange compares as one list. An
// acknowledgement that echoes its own code reads, for example, "x73|x73".
QStringList codes(const QList<Frame>& frames) {
    QStringList result;
    for (const Frame& frame : frames)
        result << frame.code + u'|' + frame.data;
    return result;
}

// Two carcass-stock rows. The first has only three fields and no warehouse place; the second adds
// the place "A-03" as a fourth field.
const Rows CarcassStock = {
    {u"2026-03-02"_s, u"PR2603022100010123400001"_s, u"09:10:00"_s},
    {u"2026-03-02"_s, u"PR2603022100020087500002"_s, u"09:11:00"_s, u"A-03"_s}};

} // namespace

// Lets QTest::addColumn and QFETCH carry an Upload as a column value.
Q_DECLARE_METATYPE(Upload)

class TestServerUploads : public QObject {
    Q_OBJECT
    std::unique_ptr<ServerFixture> server;

private Q_SLOTS:
    // Each test gets its own server and database. Tests that need another policy replace the
    // fixture themselves.
    void init() { server = std::make_unique<ServerFixture>(); }
    void cleanup() { server.reset(); }

    // Each row gives the upload, the table it lands in, the columns its fields fill in order, and
    // the expected acknowledgement, or empty text where the kind gets none.
    void everyKindIsStoredOnceAndAcknowledged_data() {
        QTest::addColumn<Upload>("upload");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QString>("ack");
        // Purchases get no acknowledgement. The second row is a return, with back_fg 1 and a
        // negative count, amount and tax.
        QTest::newRow("purchases")
            << Upload{u"x26"_s,
                      u"x28"_s,
                      u"x27"_s,
                      u"x27"_s,
                      {{u"2026-03-02"_s, u"000101"_s, u"8801043001014"_s, u"0"_s, u"3300"_s,
                        u"12"_s, u"39600"_s, u"3600"_s, u"3300"_s, u"4480"_s, u"0"_s, u"0"_s},
                       {u"2026-03-02"_s, u"000101"_s, u"8801121001034"_s, u"1"_s, u"2900"_s,
                        u"-2"_s, u"-5800"_s, u"-527.27"_s, u"2900"_s, u"3980"_s, u"1"_s, u"0"_s}}}
            << u"up_tt_buy"_s
            << QStringList{u"buy_dt"_s,  u"com_cd"_s,  u"item_cd"_s,  u"back_fg"_s,
                           u"buy_pp"_s,  u"buy_cnt"_s, u"buy_amt"_s,  u"tax_amt"_s,
                           u"cost_pp"_s, u"sale_pp"_s, u"event_fg"_s, u"new_item_fg"_s}
            << u""_s;
        QTest::newRow("new items")
            << Upload{u"x53"_s,
                      u"x55"_s,
                      u"x54"_s,
                      u"x54"_s,
                      {{u"8809876543210"_s, u"수제 떡갈비 (500g)"_s, u"000105"_s, u"6500"_s,
                        u"8900"_s, u"26.97"_s},
                       {u"8809876543227"_s, u"양념 소불고기"_s, u"000105"_s, u"9000"_s, u"12900"_s,
                        u"30.23"_s}}}
            << u"up_mm_new_items"_s << QStringList{u"item_cd"_s, u"item_nm"_s, u"com_cd"_s,
                                                   u"cost_pp"_s, u"sale_pp"_s, u"profit_rto"_s}
            << u"x54"_s;
        QTest::newRow("promotions")
            << Upload{u"x59"_s,
                      u"x61"_s,
                      u"x60"_s,
                      u"x60"_s,
                      {{u"8801043001014"_s, u"2026-03-01"_s, u"00:00:00"_s, u"2026-03-15"_s,
                        u"23:59:59"_s, u"3100"_s, u"3980"_s}}}
            << u"up_mm_bar"_s
            << QStringList{u"item_cd"_s,   u"ev_f_date"_s,  u"ev_f_time"_s, u"ev_t_date"_s,
                           u"ev_t_time"_s, u"ev_cost_pp"_s, u"ev_sale_pp"_s}
            << u""_s;
        QTest::newRow("barcode print requests")
            << Upload{u"x63"_s,
                      u"x65"_s,
                      u"x64"_s,
                      u"x64"_s,
                      {{u"8801043001014"_s}, {u"8801047001058"_s}}}
            << u"up_tt_barprint"_s << QStringList{u"item_cd"_s} << u""_s;
        // Both rows name the same item at different times, and the expected table holds both. So
        // two counts of one item do not replace each other, while re-sending the upload still does
        // not double them.
        QTest::newRow("stock counts, one item counted twice")
            << Upload{u"x32"_s,
                      u"x34"_s,
                      u"x33"_s,
                      u"x33"_s,
                      {{u"8801043001014"_s, u"10:00:00"_s, u"12"_s, u"48"_s, u"-36"_s, u"3300"_s,
                        u"4480"_s},
                       {u"8801043001014"_s, u"15:30:00"_s, u"40"_s, u"48"_s, u"-8"_s, u"3300"_s,
                        u"4480"_s}}}
            << u"up_tt_st"_s << QStringList{u"item_cd"_s,  u"st_tm"_s,   u"st_cnt"_s, u"mm_cnt"_s,
                                            u"plus_cnt"_s, u"cost_pp"_s, u"sale_pp"_s}
            << u""_s;
        // Fourteen fields, several of them empty, so empty text in the middle of a row must come
        // back as empty in its own column and not shift the others.
        const QStringList slipShipment = {u"0021"_s,     u"2026-03-02"_s,
                                          u"200101"_s,   u"PR2603022100010123400001"_s,
                                          u"10:15:00"_s, u"12.34"_s,
                                          u""_s,         u"010101"_s,
                                          u""_s,         u""_s,
                                          u"01"_s,       u"0101"_s,
                                          u""_s,         u""_s};
        const QStringList slipColumns = {u"pos_no"_s,    u"sale_dt"_s,   u"cust_cd"_s, u"prod_no"_s,
                                         u"sale_tm"_s,   u"sale_wt"_s,   u"id_no"_s,   u"part_cd"_s,
                                         u"dochuk_nm"_s, u"dochuk_dt"_s, u"big_cd"_s,  u"yuk_cd"_s,
                                         u"sex_cd"_s,    u"grd_cd"_s};
        // The same rows from two screens differ only in the end data, and the server answers with
        // that data as its acknowledgement.
        QTest::newRow("slip shipments from the upload screen")
            << Upload{u"cx02"_s, u"cx04"_s, u"cx03"_s, u"x23"_s, {slipShipment}} << u"up_co_sale"_s
            << slipColumns << "x23";
        QTest::newRow("slip shipments from the shipment screen")
            << Upload{u"cx02"_s, u"cx04"_s, u"cx03"_s, u"cx03"_s, {slipShipment}} << u"up_co_sale"_s
            << slipColumns << "cx03";
        QTest::newRow("external-barcode shipments")
            << Upload{u"cx06"_s,
                      u"cx08"_s,
                      u"cx07"_s,
                      u"cx07"_s,
                      {{u"2026-03-02"_s, u"11:00:00"_s, u"200103"_s, u"0288001234567890123456"_s,
                        u"002112345678"_s, u"냉장"_s}}}
            << u"up_co_sale_ex"_s << QStringList{u"sale_dt"_s, u"sale_tm"_s, u"cust_cd"_s,
                                                 u"prod_no"_s, u"id_no"_s,   u"ice_nm"_s}
            << u"cx07"_s;
        QTest::newRow("external-barcode stock")
            << Upload{u"cx12"_s,
                      u"cx14"_s,
                      u"cx13"_s,
                      u"cx13"_s,
                      {{u"2026-03-02"_s, u"11:05:00"_s, u"200103"_s, u"0288001234567890123456"_s,
                        u"002112345678"_s, u"냉동"_s}}}
            << u"up_co_stock_ex"_s << QStringList{u"stock_dt"_s, u"stock_tm"_s, u"cust_cd"_s,
                                                  u"prod_no"_s,  u"id_no"_s,    u"ice_nm"_s}
            << u"cx13"_s;
        // The first carcass row has three fields for four columns, so its changko is expected as
        // empty text.
        QTest::newRow("carcass stock, with and without warehouse")
            << Upload{u"x72"_s, u"x74"_s, u"x73"_s, u"x73"_s, CarcassStock} << u"up_co_stock"_s
            << QStringList{u"st_dt"_s, u"prod_no"_s, u"st_tm"_s, u"changko"_s} << u"x73"_s;
        QTest::newRow("meat purchases")
            << Upload{u"x76"_s,
                      u"x78"_s,
                      u"x77"_s,
                      u"x77"_s,
                      {{u"2026-03-02"_s, u"08:30:00"_s, u"200108"_s, u"0288001234567890123456"_s,
                        u"002112345678"_s, u"진공"_s}}}
            << u"up_co_buy_ex"_s << QStringList{u"buy_dt"_s,  u"buy_tm"_s, u"cust_cd"_s,
                                                u"prod_no"_s, u"id_no"_s,  u"ice_nm"_s}
            << u"x77"_s;
    }
    // Sends the same upload twice on one connection and expects the same answers both times, yet
    // each row in the table only once. expectedAnswers holds one "ack|ack" entry, or nothing for
    // kinds that are not acknowledged.
    void everyKindIsStoredOnceAndAcknowledged() {
        QFETCH(Upload, upload);
        QFETCH(QString, table);
        QFETCH(QStringList, columns);
        QFETCH(QString, ack);
        const QStringList expectedAnswers =
            ack.isEmpty() ? QStringList{} : QStringList{ack + u'|' + ack};
        TerminalClient terminal(server->port());
        // The second time stands for a re-send after a lost acknowledgement.
        for (int sending = 1; sending <= 2; ++sending) {
            send(terminal, upload);
            QCOMPARE(codes(terminal.framesBeforeProbeAnswer()), expectedAnswers);
        }

        // The expected table is the sent rows in sending order, each padded with empty strings up
        // to the column count.
        Rows expected;
        for (QStringList row : upload.rows) {
            while (row.size() < columns.size())
                row << QString(); // a short row stores empty text
            expected << row;
        }
        QCOMPARE(server->rows(table, columns), expected);
        // Each stored row must have received_at filled in a "____-__-__ __:__:__" shape. The count
        // must equal the rows of one sending, which shows the re-send added none.
        QCOMPARE(server->count(table, u"received_at like '____-__-__ __:__:__'"_s),
                 upload.rows.size());
    }

    // onFrame runs when the x54 answer arrives and counts the new-items table at that moment. A
    // count of 2 shows both rows were stored before the acknowledgement went out; -1 would mean no
    // x54 was seen.
    void newItemsAreAnsweredOnlyOnceStored() {
        TerminalClient terminal(server->port());
        qint64 storedWhenAnswered = -1;
        terminal.onFrame = [&](const Frame& frame) {
            if (frame.code == u"x54"_s)
                storedWhenAnswered = server->count(u"up_mm_new_items"_s);
        };
        send(terminal, {u"x53"_s,
                        u"x55"_s,
                        u"x54"_s,
                        u"x54"_s,
                        {{u"8809876543210"_s, u"수제 떡갈비"_s, u"000105"_s, u"6500"_s, u"8900"_s,
                          u"26.97"_s},
                         {u"8809876543227"_s, u"양념 소불고기"_s, u"000105"_s, u"9000"_s,
                          u"12900"_s, u"30.23"_s}}});
        QVERIFY(terminal.waitForFrames(1));
        QCOMPARE(storedWhenAnswered, 2);
    }

    // "내매장 적용" on a terminal: the item master takes the new name, prices and margin rate of an
    // item it holds (its other columns stay) and adds an item it does not hold, so that the next
    // item request of any terminal is answered with them.
    void newItemsGoIntoTheItemMaster() {
        // item_cd, item_nm, unit_cd, volume, cost_pp, sale_pp, stock_cc
        server->insert(u"mm_items"_s, {{u"8809876543210"_s, u"떡갈비"_s, u"EA"_s, u"500g"_s,
                                        u"6000"_s, u"8000"_s, u"12"_s}});
        // The held item starts with name 떡갈비, prices 6000/8000, unit EA and stock 12, so each
        // expected value shows whether it came from the upload or from the stored row.
        TerminalClient terminal(server->port());
        send(terminal, {u"x53"_s,
                        u"x55"_s,
                        u"x54"_s,
                        u"x54"_s,
                        {{u"8809876543210"_s, u"수제 떡갈비"_s, u"000105"_s, u"6500"_s, u"8900"_s,
                          u"26.97"_s},
                         {u"8809876543227"_s, u"양념 소불고기"_s, u"000105"_s, u"9000"_s,
                          u"12900"_s, u"30.23"_s}}});
        QVERIFY2(terminal.waitForFrames(1), qPrintable(server->log().join(u'\n')));
        // The added item has no unit or stock, and rows() shows those as "<null>". The held item
        // keeps EA and 12 but takes 6500, 8900 and 26.97 from the upload.
        QCOMPARE(
            server->rows(u"mm_items"_s, {u"item_cd"_s, u"item_nm"_s, u"unit_cd"_s, u"cost_pp"_s,
                                         u"sale_pp"_s, u"stock_cc"_s, u"profit_rto"_s}),
            (Rows{{u"8809876543210"_s, u"수제 떡갈비"_s, u"EA"_s, u"6500"_s, u"8900"_s, u"12"_s,
                   u"26.97"_s},
                  {u"8809876543227"_s, u"양념 소불고기"_s, u"<null>"_s, u"9000"_s, u"12900"_s,
                   u"<null>"_s, u"30.23"_s}}));
    }

    // The carcass-stock screen sends its rows with their warehouse place, the upload screen the
    // same rows without: the place stored stays, whichever comes first; a place sent again, even
    // an empty one, replaces it.
    void rowsWithoutTheWarehousePlaceKeepTheStoredOne() {
        const QString label = u"PR2603022100010123400001"_s;
        // Each stock row goes on its own connection, which closes when the lambda returns. Reading
        // the x73 answer first makes sure the row is stored before the table is checked.
        const auto sendStock = [&](const QStringList& row) {
            TerminalClient terminal(server->port());
            send(terminal, {u"x72"_s, u"x74"_s, u"x73"_s, u"x73"_s, {row}});
            QCOMPARE(codes(terminal.framesBeforeProbeAnswer()), QStringList{u"x73|x73"_s});
        };
        const QStringList columns{u"prod_no"_s, u"st_tm"_s, u"changko"_s};
        sendStock({u"2026-03-02"_s, label, u"09:10:00"_s, u"A-03"_s});
        // A three-field row: the time changes to 09:12:00, but the place stays A-03 from the
        // stored row.
        sendStock({u"2026-03-02"_s, label, u"09:12:00"_s});
        QCOMPARE(server->rows(u"up_co_stock"_s, columns),
                 (Rows{{label, u"09:12:00"_s, u"A-03"_s}}));
        // A place that is sent again overwrites the stored one, here A-03 becoming B-01.
        sendStock({u"2026-03-02"_s, label, u"09:15:00"_s, u"B-01"_s});
        QCOMPARE(server->rows(u"up_co_stock"_s, columns),
                 (Rows{{label, u"09:15:00"_s, u"B-01"_s}}));
        // A fourth field that is present but empty counts as sent, so B-01 is cleared; only a
        // missing field keeps the stored place.
        sendStock({u"2026-03-02"_s, label, u"09:16:00"_s, QString()});
        QCOMPARE(server->rows(u"up_co_stock"_s, columns),
                 (Rows{{label, u"09:16:00"_s, QString()}}));
    }

    // Rows arrive without a start frame. They are still stored and a log line notes it. Barcode
    // print requests are not acknowledged in any case, so the answer list stays empty.
    void rowsWithoutCountFrameAreStored() {
        TerminalClient terminal(server->port());
        terminal.sendRow(u"x65"_s, {u"8801043001014"_s});
        terminal.sendRow(u"x65"_s, {u"8801047001058"_s});
        terminal.send(u"x64"_s, u"x64"_s);
        QCOMPARE(codes(terminal.framesBeforeProbeAnswer()), QStringList{});
        QCOMPARE(server->count(u"up_tt_barprint"_s), 2);
        QVERIFY(server->logHas(u"barcode print requests rows without a count frame"_s));
    }

    // The start frame announces 2 rows, but only 1 row is sent and no end frame follows. Nothing
    // is answered while the connection is open.
    void rowsOfAnUnfinishedUploadAreStoredWhenTheConnectionCloses() {
        TerminalClient terminal(server->port());
        terminal.send(u"x72"_s, u"2"_s);
        terminal.sendRow(u"x74"_s, CarcassStock.first());
        QCOMPARE(codes(terminal.framesBeforeProbeAnswer()), QStringList{});
        terminal.disconnect();
        // Waits up to 10 s for the server to log the close, because the pending row is stored on
        // the server side only after that.
        QVERIFY(QTest::qWaitFor([&] { return server->logHas(u"disconnected"_s); }, 10000));
        QCOMPARE(server->count(u"up_co_stock"_s), 1);
        QVERIFY(server->logHas(u"without an end frame"_s));
    }

    // Rows of the same key from two terminals are both kept; a terminal's own row sent again
    // replaces its first one. Shipments carry the terminal number, the other kinds are told
    // apart by the terminal's address.
    void rowsOfTwoTerminalsNeverReplaceEachOther() {
        // buy_cnt is field 5 of a purchase. fewer differs from purchase only there, so the counts
        // 10 and 5 show which terminal's row survived.
        const QStringList purchase = {
            u"2026-03-02"_s, u"000101"_s, u"8801043001014"_s, u"0"_s,    u"1000"_s, u"10"_s,
            u"10000"_s,      u"909.09"_s, u"1000"_s,          u"1330"_s, u"0"_s,    u"0"_s};
        QStringList fewer = purchase;
        fewer[5] = u"5"_s;
        const QStringList shipment = {u"2026-03-02"_s, u"200101"_s, u"PR2603022100010123400001"_s,
                                      u"09:10:00"_s, u"12.34"_s};
        TerminalClient first(server->port(), QHostAddress(u"127.0.0.1"_s));
        TerminalClient second(server->port(), QHostAddress(u"127.0.0.2"_s));
        // The first terminal sends both kinds twice, the second only once, with pos_no 0022
        // instead of 0021.
        for (int sending = 1; sending <= 2; ++sending) {
            send(first, {u"x26"_s, u"x28"_s, u"x27"_s, u"x27"_s, {purchase}});
            send(first,
                 {u"cx02"_s, u"cx04"_s, u"cx03"_s, u"cx03"_s, {QStringList{u"0021"_s} + shipment}});
        }
        send(second, {u"x26"_s, u"x28"_s, u"x27"_s, u"x27"_s, {fewer}});
        send(second,
             {u"cx02"_s, u"cx04"_s, u"cx03"_s, u"cx03"_s, {QStringList{u"0022"_s} + shipment}});
        // Two answers are expected from the first terminal, matching its two shipment sendings,
        // since purchases are not acknowledged.
        QVERIFY(first.framesBeforeProbeAnswer().size() == 2);
        QCOMPARE(codes(second.framesBeforeProbeAnswer()), QStringList{u"cx03|cx03"_s});
        // The two connections are served at once, so their rows come in either order.
        const auto sorted = [](Rows rows) {
            // Sorting removes the arrival order of the two connections before the rows are
            // compared.
            std::sort(rows.begin(), rows.end());
            return rows;
        };
        QCOMPARE(sorted(server->rows(u"up_tt_buy"_s, {u"terminal"_s, u"buy_cnt"_s})),
                 (Rows{{u"127.0.0.1"_s, u"10"_s}, {u"127.0.0.2"_s, u"5"_s}}));
        // For shipments the terminal column holds the pos_no sent in the row, so both columns read
        // 0021 or 0022.
        QCOMPARE(sorted(server->rows(u"up_co_sale"_s, {u"terminal"_s, u"pos_no"_s})),
                 (Rows{{u"0021"_s, u"0021"_s}, {u"0022"_s, u"0022"_s}}));
    }

    // Text that is not UTF-8 is neither stored nor acknowledged, so the terminal keeps its rows.
    void uploadWithTextThatIsNotUtf8IsRefused() {
        TerminalClient terminal(server->port());
        terminal.send(u"x76"_s, u"2"_s);
        terminal.sendRow(u"x78"_s, {u"2026-03-02"_s, u"08:30:00"_s, u"200108"_s, u"A-1"_s,
                                    u"002112345678"_s, u"진공"_s});
        // The second row is written as raw bytes. According to the expected log line, its id_no
        // field is not valid UTF-8, so the whole upload, including the first valid row, is neither
        // stored nor answered.
        terminal.sendRaw(QByteArray("\x02x78\x01"
                                    "2026-03-02\x04"
                                    "08:31:00\x04"
                                    "200108\x04"
                                    "A-2\x04"
                                    "0021\xff\xfe\x04"
                                    "\xea\xb0\x04\x03"));
        terminal.send(u"x77"_s, u"x77"_s);
        QCOMPARE(codes(terminal.framesBeforeProbeAnswer()), QStringList{});
        QCOMPARE(server->count(u"up_co_buy_ex"_s), 0);
        QVERIFY(server->logHas(u"meat purchases not stored: field id_no of row 2 is not UTF-8"_s));

        // The next upload is taken as usual.
        send(terminal, {u"x76"_s,
                        u"x78"_s,
                        u"x77"_s,
                        u"x77"_s,
                        {{u"2026-03-02"_s, u"08:30:00"_s, u"200108"_s, u"A-1"_s, u""_s, u""_s}}});
        // The same connection then takes a valid upload and acknowledges it, so a refused upload
        // leaves the connection usable.
        QCOMPARE(codes(terminal.framesBeforeProbeAnswer()), QStringList{u"x77|x77"_s});
    }

    // The rows of an upload wait in the connection's temporary table, not in memory; one that
    // exceeds the bound closes the connection and stores nothing.
    void uploadOverItsBoundClosesTheConnection() {
        // Lowers the row bound to 1200 and restarts the server with that policy; assigning to
        // server destroys the previous fixture.
        server::ServerPolicy policy;
        policy.connection.uploadRows = 1200;
        server = std::make_unique<ServerFixture>(policy);
        TerminalClient terminal(server->port());
        // Exactly 1200 rows is within the bound, so they are stored. Barcode print requests get no
        // answer, so the answer list is empty.
        terminal.send(u"x63"_s, u"1200"_s);
        for (int row = 1; row <= 1200; ++row)
            terminal.sendRow(u"x65"_s, {QString::number(row)});
        terminal.send(u"x64"_s, u"x64"_s);
        QVERIFY(terminal.framesBeforeProbeAnswer().isEmpty());
        QCOMPARE(server->count(u"up_tt_barprint"_s), 1200);

        // 1201 rows are announced and sent. The server logs and closes before any end frame
        // arrives. The earlier 1200 rows stay, and none of the new rows are added.
        terminal.send(u"x63"_s, u"1201"_s);
        for (int row = 1; row <= 1201; ++row)
            terminal.sendRow(u"x65"_s, {u"new"_s + QString::number(row)});
        QVERIFY(server->waitForLog(
            u"sent more than 1200 rows in one barcode print requests upload; closed"_s));
        QVERIFY(QTest::qWaitFor([&] { return !terminal.isConnected(); }, 10000));
        QCOMPARE(server->count(u"up_tt_barprint"_s), 1200);
    }

    void failedStoreIsNotAcknowledged() {
        // Dropping the carcass-stock table makes storing fail. The terminal then receives no x73,
        // and the failure is logged with the row count, 2 here.
        QVERIFY(server->db().ExecSql(server->db().QyInsert, u"drop table up_co_stock"_s));
        TerminalClient terminal(server->port());
        send(terminal, {u"x72"_s, u"x74"_s, u"x73"_s, u"x73"_s, CarcassStock});
        QCOMPARE(codes(terminal.framesBeforeProbeAnswer()), QStringList{});
        QVERIFY(server->logHas(u"could not store carcass stock (2 rows)"_s));
    }

    // The demo's working day goes in as the terminals' uploads would: every row once under its
    // terminal and store, at the hour it was sent, numbered for the office.
    void demoDayIsStoredAsUploads() {
        // A fixed moment, 17:30 on the demo date, makes the demo day's rows and hours repeatable.
        const QDateTime now(QDate(2026, 12, 16), QTime(17, 30));
        const QList<server::DemoUpload> day = server::DemoDay(now);
        QHash<QString, qint64> rows;
        for (const server::DemoUpload& upload : day) {
            // Stores each demo upload directly, without a terminal connection. Each one is stamped
            // with the demo date at its own hour, under its terminal and store 0001, and rows are
            // tallied per table.
            QVERIFY(server::StoreUploadRows(server->db(), catalogue::UploadOf(upload.table),
                                            upload.rows, QDateTime(now.date(), upload.at),
                                            upload.terminal, u"0001"_s));
            rows[upload.table] += upload.rows.size();
        }
        // The demo day must cover six upload kinds. Each up_ table must hold exactly the rows
        // given for it, all under store 0001 and each with an upload_seq.
        QCOMPARE(rows.keys().size(), 6);
        for (auto kind = rows.cbegin(); kind != rows.cend(); ++kind) {
            QCOMPARE(server->count(u"up_"_s + kind.key()), kind.value());
            QCOMPARE(
                server->count(u"up_"_s + kind.key(), u"store <> '0001' or upload_seq is null"_s),
                0);
        }
        // One upload_log row is expected for each demo upload.
        QCOMPARE(server->count(u"upload_log"_s), day.size());
        // Terminal 12 is expected to have four purchase rows, and exactly one purchase must be a
        // return with a negative count.
        QCOMPARE(server->count(u"up_tt_buy"_s, u"terminal = '12'"_s), 4);
        QCOMPARE(server->count(u"up_tt_buy"_s, u"back_fg = '1' and buy_cnt < 0"_s), 1);
        // Every slip-shipment row is expected under terminal 13 with a positive weight.
        QCOMPARE(server->count(u"up_co_sale"_s, u"terminal = '13' and sale_wt > 0"_s),
                 rows.value(u"co_sale"_s));
        // mid(0, 13) keeps "YYYY-MM-DD HH", so the first and last log rows must fall in hours 08
        // and 17 of the demo date.
        const QList<QStringList> times = server->rows(u"upload_log"_s, {u"received_at"_s});
        QCOMPARE(times.first().first().mid(0, 13), u"2026-12-16 08"_s);
        QCOMPARE(times.last().first().mid(0, 13), u"2026-12-16 17"_s);
    }
};

// Runs the tests under a core application object without a GUI.
QTEST_GUILESS_MAIN(TestServerUploads)
#include "test_server_uploads.moc"
