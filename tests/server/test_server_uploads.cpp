/*
 * Sends each kind of terminal upload to a fixture server through a TerminalClient and checks the
 * rows stored in the kind's table, the answer frames and the server log. An upload is a start
 * frame carrying the row count, one row frame per row and an end frame, and send puts them in that
 * order. codes flattens received frames to code|data, so a whole answer compares as one string
 * list. The table-driven test sends each upload twice on one connection to show that a re-send is
 * not stored again, then reads the table back. Further tests cover when one kind's answer is sent,
 * rows without a count frame, a connection closed mid-upload and a store that fails.
 */
#include "serverfixture.h"

#include <QTest>

#include <memory>

using namespace mvpda;

namespace {

using Rows = QList<QStringList>;

// The frame codes of one upload kind and the rows to send; start and row are used as frame codes,
// while end and endData are the code and data of the closing frame.
struct Upload {
    QString start;
    QString row;
    QString end;
    // endData differs from end in only one row below: the slip rows ended as if sent from another
    // screen, which changes the expected answer.
    QString endData;
    Rows rows;
};

void send(TerminalClient& terminal, const Upload& upload) {
    // The start frame's data is the row count as decimal text, for example "2" for two rows.
    terminal.send(upload.start, QString::number(upload.rows.size()));
    for (const QStringList& row : upload.rows)
        terminal.sendRow(upload.row, row);
    terminal.send(upload.end, upload.endData);
}

QStringList codes(const QList<Frame>& frames) {
    QStringList result;
    for (const Frame& frame : frames)
        result << frame.code + '|' + frame.data;
    return result;
}

// The second row has a fourth field that the first row lacks, so the first row is stored with
// empty text in that column.
const Rows CarcassStock = {{"2026-03-02", "PR2603022100010123400001", "09:10:00"},
                           {"2026-03-02", "PR2603022100020087500002", "09:11:00", "A-03"}};

} // namespace

// Registered so that an Upload can be used as a QTest data column.
Q_DECLARE_METATYPE(Upload)

class TestServerUploads : public QObject {
    Q_OBJECT
    std::unique_ptr<ServerFixture> server;

private Q_SLOTS:
    void init() { server = std::make_unique<ServerFixture>(); }
    void cleanup() { server.reset(); }

