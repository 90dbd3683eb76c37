/*
 * Checks that the server answers download requests with a start frame, one row frame per table row
 * and an end frame, and that answers to several requests arrive one after another in the order
 * asked. Masters maps each request code to the codes of its three answer frames, the table whose
 * row count sets how many row frames to expect, and the field count of each row. takeMaster checks
 * the front of a received frame list against that entry and removes the checked answer, so the
 * next request's answer is then at the front. Each test builds its own ServerFixture, and cleanup
 * drops it.
 */
#include "server/serverfixture.h"

#include "server/demo/demodata.h"

#include <QTest>

#include <memory>

using namespace mvpda;
using namespace Qt::StringLiterals;

namespace {

// What the terminal expects for each download request.
struct Master {
    QString start;
    QString row;
    QString end;
    // When true, the start frame's data is the table's row count; when false, it repeats the start
    // code, as takeMaster checks.
    bool countInStart;
    // Counted on the server, so the expected number of row frames follows whatever rows the table
    // holds.
    QString table;
    // Number of fields each row frame must split into.
    qsizetype fields;
};

// Keyed by the request code, which the tests send as both the code and the data of the request
// frame.
const QHash<QString, Master> Masters = {
    {u"x01"_s, {u"x02"_s, u"x04"_s, u"x03"_s, true, u"mm_items"_s, 19}},
    {u"x05"_s, {u"x06"_s, u"x08"_s, u"x07"_s, true, u"ds_id_mst"_s, 10}},
    {u"x37"_s, {u"x38"_s, u"x40"_s, u"x39"_s, false, u"ds_big"_s, 2}},
    {u"x41"_s, {u"x42"_s, u"x44"_s, u"x43"_s, false, u"ds_yuk"_s, 3}},
    {u"x48"_s, {u"x49"_s, u"x51"_s, u"x50"_s, false, u"ds_sex"_s, 2}},
    {u"x44"_s, {u"x45"_s, u"x47"_s, u"x46"_s, true, u"ds_part"_s, 4}},
    {u"x09"_s, {u"x10"_s, u"x12"_s, u"x11"_s, true, u"mm_com"_s, 6}},
    {u"x13"_s, {u"x14"_s, u"x16"_s, u"x15"_s, true, u"mm_cust"_s, 13}},
};

} // namespace

class TestServerDownloads : public QObject {
    Q_OBJECT
    std::unique_ptr<ServerFixture> server;

    // Checks that `frames` begin with the complete answer to `request` and removes it.
    void takeMaster(const QString& request, QList<Frame>& frames) {
        const Master& master = Masters[request];
        // For an empty table rows is 0, so the whole answer is just the start frame and the end
        // frame.
        const qint64 rows = server->count(master.table);
        // Needs rows + 2 frames (start, rows, end); checking this first keeps the at() calls below
        // in range.
        QVERIFY2(frames.size() >= rows + 2, qPrintable(request));
        QCOMPARE(frames.first().code, master.start);
        QCOMPARE(frames.first().data, master.countInStart ? QString::number(rows) : master.start);
        for (qint64 i = 1; i <= rows; ++i) {
            QCOMPARE(frames.at(i).code, master.row);
            QCOMPARE(Fields(frames.at(i)).size(), master.fields);
        }
        QCOMPARE(frames.at(rows + 1).code, master.end);
        QCOMPARE(frames.at(rows + 1).data, master.end);
        // Removes exactly this answer, e.g. 12 frames for 10 rows, so the next request's answer
        // starts at index 0.
        frames.remove(0, rows + 2);
    }

private Q_SLOTS:
    // A fresh fixture per test keeps rows loaded by one test out of the counts of the next.
    void cleanup() { server.reset(); }

