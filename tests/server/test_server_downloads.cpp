/*
 * Checks that the server answers each master download request with a start frame, one frame per
 * table row and an end frame. Answers must follow the order of the requests and never interleave,
 * even when the requests arrive together or a long answer is streaming. The Masters table maps
 * each request code to the codes and field count the terminal expects.
 */
#include "serverfixture.h"

#include "server/demodata.h"

#include <QTest>

#include <memory>

using namespace mvpda;

namespace {

// What the terminal expects for each download request.
struct Master {
    QString start;
    QString row;
    QString end;
    // When set, the start frame's data is the row count; otherwise it repeats the start code.
    bool countInStart;
    QString table;
    // The number of fields in every row frame.
    qsizetype fields;
};

const QHash<QString, Master> Masters = {
    {"x01", {"x02", "x04", "x03", true, "mm_items", 19}},
    {"x05", {"x06", "x08", "x07", true, "ds_id_mst", 10}},
    {"x37", {"x38", "x40", "x39", false, "ds_big", 2}},
    {"x41", {"x42", "x44", "x43", false, "ds_yuk", 3}},
    {"x48", {"x49", "x51", "x50", false, "ds_sex", 2}},
    {"x44", {"x45", "x47", "x46", true, "ds_part", 4}},
    {"x09", {"x10", "x12", "x11", true, "mm_com", 6}},
    {"x13", {"x14", "x16", "x15", true, "mm_cust", 13}},
};

} // namespace

class TestServerDownloads : public QObject {
    Q_OBJECT
    std::unique_ptr<ServerFixture> server;

    // Checks that `frames` begin with the complete answer to `request` and removes it.
    void takeMaster(const QString& request, QList<Frame>& frames) {
        const Master& master = Masters[request];
        const qint64 rows = server->count(master.table);
        // An answer takes rows + 2 frames. With 3 rows, frame 0 is the start, frames 1 to 3 are
        // rows and frame 4 is the end, and 5 frames are removed.
        QVERIFY2(frames.size() >= rows + 2, qPrintable(request));
        QCOMPARE(frames.first().code, master.start);
        QCOMPARE(frames.first().data, master.countInStart ? QString::number(rows) : master.start);
        for (qint64 i = 1; i <= rows; ++i) {
            QCOMPARE(frames.at(i).code, master.row);
            QCOMPARE(Fields(frames.at(i)).size(), master.fields);
        }
        QCOMPARE(frames.at(rows + 1).code, master.end);
        QCOMPARE(frames.at(rows + 1).data, master.end);
        frames.remove(0, rows + 2);
    }

private Q_SLOTS:
    // Drops the server after each test so the next one starts on a fresh database.
    void cleanup() { server.reset(); }

    void mastersArriveOneAfterAnotherInTheOrderAsked_data() {
        QTest::addColumn<QStringList>("requests");
        QTest::newRow("meat mode, every master")
            << QStringList{"x01", "x05", "x37", "x41", "x48", "x44", "x09", "x13"};
        QTest::newRow("store mode") << QStringList{"x01", "x09"};
        QTest::newRow("another order") << QStringList{"x13", "x37", "x01", "x44"};
    }
    void mastersArriveOneAfterAnotherInTheOrderAsked() {
        QFETCH(QStringList, requests);
        server = std::make_unique<ServerFixture>();
        QCOMPARE(server::LoadDemoData(server->db(), 0, QDate::currentDate()),
                 server::DemoLoad::Loaded);
        TerminalClient terminal(server->port());
        QByteArray all;
        for (const QString& request : requests)
            all += BuildFrame(request.toUtf8(), request.toUtf8());
        terminal.sendRaw(all);

        QList<Frame> frames = terminal.framesBeforeProbeAnswer();
        for (const QString& request : requests) {
            takeMaster(request, frames);
            // A failed comparison only returns from takeMaster, so the loop must stop here itself.
            if (QTest::currentTestFailed())
                return;
        }
        // Anything left over would be an answer that no request asked for.
        QVERIFY(frames.isEmpty());
    }

    void longItemMasterStreamsAndLaterRequestsWait() {
        server = std::make_unique<ServerFixture>();
        QCOMPARE(server::LoadDemoData(server->db(), 5000, QDate::currentDate()),
                 server::DemoLoad::Loaded);
        TerminalClient terminal(server->port());
        terminal.sendRaw(BuildFrame("x01", "x01") + BuildFrame("x09", "x09"));
        QList<Frame> frames = terminal.framesBeforeProbeAnswer();
        // The start frame of the item master must announce 5000 rows, the number passed to the
        // demo load.
        QCOMPARE(frames.first().data, "5000");
        takeMaster("x01", frames);
        if (QTest::currentTestFailed())
            return;
        takeMaster("x09", frames);
        QVERIFY(frames.isEmpty());
    }

    // Without demo data the table is empty, so the answer is exactly a start frame with "0"
    // followed by the end frame.
    void emptyMasterSendsCountZero() {
        server = std::make_unique<ServerFixture>();
        TerminalClient terminal(server->port());
        terminal.send("x09", "x09");
        QList<Frame> frames = terminal.framesBeforeProbeAnswer();
        QCOMPARE(frames.size(), 2);
        QCOMPARE(frames.first().data, "0");
        takeMaster("x09", frames);
    }
};

QTEST_GUILESS_MAIN(TestServerDownloads)
#include "test_server_downloads.moc"