    void everyKindIsStoredOnceAndAcknowledged_data() {
        QTest::addColumn<Upload>("upload");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("columns");
        // An empty ack means the kind is stored without any answer frame before the probe's
        // answer.
        QTest::addColumn<QString>("ack");
        QTest::newRow("purchases")
            << Upload{"x26",
                      "x28",
                      "x27",
                      "x27",
                      {{"2026-03-02", "000101", "8801043001014", "0", "3300", "12", "39600", "3600",
                        "3300", "4480", "0", "0"},
                       {"2026-03-02", "000101", "8801121001034", "1", "2900", "-2", "-5800",
                        "-527.27", "2900", "3980", "1", "0"}}}
            << "up_tt_buy"
            << QStringList{"buy_dt",  "com_cd",  "item_cd", "back_fg", "buy_pp",   "buy_cnt",
                           "buy_amt", "tax_amt", "cost_pp", "sale_pp", "event_fg", "new_item_fg"}
            << "";
        // The item names here are not ASCII, and the stored rows must still compare equal to them.
        QTest::newRow("new items")
            << Upload{"x53",
                      "x55",
                      "x54",
                      "x54",
                      {{"8809876543210", "수제 떡갈비 (500g)", "000105", "6500", "8900", "26.97"},
                       {"8809876543227", "양념 소불고기", "000105", "9000", "12900", "30.23"}}}
            << "up_mm_new_items"
            << QStringList{"item_cd", "item_nm", "com_cd", "cost_pp", "sale_pp", "profit_rto"}
            << "x54";
        QTest::newRow("promotions")
            << Upload{"x59",
                      "x61",
                      "x60",
                      "x60",
                      {{"8801043001014", "2026-03-01", "00:00:00", "2026-03-15", "23:59:59", "3100",
                        "3980"}}}
            << "up_mm_bar" << QStringList{"item_cd",   "ev_f_date",  "ev_f_time", "ev_t_date",
                                          "ev_t_time", "ev_cost_pp", "ev_sale_pp"}
            << "";
        QTest::newRow("barcode print requests")
            << Upload{"x63", "x65", "x64", "x64", {{"8801043001014"}, {"8801047001058"}}}
            << "up_tt_barprint" << QStringList{"item_cd"} << "";
        // Both rows with the same item code are expected to be stored, so duplicates within one
        // upload are kept; only the second sending adds nothing.
        QTest::newRow("stock counts, one item counted twice")
            << Upload{"x32",
                      "x34",
                      "x33",
                      "x33",
                      {{"8801043001014", "10:00:00", "12", "48", "-36", "3300", "4480"},
                       {"8801043001014", "15:30:00", "40", "48", "-8", "3300", "4480"}}}
            << "up_tt_st"
            << QStringList{"item_cd", "st_tm", "st_cnt", "mm_cnt", "plus_cnt", "cost_pp", "sale_pp"}
            << "";
        // Fourteen fields, several of them empty; the empty ones are expected back as empty text.
        const QStringList slipShipment = {"0021",     "2026-03-02",
                                          "200101",   "PR2603022100010123400001",
                                          "10:15:00", "12.34",
                                          "",         "010101",
                                          "",         "",
                                          "01",       "0101",
                                          "",         ""};
        const QStringList slipColumns = {"pos_no",  "sale_dt", "cust_cd", "prod_no",   "sale_tm",
                                         "sale_wt", "id_no",   "part_cd", "dochuk_nm", "dochuk_dt",
                                         "big_cd",  "yuk_cd",  "sex_cd",  "grd_cd"};
        // The same slip rows, ended with data x23 instead of cx03, so the expected answer becomes
        // x23|x23.
        QTest::newRow("slip shipments from the upload screen")
            << Upload{"cx02", "cx04", "cx03", "x23", {slipShipment}} << "up_co_sale" << slipColumns
            << "x23";
        QTest::newRow("slip shipments from the shipment screen")
            << Upload{"cx02", "cx04", "cx03", "cx03", {slipShipment}} << "up_co_sale" << slipColumns
            << "cx03";
        QTest::newRow("external-barcode shipments")
            << Upload{"cx06",
                      "cx08",
                      "cx07",
                      "cx07",
                      {{"2026-03-02", "11:00:00", "200103", "0288001234567890123456",
                        "002112345678", "냉장"}}}
            << "up_co_sale_ex"
            << QStringList{"sale_dt", "sale_tm", "cust_cd", "prod_no", "id_no", "ice_nm"} << "cx07";
        QTest::newRow("external-barcode stock")
            << Upload{"cx12",
                      "cx14",
                      "cx13",
                      "cx13",
                      {{"2026-03-02", "11:05:00", "200103", "0288001234567890123456",
                        "002112345678", "냉동"}}}
            << "up_co_stock_ex"
            << QStringList{"stock_dt", "stock_tm", "cust_cd", "prod_no", "id_no", "ice_nm"}
            << "cx13";
        // The first carcass row is one field short, so its expected changko value is empty text.
        QTest::newRow("carcass stock, with and without warehouse")
            << Upload{"x72", "x74", "x73", "x73", CarcassStock} << "up_co_stock"
            << QStringList{"st_dt", "prod_no", "st_tm", "changko"} << "x73";
        QTest::newRow("meat purchases")
            << Upload{"x76",
                      "x78",
                      "x77",
                      "x77",
                      {{"2026-03-02", "08:30:00", "200108", "0288001234567890123456",
                        "002112345678", "진공"}}}
            << "up_co_buy_ex"
            << QStringList{"buy_dt", "buy_tm", "cust_cd", "prod_no", "id_no", "ice_nm"} << "x77";
    }
    void everyKindIsStoredOnceAndAcknowledged() {
        QFETCH(Upload, upload);
        QFETCH(QString, table);
        QFETCH(QStringList, columns);
        QFETCH(QString, ack);
        // With an ack, the only frame expected is ack|ack; without one, no frame at all is
        // expected.
        const QStringList expectedAnswers =
            ack.isEmpty() ? QStringList{} : QStringList{ack + '|' + ack};
        TerminalClient terminal(server->port());
        // The second time stands for a re-send after a lost acknowledgement.
        for (int sending = 1; sending <= 2; ++sending) {
            send(terminal, upload);
            // Both sendings expect the same answer, so a re-send is answered again just like the
            // first.
            QCOMPARE(codes(terminal.framesBeforeProbeAnswer()), expectedAnswers);
        }

        Rows expected;
        // row is taken by value, so the padding leaves upload.rows unchanged for the count check
        // below.
        for (QStringList row : upload.rows) {
            while (row.size() < columns.size())
                row << QString(); // a short row stores empty text
            expected << row;
        }
        // The table holds the sent rows once, not twice, so the second sending stored nothing new.
        QCOMPARE(server->rows(table, columns), expected);
        // Each _ in the like pattern matches one character, so every row must carry a received_at
        // of the shape 0000-00-00 00:00:00.
        QCOMPARE(server->count(table, "received_at like '____-__-__ __:__:__'"),
                 upload.rows.size());
    }