    void mastersArriveOneAfterAnotherInTheOrderAsked_data() {
        QTest::addColumn<QStringList>("requests");
        QTest::newRow("meat mode, every master") << QStringList{
            u"x01"_s, u"x05"_s, u"x37"_s, u"x41"_s, u"x48"_s, u"x44"_s, u"x09"_s, u"x13"_s};
        QTest::newRow("store mode") << QStringList{u"x01"_s, u"x09"_s};
        QTest::newRow("another order") << QStringList{u"x13"_s, u"x37"_s, u"x01"_s, u"x44"_s};
    }
    void mastersArriveOneAfterAnotherInTheOrderAsked() {
        QFETCH(QStringList, requests);
        server = std::make_unique<ServerFixture>();
        QCOMPARE(server::LoadDemoData(server->db(), 0, QDate::currentDate()),
                 server::DemoLoad::Loaded);
        TerminalClient terminal(server->port());
        // All requests go out in one write, so the server receives them back to back before
        // answering any.
        QByteArray all;
        for (const QString& request : requests)
            all += BuildFrame(request.toUtf8(), request.toUtf8());
        terminal.sendRaw(all);

        // Reading can stop at the last request's end code because the answers must come in request
        // order.
        QList<Frame> frames = terminal.framesUntil(Masters[requests.last()].end);
        for (const QString& request : requests) {
            takeMaster(request, frames);
            // A failed check inside takeMaster only returns from takeMaster, so the test stops
            // here rather than check the next answer against a misaligned list.
            if (QTest::currentTestFailed())
                return;
        }
        QVERIFY(frames.isEmpty());
    }

    // The masters go out one after the other; a probe and a look-up sent while the long one
    // streams are answered between its pieces, not after it.
    void longItemMasterStreamsWhileOtherAnswersGoOut() {
        server = std::make_unique<ServerFixture>();
        // With 20000 passed here, the item master's start frame must announce 20000 rows, as
        // checked further down.
        QCOMPARE(server::LoadDemoData(server->db(), 20000, QDate::currentDate()),
                 server::DemoLoad::Loaded);
        TerminalClient terminal(server->port());
        terminal.sendRaw(BuildFrame("x01", "x01") + BuildFrame("x09", "x09"));
        // Only the first start frame is wanted here, so the probe and the lookup below are sent
        // while the item rows are still streaming.
        QList<Frame> frames = terminal.framesUntil(u"x02"_s);
        QCOMPARE(frames.size(), 1);
        terminal.sendRaw(BuildFrame("x56", "x56") + BuildFrame("x35", "8801043001014"));
        frames += terminal.framesUntil(u"x11"_s);

        QList<Frame> masters;
        qsizetype probeAt = -1;
        qsizetype itemAt = -1;
        // Records how many master frames had already arrived when the probe answer and the lookup
        // answer came.
        for (const Frame& frame : std::as_const(frames)) {
            if (frame.code == QLatin1String("x56"))
                probeAt = masters.size();
            else if (frame.code == QLatin1String("x35"))
                itemAt = masters.size();
            else
                masters << frame;
        }
        // A value above 0 and below 20000 means the probe was answered after the item master began
        // but before all of its 20000 rows were out.
        QVERIFY2(probeAt > 0 && probeAt < 20000, qPrintable(QString::number(probeAt)));
        // The lookup was sent after the probe, so its answer may not come earlier, and it must
        // also come inside the item stream.
        QVERIFY2(itemAt >= probeAt && itemAt < 20000, qPrintable(QString::number(itemAt)));
        QCOMPARE(masters.first().data, u"20000"_s);
        takeMaster(u"x01"_s, masters);
        if (QTest::currentTestFailed())
            return;
        takeMaster(u"x09"_s, masters);
        QVERIFY(masters.isEmpty());
    }

    void emptyMasterSendsCountZero() {
        // No demo data is loaded, so the table behind this request is empty.
        server = std::make_unique<ServerFixture>();
        TerminalClient terminal(server->port());
        terminal.send(u"x09"_s, u"x09"_s);
        QList<Frame> frames = terminal.framesUntil(u"x11"_s);
        QCOMPARE(frames.size(), 2);
        QCOMPARE(frames.first().data, u"0"_s);
        takeMaster(u"x09"_s, frames);
    }
};

QTEST_GUILESS_MAIN(TestServerDownloads)
#include "test_server_downloads.moc"