    void newItemsAreAnsweredOnlyOnceStored() {
        TerminalClient terminal(server->port());
        // The value stays -1 if no x54 frame arrives, and the comparison below then fails.
        qint64 storedWhenAnswered = -1;
        terminal.onFrame = [&](const Frame& frame) {
            // The rows are counted at the moment the client handles the answer, so a count of 2
            // means both rows were in the table before the answer was sent.
            if (frame.code == "x54")
                storedWhenAnswered = server->count("up_mm_new_items");
        };
        send(terminal, {"x53",
                        "x55",
                        "x54",
                        "x54",
                        {{"8809876543210", "수제 떡갈비", "000105", "6500", "8900", "26.97"},
                         {"8809876543227", "양념 소불고기", "000105", "9000", "12900", "30.23"}}});
        QVERIFY(terminal.waitForFrames(1));
        QCOMPARE(storedWhenAnswered, 2);
    }

    void rowsWithoutCountFrameAreStored() {
        TerminalClient terminal(server->port());
        // There is no start frame: the rows are sent bare, followed by the end frame.
        terminal.sendRow("x65", {"8801043001014"});
        terminal.sendRow("x65", {"8801047001058"});
        terminal.send("x64", "x64");
        // No answer frame comes back, yet both rows are stored and the missing count frame is
        // logged.
        QCOMPARE(codes(terminal.framesBeforeProbeAnswer()), QStringList{});
        QCOMPARE(server->count("up_tt_barprint"), 2);
        QVERIFY(server->logHas("barcode print requests rows without a count frame"));
    }

    void rowsOfAnUnfinishedUploadAreStoredWhenTheConnectionCloses() {
        TerminalClient terminal(server->port());
        // Announces two rows, then sends only one and no end frame.
        terminal.send("x72", "2");
        terminal.sendRow("x74", CarcassStock.first());
        // Nothing is answered for the unfinished upload before the probe's answer.
        QCOMPARE(codes(terminal.framesBeforeProbeAnswer()), QStringList{});
        terminal.disconnect();
        // Waits up to 10 s for the server to log the disconnect, and only then reads the count.
        QVERIFY(QTest::qWaitFor([&] { return server->logHas("disconnected"); }, 10000));
        // The one row that was sent is stored, although two were announced.
        QCOMPARE(server->count("up_co_stock"), 1);
        QVERIFY(server->logHas("without an end frame"));
    }

    void failedStoreIsNotAcknowledged() {
        // With the table dropped, the insert fails, so no answer is expected and the log must name
        // the kind and its row count.
        QVERIFY(server->db().ExecSql(server->db().QyInsert, "drop table up_co_stock"));
        TerminalClient terminal(server->port());
        send(terminal, {"x72", "x74", "x73", "x73", CarcassStock});
        QCOMPARE(codes(terminal.framesBeforeProbeAnswer()), QStringList{});
        QVERIFY(server->logHas("could not store carcass stock (2 rows)"));
    }
};

QTEST_GUILESS_MAIN(TestServerUploads)
#include "test_server_uploads.moc"
